// Dates of the platform: a double counting days since 1899-12-30, the fraction being the time of
// day. For negative values the fraction still counts forwards from midnight: -1.25 is
// 1899-12-29 06:00, so the whole part and the fraction are taken apart separately.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace automation {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    int dayOfWeek = 7;  // 1 Sunday .. 7 Saturday
    int dayOfYear = 1;
};

// Valid dates run from 100-01-01 to 9999-12-31 as the platform allows.
inline constexpr double kMinDate = -657434.0;
inline constexpr double kMaxDate = 2958465.99998843;

// Serial of a calendar date; month and day may overflow and are carried (DateSerial rules);
// nullopt when the result leaves the valid range.
std::optional<double> dateFromParts(int year, int month, int day);
// Fraction of a day; hour, minute and second carry like TimeSerial.
double timeFromParts(int hour, int minute, int second);
// Date and time together, with the rule for negative serials applied.
std::optional<double> dateTimeFromParts(int year, int month, int day, int hour, int minute,
                                        int second);
// Splits a serial, rounding to the nearest second.
DateParts splitDate(double serial);
// The serial whose calendar day is `day` and whose time is `time` (both parts non-negative).
double combineDateTime(double day, double time);

}  // namespace automation
