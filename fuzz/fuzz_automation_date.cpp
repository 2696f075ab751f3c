// libFuzzer target: text read as a date under both locales, checking that a text holding "_"
// is never a date, that every date read is inside the calendar, and that its text form reads
// back as the same moment. No error may escape.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "automation/conversions.h"
#include "automation/datetime.h"

using namespace automation;

namespace {

void check(const QString& text, const Locale& loc) {
    const std::optional<double> serial = parseDate(text, loc);
    if (!serial) return;
    if (text.contains(u'_')) std::abort();
    if (!(*serial > kMinDate - 1 && *serial < kMaxDate)) std::abort();

    const QString shown = dateToText(*serial, loc);
    const std::optional<double> back = parseDate(shown, loc);
    if (!back) std::abort();
    if (std::fabs(*back - *serial) > 0.5 / 86400) std::abort();
    if (dateToText(*back, loc) != shown) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    check(text, Locale::japanese());
    check(text, Locale::enUS());
    return 0;
}
