// The date functions of the runtime library: the clock (Now, Date, Time, Timer), building and
// reading dates (DateSerial, TimeSerial, DateValue, TimeValue, Year ... Second, Weekday), date
// arithmetic (DateAdd, DateDiff, DatePart) and the names of days and months under the locale.
//
// Arithmetic works on a linear count of seconds: a serial keeps its time of day as a fraction
// that counts forwards even before 1899-12-30, so -1.25 is the day -1 at 06:00 and adding an
// hour to it must move the fraction towards zero, which plain addition of serials would not do.
#include <QDateTime>
#include <cmath>

#include "automation/datetime.h"
#include "automation/locale.h"
#include "library.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::Locale;
using automation::Variant;
namespace errc = automation::errc;

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t floorMod(int64_t a, int64_t b) {
    return a - floorDiv(a, b) * b;
}

// The date argument `i`: a date, a text that reads as one, or a number taken as a serial.
double dateArg(Args a, size_t i) {
    const Variant v = value(a, i);
    rejectNull(v);
    return automation::toDate(v);
}

// Whether the date argument `i` is Null: the date functions then give Null, as Year does.
bool isNullDate(Args a, size_t i) {
    return given(a, i) && value(a, i).isNull();
}

// Seconds since 1899-12-30 00:00, rounded to the second as dates are shown.
int64_t linearSeconds(double serial) {
    const automation::DateParts p = automation::splitDate(serial);  // error 6 outside the range
    const auto day = automation::dateFromParts(p.year, p.month, p.day);
    return int64_t(*day) * kSecondsPerDay + p.hour * 3600 + p.minute * 60 + p.second;
}

// The serial of a linear count of seconds; error 5 when it leaves the calendar.
double fromLinearSeconds(int64_t seconds) {
    const int64_t day = floorDiv(seconds, kSecondsPerDay);
    const int64_t rest = seconds - day * kSecondsPerDay;
    const double serial =
        automation::combineDateTime(double(day), double(rest) / double(kSecondsPerDay));
    if (day < int64_t(automation::kMinDate) || day > int64_t(automation::kMaxDate))
        fail(errc::InvalidProcedureCall);
    return serial;
}

int64_t dayNumber(double serial) {
    return floorDiv(linearSeconds(serial), kSecondsPerDay);
}

// The first day of the week (starting on `firstDay`, 1 Sunday) that holds `day`; day 1,
// 1899-12-31, was a Sunday, so day n falls on weekday n modulo 7.
int64_t weekStart(int64_t day, int firstDay) {
    return day - floorMod(day - firstDay, 7);
}

int firstWeekOfYearArg(Args a, size_t i) {
    if (!given(a, i)) return 1;
    const int32_t v = longArg(a, i);
    if (v < 0 || v > 3) fail(errc::InvalidProcedureCall);
    return v == 0 ? 1 : v;  // the system setting in both locales: the week of January 1
}

// The day number that starts week 1 of `year`: the week of January 1 (1), the first week
// with at least four days in the year (2), or the first full week (3).
std::optional<int64_t> firstWeekStart(int year, int firstDay, int firstWeek) {
    const auto jan1 = automation::dateFromParts(year, 1, 1);
    if (!jan1) return std::nullopt;
    const int64_t j = int64_t(*jan1);
    const int64_t start = weekStart(j, firstDay);
    switch (firstWeek) {
        case 2:
            return j - start <= 3 ? start : start + 7;
        case 3:
            return start == j ? start : start + 7;
        default:
            return start;
    }
}

