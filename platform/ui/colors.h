// Colours as the platform stores them: a 32-bit value &H00BBGGRR for a fixed colour, or
// &H800000nn for system colour nn (window background, button face, ...), resolved against the
// application's palette when something is painted.
#pragma once

#include <QColor>
#include <cstdint>

#include "automation/variant.h"

namespace ui {

using OleColor = int32_t;

namespace syscolor {
inline constexpr OleColor ScrollBar = static_cast<OleColor>(0x80000000u);
inline constexpr OleColor Desktop = static_cast<OleColor>(0x80000001u);
inline constexpr OleColor ActiveTitleBar = static_cast<OleColor>(0x80000002u);
inline constexpr OleColor InactiveTitleBar = static_cast<OleColor>(0x80000003u);
inline constexpr OleColor MenuBar = static_cast<OleColor>(0x80000004u);
inline constexpr OleColor WindowBackground = static_cast<OleColor>(0x80000005u);
inline constexpr OleColor WindowFrame = static_cast<OleColor>(0x80000006u);
inline constexpr OleColor MenuText = static_cast<OleColor>(0x80000007u);
inline constexpr OleColor WindowText = static_cast<OleColor>(0x80000008u);
inline constexpr OleColor TitleBarText = static_cast<OleColor>(0x80000009u);
inline constexpr OleColor ActiveBorder = static_cast<OleColor>(0x8000000Au);
inline constexpr OleColor InactiveBorder = static_cast<OleColor>(0x8000000Bu);
inline constexpr OleColor ApplicationWorkspace = static_cast<OleColor>(0x8000000Cu);
inline constexpr OleColor Highlight = static_cast<OleColor>(0x8000000Du);
inline constexpr OleColor HighlightText = static_cast<OleColor>(0x8000000Eu);
inline constexpr OleColor ButtonFace = static_cast<OleColor>(0x8000000Fu);
inline constexpr OleColor ButtonShadow = static_cast<OleColor>(0x80000010u);
inline constexpr OleColor GrayText = static_cast<OleColor>(0x80000011u);
inline constexpr OleColor ButtonText = static_cast<OleColor>(0x80000012u);
inline constexpr OleColor InactiveCaptionText = static_cast<OleColor>(0x80000013u);
inline constexpr OleColor ThreeDHighlight = static_cast<OleColor>(0x80000014u);
inline constexpr OleColor ThreeDDKShadow = static_cast<OleColor>(0x80000015u);
inline constexpr OleColor ThreeDLight = static_cast<OleColor>(0x80000016u);
inline constexpr OleColor InfoText = static_cast<OleColor>(0x80000017u);
inline constexpr OleColor InfoBackground = static_cast<OleColor>(0x80000018u);
}  // namespace syscolor

inline constexpr OleColor kWhite = 0x00FFFFFF;
inline constexpr OleColor kBlack = 0x00000000;

bool isSystemColor(OleColor c);
// The colour to paint with; error 380 for a value that is neither a fixed nor a system colour.
QColor toQColor(OleColor c);
// The fixed colour value of a QColor (alpha is dropped).
OleColor fromQColor(const QColor& c);
// A colour property value from a variant: any whole number that is a valid colour (scripts pass
// Long, Integer or Double alike); error 13 for text that is not a number, 380 for a value
// that is not a colour.
OleColor colorFromVariant(const automation::Variant& v);
// Checks a colour value; error 380 when it is not one.
OleColor checkedColor(int64_t value);

}  // namespace ui
