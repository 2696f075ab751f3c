// mCommon: message and SQL text helpers, Enter as Tab, and the registration of the controls.
#include "mcommon.h"

#include "automation/conversions.h"
#include "ui/class_registry.h"
#include "ui/keyboard.h"
#include "yfield.h"

namespace yflControls::mCommon {

using automation::Variant;

// Builds message and SQL text from templates and values, supplies defaults for blank values, and
// passes Enter handling and control registration on to the ui classes. The functions share no
// state.
QString FillPlaceholders(QStringView pTemplate, std::span<const Variant> pArgs) {
    QString result;
    size_t i = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype mark = pTemplate.indexOf(u'?', from);
        if (mark < 0) break;
        result += pTemplate.mid(from, mark - from);
        if (i >= pArgs.size()) {
            // Stepping back to the mark lets the final append include it: "a=? b=?" with the one
            // argument 1 gives "a=1 b=?".
            from = mark;
            break;
        }
        const Variant& arg = pArgs[i];
        if (arg.isMissing())
            result += u'?';
        else if (!arg.isNull())
            result += automation::toText(arg);
        from = mark + 1;
        ++i;
    }
    result += pTemplate.mid(from);
    return result;
}

QString FillPlaceholders(QStringView pTemplate, std::initializer_list<Variant> pArgs) {
    // The span only borrows the list's elements, which live until this call returns.
    return FillPlaceholders(pTemplate, std::span<const Variant>(pArgs.begin(), pArgs.size()));
}

Variant DefaultIfBlank(const Variant& pValue, const Variant& pDefault) {
    const bool blank = pValue.isEmpty() || pValue.isNull() ||
                       (pValue.isString() && pValue.stringValue().isEmpty());
    if (!blank) return pValue;
    // A missing marker is turned into Empty here so that it does not reach the caller as a value.
    return pDefault.isMissing() ? Variant() : pDefault;
}

QString EscapeQuotes(QStringView pText) {
    QString out = pText.toString();
    // it's becomes it''s.
    out.replace(u'\'', QStringLiteral("''"));
    return out;
}

void EnterToTab(std::int16_t pKeyCode, QWidget* pFrom) {
    ui::Keyboard::EnterToTab(pKeyCode, pFrom);
}

void RegisterControls() {
    ui::ClassRegistry::registerClass(yField::kClassId, [] { return std::make_shared<yField>(); });
}

}  // namespace yflControls::mCommon
