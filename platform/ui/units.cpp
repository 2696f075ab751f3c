// Unit conversions at the logical resolution of the desktop layer.
#include "units.h"

#include <cmath>

#include "automation/error.h"

namespace ui {

// Converts lengths between units by way of logical pixels: toPixels multiplies by the pixels in
// one unit, fromPixels divides by them, and convert chains the two. Results stay fractional until
// toWholePixels rounds them.
double pixelsPer(ScaleMode unit) {
    switch (unit) {
        case ScaleMode::Twips:
            return 1.0 / kTwipsPerPixel;
        case ScaleMode::Points:
            // 72 points make an inch, so one point is 96 / 72, about 1.33 pixels.
            return kLogicalDpi / 72.0;
        case ScaleMode::Pixels:
            return 1.0;
        case ScaleMode::Inches:
            return kLogicalDpi;
        case ScaleMode::Millimeters:
            return kLogicalDpi / kMillimetersPerInch;
        case ScaleMode::Centimeters:
            return kLogicalDpi / (kMillimetersPerInch / 10.0);
    }
    return 1.0;
}

// Twips go through their exact ratio so that 15 twips give exactly one pixel and back.
double toPixels(double value, ScaleMode unit) {
    if (unit == ScaleMode::Twips) return value / kTwipsPerPixel;
    return value * pixelsPer(unit);
}

double fromPixels(double pixels, ScaleMode unit) {
    if (unit == ScaleMode::Twips) return pixels * kTwipsPerPixel;
    return pixels / pixelsPer(unit);
}

double convert(double value, ScaleMode from, ScaleMode to) {
    if (from == to) return value;
    // One inch to points: 96 pixels, divided by 1.33 pixels per point, gives 72.
    return fromPixels(toPixels(value, from), to);
}

int toWholePixels(double value, ScaleMode unit) {
    // 22.5 twips are 1.5 pixels and give 2; -22.5 twips give -2.
    return static_cast<int>(std::lround(toPixels(value, unit)));
}

ScaleMode scaleModeFromNumber(int number) {
    switch (number) {
        case 1:
        case 2:
        case 3:
        // 4 has no enumerator, so it falls to the error like 0 or 8.
        case 5:
        case 6:
        case 7:
            return static_cast<ScaleMode>(number);
        default:
            throw automation::Error(automation::errc::InvalidPropertyValue);
    }
}

}  // namespace ui
