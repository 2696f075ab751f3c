// Coercions of host property values.
#include "values.h"

#include <optional>

#include "automation/error.h"
#include "automation/limits.h"

namespace ui {

using automation::Variant;
using automation::VarType;

namespace {

// Text holding a plain number with "." as its decimal point, whatever the current locale: the
// form in which settings and layouts are written. The general reading uses the locale's
// separators, so under a locale with a decimal comma it would read "1.5" as fifteen.
std::optional<double> invariantNumber(const Variant& v) {
    if (v.type() != VarType::String) return std::nullopt;
    bool ok = false;
    double d = v.stringValue().trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

}  // namespace

double numberFromVariant(const Variant& v) {
    if (auto d = invariantNumber(v)) return *d;
    return automation::toDouble(v);
}

int32_t longFromVariant(const Variant& v) {
    if (auto d = invariantNumber(v)) return automation::toLong(Variant(*d));
    return automation::toLong(v);
}

bool boolFromVariant(const Variant& v) {
    if (auto d = invariantNumber(v)) return *d != 0;
    return automation::toBool(v);
}

void checkShownText(const QString& text, const QString& property) {
    checkShownLength(text.size(), property);
}

void checkShownLength(int64_t length, const QString& property) {
    if (length <= automation::limits::kMaxShownText) return;
    throw automation::Error(automation::errc::InvalidPropertyValue,
                            QStringLiteral("The %1 is too long to show: %2 characters, at most %3")
                                .arg(property)
                                .arg(length)
                                .arg(automation::limits::kMaxShownText));
}

}  // namespace ui
