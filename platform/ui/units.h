// Units of measure: twips (1440 to the inch), millimetres, points and pixels, at a logical
// 96 dpi, so that 15 twips are exactly one pixel whatever the screen.
#pragma once

namespace ui {

// The platform's scale-mode numbers, so saved settings and scripts can use them as they are.
enum class ScaleMode {
    Twips = 1,
    Points = 2,
    Pixels = 3,
    Inches = 5,
    Millimeters = 6,
    Centimeters = 7
};

inline constexpr double kLogicalDpi = 96.0;
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerPixel = kTwipsPerInch / kLogicalDpi;  // 15
inline constexpr double kMillimetersPerInch = 25.4;

// Logical pixels per unit.
double pixelsPer(ScaleMode unit);
double toPixels(double value, ScaleMode unit);
double fromPixels(double pixels, ScaleMode unit);
double convert(double value, ScaleMode from, ScaleMode to);
// Whole pixels, rounded half away from zero as a placement on screen needs.
int toWholePixels(double value, ScaleMode unit);
// Shorthands for the two units the forms use most.
inline int twipsToPixels(double twips) {
    return toWholePixels(twips, ScaleMode::Twips);
}
inline double pixelsToTwips(double pixels) {
    return fromPixels(pixels, ScaleMode::Twips);
}
// A scale-mode number as scripts and saved settings give it; error 380 for any other number.
ScaleMode scaleModeFromNumber(int number);

}  // namespace ui
