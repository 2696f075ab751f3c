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
// Fraction of a day; hour, minute and second carry like TimeSerial. A total past either end of
// the day is a moment of the day after or before 1899-12-30 (25:00:00 is 1899-12-31 01:00, -1
// hour is 1899-12-29 23:00); error 6 when that leaves the valid range.
double timeFromParts(int hour, int minute, int second);
// Date and time together, with the rule for negative serials applied.
std::optional<double> dateTimeFromParts(int year, int month, int day, int hour, int minute,
                                        int second);
// Splits a serial, rounding to the nearest second (millisecond stays 0); error 6 for a serial
// outside the valid range.
DateParts splitDate(double serial);
// A one- or two-digit year in the platform's window: 0..29 are 2000..2029, 30..99 are
// 1930..1999; other years are returned as they are.
int windowYear(int year);
// Days of a month (1..12) of a year of the proleptic Gregorian calendar; 0 for another month.
int daysInMonth(int year, int month);
// The serial whose calendar day is `day` (a whole serial, negative before 1899-12-30) and whose
// time is `time` (a fraction in [0, 1)).
double combineDateTime(double day, double time);

}  // namespace automation