int weekOfYear(double serial, int firstDay, int firstWeek) {
    const int64_t day = dayNumber(serial);
    const int year = automation::splitDate(serial).year;
    std::optional<int64_t> start = firstWeekStart(year, firstDay, firstWeek);
    // Days before week 1 belong to the last week of the year before.
    if (start && day < *start) start = firstWeekStart(year - 1, firstDay, firstWeek);
    if (!start) return 1;
    return int((day - *start) / 7) + 1;
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(Args a) {
    const QString s = textArg(a, 0).toLower();
    static const std::pair<const char16_t*, Interval> names[] = {
        {u"yyyy", Interval::Year},   {u"q", Interval::Quarter}, {u"m", Interval::Month},
        {u"y", Interval::DayOfYear}, {u"d", Interval::Day},     {u"w", Interval::Weekday},
        {u"ww", Interval::Week},     {u"h", Interval::Hour},    {u"n", Interval::Minute},
        {u"s", Interval::Second},
    };
    for (const auto& [name, interval] : names)
        if (s == QStringView(name)) return interval;
    fail(errc::InvalidProcedureCall);
}

double addMonths(double serial, int64_t months) {
    const automation::DateParts p = automation::splitDate(serial);
    const int64_t total = int64_t(p.year) * 12 + (p.month - 1) + months;
    const int64_t year = floorDiv(total, 12);
    if (year < 100 || year > 9999) fail(errc::InvalidProcedureCall);
    const int month = int(total - year * 12) + 1;
    // The day is kept where the month has it, else the month's last day (Jan 31 + 1 month is
    // the last day of February).
    const int day = std::min(p.day, automation::daysInMonth(int(year), month));
    const auto result =
        automation::dateTimeFromParts(int(year), month, day, p.hour, p.minute, p.second);
    if (!result) fail(errc::InvalidProcedureCall);
    return *result;
}

Variant dateAdd(Args a) {
    const Interval interval = intervalArg(a);
    const Variant count = value(a, 1);
    rejectNull(count);
    // Only whole intervals are added; the fraction of the count is dropped.
    const double n = std::trunc(automation::toDouble(count));
    if (!(std::fabs(n) <= 1e10)) fail(errc::InvalidProcedureCall);  // also NaN
    const int64_t k = int64_t(n);
    if (isNullDate(a, 2)) return Variant::null();
    const double serial = dateArg(a, 2);
    switch (interval) {
        case Interval::Year:
            return Variant::date(addMonths(serial, k * 12));
        case Interval::Quarter:
            return Variant::date(addMonths(serial, k * 3));
        case Interval::Month:
            return Variant::date(addMonths(serial, k));
        case Interval::DayOfYear:
        case Interval::Day:
        case Interval::Weekday:
            return Variant::date(fromLinearSeconds(linearSeconds(serial) + k * kSecondsPerDay));
        case Interval::Week:
            return Variant::date(fromLinearSeconds(linearSeconds(serial) + k * 7 * kSecondsPerDay));
        case Interval::Hour:
            return Variant::date(fromLinearSeconds(linearSeconds(serial) + k * 3600));
        case Interval::Minute:
            return Variant::date(fromLinearSeconds(linearSeconds(serial) + k * 60));
        case Interval::Second:
            return Variant::date(fromLinearSeconds(linearSeconds(serial) + k));
    }
    fail(errc::InvalidProcedureCall);
}

// DateDiff counts the boundaries of the interval crossed from the first date to the second:
// from 23:59 to 00:01 of the next day is one day and one hour.
Variant dateDiff(Args a) {
    const Interval interval = intervalArg(a);
    if (isNullDate(a, 1) || isNullDate(a, 2)) return Variant::null();
    const double first = dateArg(a, 1);
    const double second = dateArg(a, 2);
    const int firstDay = firstDayOfWeekArg(a, 3);
    firstWeekOfYearArg(a, 4);  // checked; no interval of DateDiff depends on it
    const automation::DateParts p = automation::splitDate(first);
    const automation::DateParts q = automation::splitDate(second);
    const int64_t s1 = linearSeconds(first), s2 = linearSeconds(second);
    const int64_t d1 = floorDiv(s1, kSecondsPerDay), d2 = floorDiv(s2, kSecondsPerDay);
    int64_t result = 0;
    switch (interval) {
        case Interval::Year:
            result = q.year - p.year;
            break;
        case Interval::Quarter:
            result = (int64_t(q.year) * 4 + (q.month - 1) / 3) -
                     (int64_t(p.year) * 4 + (p.month - 1) / 3);
            break;
        case Interval::Month:
            result = (int64_t(q.year) * 12 + q.month) - (int64_t(p.year) * 12 + p.month);
            break;
        case Interval::DayOfYear:
        case Interval::Day:
            result = d2 - d1;
            break;
        case Interval::Weekday:
            result = (d2 - d1) / 7;
            break;
        case Interval::Week:
            result = (weekStart(d2, firstDay) - weekStart(d1, firstDay)) / 7;
            break;
        case Interval::Hour:
            result = floorDiv(s2, 3600) - floorDiv(s1, 3600);
            break;
        case Interval::Minute:
            result = floorDiv(s2, 60) - floorDiv(s1, 60);
            break;
        case Interval::Second:
            result = s2 - s1;
            break;
    }
    if (result < INT32_MIN || result > INT32_MAX) fail(errc::Overflow);
    return Variant(int32_t(result));
}

Variant datePart(Args a) {
    const Interval interval = intervalArg(a);
    if (isNullDate(a, 1)) return Variant::null();
    const double serial = dateArg(a, 1);
    const int firstDay = firstDayOfWeekArg(a, 2);
    const int firstWeek = firstWeekOfYearArg(a, 3);
    const automation::DateParts p = automation::splitDate(serial);
    int result = 0;
    switch (interval) {
        case Interval::Year:
            result = p.year;
            break;
        case Interval::Quarter:
            result = (p.month - 1) / 3 + 1;
            break;
        case Interval::Month:
            result = p.month;
            break;
        case Interval::DayOfYear:
            result = p.dayOfYear;
            break;
        case Interval::Day:
            result = p.day;
            break;
        case Interval::Weekday:
            result = (p.dayOfWeek - firstDay + 7) % 7 + 1;
            break;
        case Interval::Week:
            result = weekOfYear(serial, firstDay, firstWeek);
            break;
        case Interval::Hour:
            result = p.hour;
            break;
        case Interval::Minute:
            result = p.minute;
            break;
        case Interval::Second:
            result = p.second;
            break;
    }
    return Variant(int16_t(result));
}

// Year, Month, ...: one part of a date; Null gives Null.
template <class Part>
void addPart(Runtime& rt, const QString& name, Part part) {
    rt.addFunction(name, 1, 1, [part](CallContext&, Args a) {
        const Variant v = value(a, 0);
        if (v.isNull()) return v;
        return Variant(int16_t(part(automation::splitDate(automation::toDate(v)))));
    });
}

double nowSerial() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return *automation::dateTimeFromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                          t.second());
}

}  // namespace

