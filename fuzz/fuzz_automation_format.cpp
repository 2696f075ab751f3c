// libFuzzer target for Format(value, format). The input is one control byte, then a value text
// and a format text separated by the first NUL byte (both UTF-8). The control byte chooses the
// subtype the value text becomes, the locale, and the first day of the week and first week of
// the year. Any automation::Error is an answer; everything else (crash, other exception,
// sanitizer report, a broken "@" rule) is a finding.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/format.h"

using namespace automation;

namespace {

template <class T>
T rawOf(const QByteArray& bytes) {
    T v{};
    std::memcpy(&v, bytes.constData(), std::min<size_t>(sizeof v, size_t(bytes.size())));
    return v;
}

Variant valueFrom(uint8_t kind, const QByteArray& bytes, const QString& text,
                  const Locale& locale) {
    switch (kind % 10) {
        case 0:
            return Variant(text);
        case 1:
            return Variant(rawOf<double>(bytes));
        case 2: {
            if (std::optional<double> d = parseDate(text, locale)) return Variant::date(*d);
            return Variant::date(rawOf<double>(bytes));
        }
        case 3: {
            const auto w = rawOf<std::array<uint32_t, 4>>(bytes);
            return Variant(Decimal(w[0], w[1], w[2], int(w[3] % 29), (w[3] >> 8) & 1));
        }
        case 4:
            return Variant(Currency{rawOf<int64_t>(bytes)});
        case 5:
            return Variant(rawOf<int32_t>(bytes));
        case 6:
            return Variant();
        case 7:
            return Variant::null();
        case 8:
            return Variant(bytes.isEmpty() || bytes[0] & 1);
        default:
            return Variant(rawOf<float>(bytes));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype cut = rest.indexOf('\0');
    const QByteArray valueBytes = cut < 0 ? rest : rest.left(cut);
    const QString format = cut < 0 ? QString() : QString::fromUtf8(rest.mid(cut + 1));
    const QString text = QString::fromUtf8(valueBytes);

    const Locale& locale = (control & 0x80) ? Locale::enUS() : Locale::japanese();
    const int firstDayOfWeek = (control >> 4) & 7;
    const int firstWeekOfYear = (control >> 2) & 3;
    try {
        const Variant value = valueFrom(control % 10, valueBytes, text, locale);
        const QString out = formatValue(value, format, locale, firstDayOfWeek, firstWeekOfYear);
        // "@" is how text fields show their value: it must give every text back unchanged.
        if (format == u"@" && value.isString() && out != text) __builtin_trap();
    } catch (const Error&) {
    }
    return 0;
}
