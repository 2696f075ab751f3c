// libFuzzer target: text read as a number (Double and Decimal) under both locales, checking
// that only an overflow escapes as an error and that the text form of a Double reads back.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "automation/conversions.h"
#include "automation/error.h"

using namespace automation;

namespace {

// Runs `f`; true when it raised an overflow, abort on any other error.
template <class F>
bool overflows(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        if (e.number() != errc::Overflow) std::abort();
        return true;
    }
    return false;
}

void check(const QString& text, const Locale& loc) {
    std::optional<Variant> number;
    std::optional<Decimal> decimal;
    const bool numberOverflow = overflows([&] { number = parseNumber(text, loc); });
    const bool decimalOverflow = overflows([&] { decimal = parseDecimal(text, loc); });

    // Both read the same syntax: what one refuses as text the other refuses too, and a number
    // too large for a Double is too large for a Decimal.
    if (!numberOverflow && !number && (decimal || decimalOverflow)) std::abort();
    if (numberOverflow && !decimalOverflow) std::abort();
    if (!number || number->type() != VarType::Double) return;

    const double d = number->doubleValue();
    if (!std::isfinite(d) || (d == 0 && std::signbit(d))) std::abort();

    // Fifteen significant digits read back within their rounding; only the last digits below
    // the largest Double may round past it.
    const QString shown = numberToText(d, loc);
    std::optional<Variant> back;
    if (overflows([&] { back = parseNumber(shown, loc); })) {
        if (std::fabs(d) < 1.797693134862e308) std::abort();
        return;
    }
    if (!back || back->type() != VarType::Double) std::abort();
    if (std::fabs(back->doubleValue() - d) > 1e-14 * std::fabs(d)) std::abort();
    if (numberToText(back->doubleValue(), loc) != shown) std::abort();

    if (decimal && std::fabs(d) > 1e-10 &&
        std::fabs(decimal->toDouble() - d) > 1e-12 * std::fabs(d))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    check(text, Locale::japanese());
    check(text, Locale::enUS());
    return 0;
}
