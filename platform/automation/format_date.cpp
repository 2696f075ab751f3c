// Date sections of the display-format language: the day, week, month, quarter, year, hour,
// minute and second tokens, the locale's named day and month texts, its short and long date
// and its time, the AM/PM forms, "c" for the general date, and the locale's "/" and ":".
#include "conversions.h"
#include "datetime.h"
#include "format_internal.h"

namespace automation::format_detail {

namespace {

enum class Tok {
    None,
    Day,
    Day2,
    DayAbbrev,
    DayName,
    ShortDate,
    LongDate,
    Weekday,
    Week,
    Month,
    Month2,
    MonthAbbrev,
    MonthName,
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    LongTime,
    General,
    AmPm,        // AM/PM and A/P in the letters written
    LocaleAmPm,  // AMPM: the locale's designators
};

struct Match {
    Tok tok = Tok::None;
    int length = 0;
};

qsizetype runOf(QStringView s, qsizetype i) {
    const QChar c = s[i].toLower();
    qsizetype j = i;
    while (j < s.size() && s[j].toLower() == c) ++j;
    return j - i;
}

bool startsWith(QStringView s, qsizetype i, QStringView word) {
    return s.mid(i).startsWith(word, Qt::CaseInsensitive);
}

// The date token at s[i]. Letters are read without regard to case; a run longer than the
// longest token of its letter is read as that token followed by the rest of the run.
Match matchToken(QStringView s, qsizetype i) {
    const qsizetype run = runOf(s, i);
    const auto pick = [&](std::initializer_list<Tok> byLength) {
        const int n = int(std::min<qsizetype>(run, qsizetype(byLength.size())));
        return Match{byLength.begin()[n - 1], n};
    };
    switch (s[i].toLower().unicode()) {
        case u'd':
            return pick(
                {Tok::Day, Tok::Day2, Tok::DayAbbrev, Tok::DayName, Tok::ShortDate, Tok::LongDate});
        case u'w':
            return pick({Tok::Weekday, Tok::Week});
        case u'm':
            return pick({Tok::Month, Tok::Month2, Tok::MonthAbbrev, Tok::MonthName});
        case u'q':
            return {Tok::Quarter, 1};
        case u'y':
            if (run >= 4) return {Tok::Year4, 4};
            if (run >= 2) return {Tok::Year2, 2};
            return {Tok::DayOfYear, 1};
        case u'h':
            return pick({Tok::Hour, Tok::Hour2});
        case u'n':
            return pick({Tok::Minute, Tok::Minute2});
        case u's':
            return pick({Tok::Second, Tok::Second2});
        case u'c':
            return {Tok::General, 1};
        case u't':
            return run >= 5 ? Match{Tok::LongTime, 5} : Match{};
        case u'a':
            if (startsWith(s, i, u"am/pm")) return {Tok::AmPm, 5};
            if (startsWith(s, i, u"a/p")) return {Tok::AmPm, 3};
            if (startsWith(s, i, u"ampm")) return {Tok::LocaleAmPm, 4};
            // "aaa" and "aaaa" name the day in the locale's language, as Japanese users write it.
            if (run >= 4) return {Tok::DayName, 4};
            if (run == 3) return {Tok::DayAbbrev, 3};
            return {};
        default:
            return {};
    }
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Week of the year: week 1 is the week of January 1, the first week with at least four days,
// or the first full week; days before week 1 belong to the last week of the year before.
int weekOfYear(int year, int dayOfYear, int dayOfWeek, int firstDayOfWeek, int firstWeekOfYear) {
    const auto firstWeekStart = [&](int jan1DayOfWeek) {
        const int offset = (jan1DayOfWeek - firstDayOfWeek + 7) % 7;  // Jan 1's place in its week
        switch (firstWeekOfYear) {
            case 2:
                return 7 - offset >= 4 ? -offset : 7 - offset;
            case 3:
                return offset == 0 ? 0 : 7 - offset;
            default:
                return -offset;
        }
    };
    const int day0 = dayOfYear - 1;
    const int jan1 = ((dayOfWeek - 1 - day0) % 7 + 7) % 7 + 1;
    const int start = firstWeekStart(jan1);
    if (day0 >= start) return (day0 - start) / 7 + 1;
    const int lastYearDays = isLeapYear(year - 1) ? 366 : 365;
    const int previousJan1 = ((jan1 - 1 - lastYearDays) % 7 + 7) % 7 + 1;
    return (day0 + lastYearDays - firstWeekStart(previousJan1)) / 7 + 1;
}

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

QString render(QStringView s, double serial, const DateParts& p, const Locale& locale,
               int firstDayOfWeek, int firstWeekOfYear, int depth) {
    // Any AM/PM form in the section turns its hours to the 12-hour clock.
    bool twelveHour = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            i = end < 0 ? s.size() : end;
        } else if (s[i] == u'\\') {
            ++i;
        } else if (const Match m = matchToken(s, i); m.length) {
            if (m.tok == Tok::AmPm || m.tok == Tok::LocaleAmPm) twelveHour = true;
            i += m.length - 1;
        }
    }
    const bool pm = p.hour >= 12;
    const int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
    const auto sub = [&](const QString& pattern) {
        // The locale's own patterns hold no further named patterns; the depth only guards.
        return depth > 0
                   ? QString()
                   : render(pattern, serial, p, locale, firstDayOfWeek, firstWeekOfYear, depth + 1);
    };

