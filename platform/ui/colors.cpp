// Resolution of colour values: fixed colours from their bytes, system colours from the
// application's palette, with the classic desktop defaults where the palette has no role.
#include "colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

#include "automation/error.h"

namespace ui {

using automation::Error;
namespace errc = automation::errc;

// Converts between script values, stored colour numbers and QColor. A number is either a fixed
// colour, with red in the lowest byte, then green, then blue and a zero top byte, or a system
// colour, with 0x80 on top and an index in the lowest byte. colorFromVariant() and toQColor() both
// pass through checkedColor(), which rejects other patterns, whereas isSystemColor() looks at the
// top byte only. System colours are looked up in the palette at each conversion, so they follow
// palette changes.
bool isSystemColor(OleColor c) {
    return (static_cast<uint32_t>(c) & 0xFF000000u) == 0x80000000u;
}

// The 64-bit parameter admits both the signed and the unsigned spelling of a number: -2147483643
// and 2147483653 both give 0x80000005.
OleColor checkedColor(int64_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    // Without this check 4294967296 would wrap to 0 and pass as black.
    if (value < INT32_MIN || value > UINT32_MAX) throw Error(errc::InvalidPropertyValue);
    bool fixed = (u & 0xFF000000u) == 0;
    // The highest index, 0x18, must stay in step with the cases of systemColor().
    bool system = (u & 0xFFFFFF00u) == 0x80000000u && (u & 0xFFu) <= 0x18u;
    if (!fixed && !system) throw Error(errc::InvalidPropertyValue);
    return static_cast<OleColor>(u);
}

static QColor systemColor(int index) {
    QPalette pal = QGuiApplication::palette();
    switch (index) {
        case 0x00:
            return pal.color(QPalette::Button);
        case 0x01:
            return QColor(0x3a, 0x6e, 0xa5);
        case 0x02:
            return pal.color(QPalette::Highlight);
        case 0x03:
            return pal.color(QPalette::Mid);
        case 0x04:
            return pal.color(QPalette::Window);
        case 0x05:
            return pal.color(QPalette::Base);
        case 0x06:
            return pal.color(QPalette::Shadow);
        case 0x07:
            return pal.color(QPalette::WindowText);
        case 0x08:
            return pal.color(QPalette::Text);
        case 0x09:
            return pal.color(QPalette::HighlightedText);
        case 0x0A:
        case 0x0B:
            return pal.color(QPalette::Window);
        case 0x0C:
            return pal.color(QPalette::Dark);
        case 0x0D:
            return pal.color(QPalette::Highlight);
        case 0x0E:
            return pal.color(QPalette::HighlightedText);
        case 0x0F:
            return pal.color(QPalette::Button);
        case 0x10:
            return pal.color(QPalette::Dark);
        case 0x11:
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12:
            return pal.color(QPalette::ButtonText);
        case 0x13:
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        case 0x14:
            return pal.color(QPalette::Light);
        case 0x15:
            return pal.color(QPalette::Shadow);
        case 0x16:
            return pal.color(QPalette::Midlight);
        case 0x17:
            return pal.color(QPalette::ToolTipText);
        case 0x18:
            return pal.color(QPalette::ToolTipBase);
        default:
            throw Error(errc::InvalidPropertyValue);
    }
}

QColor toQColor(OleColor c) {
    // Checked first, so that a bad index or top byte throws instead of yielding some colour.
    uint32_t u = static_cast<uint32_t>(checkedColor(c));
    if (isSystemColor(c)) return systemColor(static_cast<int>(u & 0xFFu));
    // For example, 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

// Alpha is dropped and the top byte stays 0, so a system colour that went through toQColor() comes
// back as a fixed one.
OleColor fromQColor(const QColor& c) {
    QColor rgb = c.toRgb();
    return static_cast<OleColor>(static_cast<uint32_t>(rgb.red()) |
                                 (static_cast<uint32_t>(rgb.green()) << 8) |
                                 (static_cast<uint32_t>(rgb.blue()) << 16));
}

OleColor colorFromVariant(const automation::Variant& v) {
    using automation::VarType;
    switch (v.type()) {
        case VarType::Byte:
            return checkedColor(v.byteValue());
        case VarType::Integer:
            // A negative Integer is sign-extended to a top byte of 0xFF and so is rejected.
            return checkedColor(v.integerValue());
        case VarType::Long:
            return checkedColor(v.longValue());
        case VarType::Single:
        case VarType::Double: {
            double d = v.type() == VarType::Single ? v.singleValue() : v.doubleValue();
            // Fractions are refused, not rounded, along with infinities and NaN.
            if (!std::isfinite(d) || d != std::floor(d)) throw Error(errc::InvalidPropertyValue);
            // Must precede the cast, which is undefined for doubles beyond the 64-bit range.
            if (d < -2147483648.0 || d > 4294967295.0) throw Error(errc::Overflow);
            return checkedColor(static_cast<int64_t>(d));
        }
        case VarType::Boolean:
            // True becomes -1, which checkedColor() rejects; False is black.
            return checkedColor(v.boolValue() ? -1 : 0);
        case VarType::Empty:
            return 0;
        default:
            // Texts end up here too: "255" is not parsed as a number.
            throw Error(errc::TypeMismatch);
    }
}

}  // namespace ui
