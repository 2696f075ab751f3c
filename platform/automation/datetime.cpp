// Calendar arithmetic of date serials: days since 1899-12-30 in the proleptic Gregorian
// calendar, the time of day as the fraction, and the rule that a negative serial's fraction
// still counts forwards from midnight.
#include "datetime.h"

#include <cmath>
#include <cstdint>

#include "error.h"

namespace automation {

namespace {

// Days from 1970-01-01 to the civil date; valid for every year the platform allows and far
// beyond, so carried months and days never leave its domain before the range check.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Serial day 0 is 1899-12-30, which is day -25569 counted from 1970-01-01.
constexpr int64_t kEpochOffset = 25569;
constexpr int64_t kSecondsPerDay = 86400;
// Whole days of the valid range: 100-01-01 and 9999-12-31.
constexpr int64_t kFirstDay = -657434;
constexpr int64_t kLastDay = 2958465;

bool dayInRange(int64_t day) {
    return day >= kFirstDay && day <= kLastDay;
}

// Serial of a calendar day plus a count of seconds that may run past either end of the day.
std::optional<double> serialFromDayAndSeconds(int64_t day, int64_t seconds) {
    int64_t carry = seconds / kSecondsPerDay;
    int64_t rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --carry;
    }
    day += carry;
    if (!dayInRange(day)) return std::nullopt;
    return combineDateTime(double(day), double(rest) / kSecondsPerDay);
}

}  // namespace

int windowYear(int year) {
    if (year < 0 || year > 99) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

std::optional<double> dateFromParts(int year, int month, int day) {
    // Months carry into years first (month 13 is January of the next year, month 0 December
    // of the previous one); the day then counts from the first of that month, so day 0 is the
    // last day of the month before.
    int64_t m0 = int64_t(month) - 1;
    int64_t y = int64_t(year) + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 -= (y - year) * 12;
    // Years this far out cannot come back into range through the day count of an int.
    if (y < -6000000 || y > 6000000) return std::nullopt;
    const int64_t serial = daysFromCivil(y, m0 + 1, 1) + kEpochOffset + int64_t(day) - 1;
    if (!dayInRange(serial)) return std::nullopt;
    return double(serial);
}

double timeFromParts(int hour, int minute, int second) {
    const int64_t seconds = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    if (seconds >= 0 && seconds < kSecondsPerDay) return double(seconds) / kSecondsPerDay;
    // Past either end of a day the time is a moment of the day before or after 1899-12-30;
    // an hour count so large that it leaves the calendar is an overflow.
    auto serial = serialFromDayAndSeconds(0, seconds);
    if (!serial) throw Error(errc::Overflow);
    return *serial;
}

std::optional<double> dateTimeFromParts(int year, int month, int day, int hour, int minute,
                                        int second) {
    auto date = dateFromParts(year, month, day);
    if (!date) return std::nullopt;
    const int64_t seconds = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return serialFromDayAndSeconds(int64_t(*date), seconds);
}

DateParts splitDate(double serial) {
    // The whole part names the day and the fraction the time, each read on its own: -1.25 is
    // day -1 (1899-12-29) at 06:00, not 1899-12-28 18:00.
    if (!(serial > double(kFirstDay - 1) && serial < double(kLastDay + 1)))
        throw Error(errc::Overflow);
    double whole = std::trunc(serial);
    int64_t day = int64_t(whole);
    int64_t seconds = int64_t(std::llround(std::fabs(serial - whole) * kSecondsPerDay));
    if (seconds >= kSecondsPerDay) {
        // Rounded up to the next midnight; on the last day of the calendar keep its last second.
        if (day + 1 > kLastDay) {
            seconds = kSecondsPerDay - 1;
        } else {
            ++day;
            seconds = 0;
        }
    }
    DateParts p;
    civilFromDays(day - kEpochOffset, p.year, p.month, p.day);
    p.hour = int(seconds / 3600);
    p.minute = int(seconds / 60 % 60);
    p.second = int(seconds % 60);
    p.millisecond = 0;
    const int64_t r = ((day % 7) + 7) % 7;  // day 0 was a Saturday
    p.dayOfWeek = r == 0 ? 7 : int(r);
    p.dayOfYear = int(day - (daysFromCivil(p.year, 1, 1) + kEpochOffset)) + 1;
    return p;
}

double combineDateTime(double day, double time) {
    // A day before 1899-12-30 is negative while its time still counts forwards, so the time
    // moves the serial away from zero.
    return day < 0 ? day - time : day + time;
}

}  // namespace automation
