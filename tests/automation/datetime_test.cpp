// Date serials: calendar days with carried months and days, times of day, the valid range, and
// the rule that a negative serial's fraction still counts forwards from midnight.
#include "automation/datetime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "automation/error.h"

using namespace automation;

namespace {

constexpr double kSecond = 1.0 / 86400;

int errorOf(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(DateSerial, CalendarDaysCarryMonthsAndDays) {
    struct Case {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},
        {1899, 12, 28, -2},
        {1900, 1, 1, 2},
        {2004, 6, 30, 38168},
        {2004, 2, 29, 38046},
        {100, 1, 1, -657434},
        {9999, 12, 31, 2958465},
        // Month 13 is January of the next year, month 0 December of the one before.
        {2004, 13, 1, 38353},
        {2005, 0, 31, 38352},
        {2004, -11, 1, 37622},
        // Day 0 is the last day of the month before; days run on past the month's end.
        {2004, 3, 0, 38046},
        {2004, 6, 31, 38169},
        {2004, 7, -29, 38139},
        {2004, 1, 38168 - 37986, 38168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        auto s = dateFromParts(c.y, c.m, c.d);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, c.serial);
    }
}

TEST(DateSerial, DatesOutsideYears100To9999AreRefused) {
    struct Case {
        int y, m, d;
    } cases[] = {{99, 12, 31},    {100, 1, 0},        {10000, 1, 1},      {9999, 13, 1},
                 {9999, 12, 32},  {2004, INT_MAX, 1}, {2004, INT_MIN, 1}, {2004, 1, INT_MAX},
                 {INT_MAX, 1, 1}, {INT_MIN, 1, 1}};
    for (const auto& c : cases)
        EXPECT_FALSE(dateFromParts(c.y, c.m, c.d).has_value()) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DateSerial, TimesCarryAcrossDaysOnTheCalendar) {
    EXPECT_DOUBLE_EQ(timeFromParts(14, 5, 9), (14 * 3600 + 5 * 60 + 9) * kSecond);
    EXPECT_DOUBLE_EQ(timeFromParts(0, 90, 0), 1.5 / 24);
    EXPECT_DOUBLE_EQ(timeFromParts(0, 0, -1), -1 - (86399 * kSecond));  // 1899-12-29 23:59:59
    EXPECT_DOUBLE_EQ(timeFromParts(25, 0, 0), 1 + 1.0 / 24);            // 1899-12-31 01:00
    EXPECT_EQ(errorOf([] { timeFromParts(INT_MAX, INT_MAX, 0); }), errc::Overflow);

    auto s = dateTimeFromParts(2004, 6, 30, 25, 0, 0);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(*s, 38169 + 1.0 / 24);
    s = dateTimeFromParts(1899, 12, 29, 6, 0, 0);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(*s, -1.25);
    // Back over midnight before 1899-12-30: day -2 at 18:00.
    s = dateTimeFromParts(1899, 12, 29, -6, 0, 0);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(*s, -2.75);
    EXPECT_FALSE(dateTimeFromParts(9999, 12, 31, 24, 0, 0));
    EXPECT_FALSE(dateTimeFromParts(100, 1, 1, 0, 0, -1));
    EXPECT_TRUE(dateTimeFromParts(100, 1, 1, 23, 59, 59));
}

TEST(DateSerial, SplitReadsTheDayAndTheTimeApart) {
    struct Case {
        double serial;
        int y, mo, d, h, mi, s, dow, doy;
    } cases[] = {
        {0, 1899, 12, 30, 0, 0, 0, 7, 364},
        {38168 + (14 * 3600 + 5 * 60 + 9) * kSecond, 2004, 6, 30, 14, 5, 9, 4, 182},
        // Negative serials: the fraction is the time from midnight of the day named by the
        // whole part, so -1.25 is 06:00 and not 18:00 of the day before.
        {-1.25, 1899, 12, 29, 6, 0, 0, 6, 363},
        {-0.5, 1899, 12, 30, 12, 0, 0, 7, 364},
        {-657434.5, 100, 1, 1, 12, 0, 0, 6, 1},
        {2958465.5, 9999, 12, 31, 12, 0, 0, 6, 365},
        {38352, 2004, 12, 31, 0, 0, 0, 6, 366},
        // Rounded to the nearest second, also when that reaches the next midnight.
        {0.4 * kSecond, 1899, 12, 30, 0, 0, 0, 7, 364},
        {0.6 * kSecond, 1899, 12, 30, 0, 0, 1, 7, 364},
        {1 - 0.4 * kSecond, 1899, 12, 31, 0, 0, 0, 1, 365},
        {-1 - (1 - 0.4 * kSecond), 1899, 12, 30, 0, 0, 0, 7, 364},
        // The calendar's last second does not roll into year 10000.
        {2958465 + 1 - 0.4 * kSecond, 9999, 12, 31, 23, 59, 59, 6, 365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "serial " << c.serial);
        DateParts p = splitDate(c.serial);
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.mo);
        EXPECT_EQ(p.day, c.d);
        EXPECT_EQ(p.hour, c.h);
        EXPECT_EQ(p.minute, c.mi);
        EXPECT_EQ(p.second, c.s);
        EXPECT_EQ(p.dayOfWeek, c.dow);
        EXPECT_EQ(p.dayOfYear, c.doy);
    }
    for (double bad : {-657435.0, 2958466.0, double(NAN), double(INFINITY)})
        EXPECT_EQ(errorOf([&] { splitDate(bad); }), errc::Overflow) << bad;
}

TEST(DateSerial, EveryDayOfTheRangeRoundTrips) {
    // Walks the whole calendar once: split and rebuild every day, with a time on it.
    int prevYear = 100, prevDoy = 0;
    for (int64_t day = -657434; day <= 2958465; ++day) {
        const double serial = combineDateTime(double(day), 0.75);
        DateParts p = splitDate(serial);
        ASSERT_EQ(p.hour, 18) << day;
        auto back = dateTimeFromParts(p.year, p.month, p.day, p.hour, p.minute, p.second);
        ASSERT_TRUE(back) << day;
        ASSERT_EQ(*back, serial) << day;
        if (p.year != prevYear) {
            ASSERT_EQ(p.year, prevYear + 1);
            ASSERT_EQ(prevDoy, daysInMonth(prevYear, 2) == 29 ? 366 : 365) << prevYear;
            ASSERT_EQ(p.dayOfYear, 1);
            prevYear = p.year;
        }
        prevDoy = p.dayOfYear;
    }
}

TEST(DateSerial, TwoDigitYearsAndMonthLengths) {
    struct {
        int in, out;
    } years[] = {{0, 2000}, {29, 2029}, {30, 1930}, {99, 1999}, {100, 100}, {2004, 2004}};
    for (auto y : years) EXPECT_EQ(windowYear(y.in), y.out) << y.in;
    EXPECT_EQ(daysInMonth(2004, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2004, 4), 30);
    EXPECT_EQ(daysInMonth(2004, 13), 0);
}