int firstDayOfWeekArg(Args a, size_t i, int fallback) {
    if (!given(a, i)) return fallback == 0 ? Locale::current().firstDayOfWeek : fallback;
    const int32_t v = longArg(a, i);
    if (v < 0 || v > 7) fail(errc::InvalidProcedureCall);
    return v == 0 ? Locale::current().firstDayOfWeek : v;
}

void registerDateFunctions(Runtime& rt) {
    rt.addFunction(u"Now"_s, 0, 0, [](CallContext&, Args) { return Variant::date(nowSerial()); });
    rt.addFunction(u"Date"_s, 0, 0,
                   [](CallContext&, Args) { return Variant::date(std::trunc(nowSerial())); });
    rt.addFunction(u"Time"_s, 0, 0, [](CallContext&, Args) {
        const double now = nowSerial();
        return Variant::date(now - std::trunc(now));
    });
    rt.addFunction(u"Timer"_s, 0, 0, [](CallContext& ctx, Args) {
        return Variant(static_cast<float>(ctx.secondsSinceMidnight()));
    });

    rt.addFunction(u"DateSerial"_s, 3, 3, [](CallContext&, Args a) {
        // Years 0..99 are read in the two-digit window (0..29 as 2000..2029, 30..99 as
        // 1930..1999); month and day carry over (month 13, day 0, day -1 are fine).
        const int year = automation::windowYear(longArg(a, 0));
        const auto serial = automation::dateFromParts(year, longArg(a, 1), longArg(a, 2));
        if (!serial) fail(errc::InvalidProcedureCall);
        return Variant::date(*serial);
    });
    rt.addFunction(u"TimeSerial"_s, 3, 3, [](CallContext&, Args a) {
        return Variant::date(
            automation::timeFromParts(longArg(a, 0), longArg(a, 1), longArg(a, 2)));
    });
    rt.addFunction(u"DateValue"_s, 1, 1, [](CallContext&, Args a) {
        if (isNullDate(a, 0)) return Variant::null();
        return Variant::date(std::trunc(dateArg(a, 0)));
    });
    rt.addFunction(u"TimeValue"_s, 1, 1, [](CallContext&, Args a) {
        if (isNullDate(a, 0)) return Variant::null();
        const double serial = dateArg(a, 0);
        return Variant::date(std::fabs(serial - std::trunc(serial)));
    });

    rt.addFunction(u"DateAdd"_s, 3, 3, [](CallContext&, Args a) { return dateAdd(a); });
    rt.addFunction(u"DateDiff"_s, 3, 5, [](CallContext&, Args a) { return dateDiff(a); });
    rt.addFunction(u"DatePart"_s, 2, 4, [](CallContext&, Args a) { return datePart(a); });

    using automation::DateParts;
    addPart(rt, u"Year"_s, [](const DateParts& p) { return p.year; });
    addPart(rt, u"Month"_s, [](const DateParts& p) { return p.month; });
    addPart(rt, u"Day"_s, [](const DateParts& p) { return p.day; });
    addPart(rt, u"Hour"_s, [](const DateParts& p) { return p.hour; });
    addPart(rt, u"Minute"_s, [](const DateParts& p) { return p.minute; });
    addPart(rt, u"Second"_s, [](const DateParts& p) { return p.second; });
    rt.addFunction(u"Weekday"_s, 1, 2, [](CallContext&, Args a) {
        const int firstDay = firstDayOfWeekArg(a, 1);
        const Variant v = value(a, 0);
        if (v.isNull()) return v;
        const int day = automation::splitDate(automation::toDate(v)).dayOfWeek;
        return Variant(int16_t((day - firstDay + 7) % 7 + 1));
    });

    rt.addFunction(u"WeekdayName"_s, 1, 3, [](CallContext&, Args a) {
        rejectNullFrom(a, 0);
        const int32_t n = longArg(a, 0);
        const bool abbreviate = boolArg(a, 1, false);
        const int firstDay = firstDayOfWeekArg(a, 2);
        if (n < 1 || n > 7) fail(errc::InvalidProcedureCall);
        const Locale& locale = Locale::current();
        const int index = (n - 1 + firstDay - 1) % 7;  // 0 Sunday
        return Variant(abbreviate ? locale.dayAbbrevs[index] : locale.dayNames[index]);
    });
    rt.addFunction(u"MonthName"_s, 1, 2, [](CallContext&, Args a) {
        rejectNullFrom(a, 0);
        const int32_t n = longArg(a, 0);
        const bool abbreviate = boolArg(a, 1, false);
        if (n < 1 || n > 12) fail(errc::InvalidProcedureCall);
        const Locale& locale = Locale::current();
        return Variant(abbreviate ? locale.monthAbbrevs[n - 1] : locale.monthNames[n - 1]);
    });
}

}  // namespace script::lib