    QString out;
    Tok previous = Tok::None;  // the last token, literals skipped: "m" after an hour is minutes
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            out += s.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < s.size()) out += s[++i];
            continue;
        }
        if (c == u'/') {
            out += locale.dateSeparator;
            continue;
        }
        if (c == u':') {
            out += locale.timeSeparator;
            continue;
        }
        Match m = matchToken(s, i);
        if (!m.length) {
            out += c;
            continue;
        }
        if ((m.tok == Tok::Month || m.tok == Tok::Month2) &&
            (previous == Tok::Hour || previous == Tok::Hour2))
            m.tok = m.tok == Tok::Month ? Tok::Minute : Tok::Minute2;
        switch (m.tok) {
            case Tok::Day:
                out += QString::number(p.day);
                break;
            case Tok::Day2:
                out += twoDigits(p.day);
                break;
            case Tok::DayAbbrev:
                out += locale.dayAbbrevs.value(p.dayOfWeek - 1);
                break;
            case Tok::DayName:
                out += locale.dayNames.value(p.dayOfWeek - 1);
                break;
            case Tok::ShortDate:
                out += sub(locale.shortDateFormat);
                break;
            case Tok::LongDate:
                out += sub(locale.longDateFormat);
                break;
            case Tok::Weekday:
                out += QString::number((p.dayOfWeek - firstDayOfWeek + 7) % 7 + 1);
                break;
            case Tok::Week:
                out += QString::number(
                    weekOfYear(p.year, p.dayOfYear, p.dayOfWeek, firstDayOfWeek, firstWeekOfYear));
                break;
            case Tok::Month:
                out += QString::number(p.month);
                break;
            case Tok::Month2:
                out += twoDigits(p.month);
                break;
            case Tok::MonthAbbrev:
                out += locale.monthAbbrevs.value(p.month - 1);
                break;
            case Tok::MonthName:
                out += locale.monthNames.value(p.month - 1);
                break;
            case Tok::Quarter:
                out += QString::number((p.month - 1) / 3 + 1);
                break;
            case Tok::DayOfYear:
                out += QString::number(p.dayOfYear);
                break;
            case Tok::Year2:
                out += twoDigits(p.year % 100);
                break;
            case Tok::Year4:
                out += QString::number(p.year);
                break;
            case Tok::Hour:
                out += QString::number(hour);
                break;
            case Tok::Hour2:
                out += twoDigits(hour);
                break;
            case Tok::Minute:
                out += QString::number(p.minute);
                break;
            case Tok::Minute2:
                out += twoDigits(p.minute);
                break;
            case Tok::Second:
                out += QString::number(p.second);
                break;
            case Tok::Second2:
                out += twoDigits(p.second);
                break;
            case Tok::LongTime:
                out += sub(locale.timeFormat);
                break;
            case Tok::General:
                out += dateToText(serial, locale);
                break;
            case Tok::AmPm:
                // The designator in the letters written: "AM/PM" -> "AM", "a/p" -> "p".
                out += m.length == 5 ? s.mid(pm ? i + 3 : i, 2) : s.mid(pm ? i + 2 : i, 1);
                break;
            case Tok::LocaleAmPm:
                out += pm ? locale.pmDesignator : locale.amDesignator;
                break;
            case Tok::None:
                break;
        }
        previous = m.tok;
        i += m.length - 1;
    }
    return out;
}

}  // namespace

int dateTokenLength(QStringView section, qsizetype i) {
    return matchToken(section, i).length;
}

QString renderDate(QStringView section, double serial, const Locale& locale, int firstDayOfWeek,
                   int firstWeekOfYear) {
    const DateParts p = splitDate(serial);  // error 6 outside the calendar
    return render(section, serial, p, locale, firstDayOfWeek, firstWeekOfYear, 0);
}

}  // namespace automation::format_detail
