// The date functions as scripts call them: month arithmetic at the ends of months, boundaries
// counted by DateDiff, weeks under the first-day and first-week settings, serials before
// 1899-12-30, the Japanese names of days and months (and the en-US ones), and the clock.
#include "lib_test_support.h"

using namespace lib_test;

namespace {

using LibDates = LibraryTest;

TEST_F(LibDates, DateAddKeepsTheDayWhereTheMonthHasIt) {
    // Adding months, quarters or years falls back to the last day of a shorter month and keeps the
    // time. "d", "y" and "w" all add single days; "ww" adds seven. For CDate(-1.25) one hour more
    // means a fraction of 7/24, so the serial moves away from zero to -1.2917; plainly adding 1/24
    // would land on 5:00. Results past the year 9999, or in the year 4, are error 5.
    const Case cases[] = {
        {"DateAdd(\"m\", 1, #2004/01/31#)", "Date 2004/02/29"},
        {"DateAdd(\"m\", 1, \"2003/01/31\")", "Date 2003/02/28"},
        {"DateAdd(\"m\", -1, #2004/03/31#)", "Date 2004/02/29"},
        {"DateAdd(\"M\", 1.9, #2004/01/31#)", "Date 2004/02/29"},  // whole months only
        {"DateAdd(\"yyyy\", 1, #2004/02/29#)", "Date 2005/02/28"},
        {"DateAdd(\"q\", 1, #2004/11/30#)", "Date 2005/02/28"},
        {"DateAdd(\"m\", 1, #2004/01/31 10:30:00#)", "Date 2004/02/29 10:30:00"},
        {"DateAdd(\"d\", -1, #2004/03/01#)", "Date 2004/02/29"},
        {"DateAdd(\"y\", 1, #2004/12/31#)", "Date 2005/01/01"},
        {"DateAdd(\"w\", 2, #2004/06/30#)", "Date 2004/07/02"},
        {"DateAdd(\"ww\", 1, #2004/06/30#)", "Date 2004/07/07"},
        {"DateAdd(\"h\", 25, #2004/02/28 23:00:00#)", "Date 2004/03/01"},
        {"DateAdd(\"n\", -1, #2004/01/01#)", "Date 2003/12/31 23:59:00"},
        {"DateAdd(\"s\", 1, #23:59:59#)", "Date 1899/12/31"},
        // Before 1899-12-30 the time still counts forwards: -1.25 is 1899-12-29 06:00.
        {"DateAdd(\"h\", 1, CDate(-1.25))", "Date 1899/12/29 7:00:00"},
        {"CDbl(DateAdd(\"h\", 1, CDate(-1.25)))", "Double -1.29166666666667"},
        {"DateAdd(\"x\", 1, #2004/01/01#)", "error 5"},
        {"DateAdd(\"d\", 1, #9999/12/31#)", "error 5"},
        {"DateAdd(\"yyyy\", -2000, #2004/01/01#)", "error 5"},
        {"DateAdd(\"d\", 1, \"abc\")", "error 13"},
        {"DateAdd(\"d\", Null, #2004/01/01#)", "error 94"},
    };
    // A time of midnight is not written, so 25 hours after 23:00 on 02/28 shows as the bare date
    // 2004/03/01.
    expectAll(cases);
}

TEST_F(LibDates, DateDiffCountsBoundariesCrossed) {
    // Two minutes around midnight count as one day, one hour and two minutes, because boundaries
    // are counted and not elapsed time. "w" counts full sevens of days instead: 13 days give 1 and
    // 14 give 2. "ww" counts starts of weeks, so Saturday to Sunday is 1 by default and 0 when
    // weeks start on Monday. From -1.75 to 0.25 is one day, 12-29 to 12-30; rounding -1.75 down to
    // -2 would count two.
    const Case cases[] = {
        {"DateDiff(\"d\", #2004/02/28 23:59:00#, #2004/02/29 00:01:00#)", "Long 1"},
        {"DateDiff(\"h\", #2004/02/28 23:59:00#, #2004/02/29 00:01:00#)", "Long 1"},
        {"DateDiff(\"n\", #2004/02/28 23:59:00#, #2004/02/29 00:01:00#)", "Long 2"},
        {"DateDiff(\"s\", #00:00:00#, #00:01:00#)", "Long 60"},
        {"DateDiff(\"yyyy\", #2003/12/31#, #2004/01/01#)", "Long 1"},
        {"DateDiff(\"q\", #2004/03/31#, #2004/04/01#)", "Long 1"},
        {"DateDiff(\"m\", #2004/01/31#, #2004/02/01#)", "Long 1"},
        {"DateDiff(\"d\", #2004/03/01#, #2004/02/01#)", "Long -29"},
        {"DateDiff(\"w\", #2004/06/01#, #2004/06/14#)", "Long 1"},
        {"DateDiff(\"w\", #2004/06/01#, #2004/06/15#)", "Long 2"},
        {"DateDiff(\"ww\", #2004/06/26#, #2004/06/27#)", "Long 1"},  // Saturday to Sunday
        {"DateDiff(\"ww\", #2004/06/26#, #2004/06/27#, vbMonday)", "Long 0"},
        {"DateDiff(\"ww\", #2004/06/27#, #2004/06/26#)", "Long -1"},
        {"DateDiff(\"d\", CDate(-1.75), CDate(0.25))", "Long 1"},
        {"DateDiff(\"d\", #2004/01/01#, #2004/01/02#, 8)", "error 5"},
        {"DateDiff(\"z\", #2004/01/01#, #2004/01/02#)", "error 5"},
    };
    // The first-day argument is checked even for "d", which has no use for it: 8 is error 5.
    expectAll(cases);
}

TEST_F(LibDates, DatePartAndTheWeekSettings) {
    // Under Sunday weeks, January 1 to 3 are a three-day first week. It counts as week 1 by
    // default, giving 27 for June 30, but is too short for vbFirstFourDays and vbFirstFullWeek,
    // whose week 1 starts on January 4 and which give 26. Monday weeks put January 1 to 4
    // together, four days, so vbFirstFourDays gives 27 again. Days ahead of week 1 belong to the
    // last week of the old year, hence 52 for January 3.
    const Case cases[] = {
        {"DatePart(\"yyyy\", #2004/06/30#)", "Integer 2004"},
        {"DatePart(\"q\", #2004/06/30#)", "Integer 2"},
        {"DatePart(\"m\", #2004/06/30#)", "Integer 6"},
        {"DatePart(\"y\", #2004/06/30#)", "Integer 182"},
        {"DatePart(\"d\", #2004/06/30#)", "Integer 30"},
        {"DatePart(\"w\", #2004/06/30#)", "Integer 4"},
        {"DatePart(\"w\", #2004/06/30#, vbMonday)", "Integer 3"},
        {"DatePart(\"h\", #2004/06/30 13:45:10#)", "Integer 13"},
        {"DatePart(\"n\", #2004/06/30 13:45:10#)", "Integer 45"},
        {"DatePart(\"s\", #2004/06/30 13:45:10#)", "Integer 10"},
        // 2004-01-01 was a Thursday.
        {"DatePart(\"ww\", #2004/06/30#)", "Integer 27"},
        {"DatePart(\"ww\", #2004/06/30#, vbSunday, vbFirstFourDays)", "Integer 26"},
        {"DatePart(\"ww\", #2004/06/30#, vbSunday, vbFirstFullWeek)", "Integer 26"},
        {"DatePart(\"ww\", #2004/06/30#, vbMonday, vbFirstFourDays)", "Integer 27"},
        {"DatePart(\"ww\", #2004/01/03#, vbSunday, vbFirstFullWeek)", "Integer 52"},
        {"DatePart(\"ww\", #2004/01/04#, vbSunday, vbFirstFullWeek)", "Integer 1"},
        {"DatePart(\"ww\", #2004/06/30#, vbSunday, 4)", "error 5"},
        {"DatePart(\"yy\", #2004/06/30#)", "error 5"},
    };
    expectAll(cases);
}

TEST_F(LibDates, PartsOfADate) {
    // In a negative serial the whole part counts days back and the fraction still counts the time
    // forwards: -1.25 is the 29th at 6 o'clock. Wednesday is 4 counted from Sunday and 3 from
    // Monday; the system setting agrees with Sunday here. Null passes through Year and Weekday
    // instead of raising an error.
    const Case cases[] = {
        {"Year(#2004/06/30#)", "Integer 2004"},
        {"Month(\"2004/06/30\")", "Integer 6"},
        {"Day(#2004/06/30#)", "Integer 30"},
        {"Hour(#13:45:30#)", "Integer 13"},
        {"Minute(#13:45:30#)", "Integer 45"},
        {"Second(#13:45:30#)", "Integer 30"},
        {"Day(CDate(-1.25))", "Integer 29"},
        {"Hour(CDate(-1.25))", "Integer 6"},
        {"Year(Null)", "Null"},
        {"Hour(\"abc\")", "error 13"},
        {"Weekday(#2004/06/30#)", "Integer 4"},
        {"Weekday(#2004/06/30#, vbMonday)", "Integer 3"},
        {"Weekday(#2004/06/30#, vbUseSystemDayOfWeek)", "Integer 4"},
        {"Weekday(#1899/12/30#)", "Integer 7"},
        {"Weekday(#2004/06/30#, 8)", "error 5"},
        {"Weekday(Null)", "Null"},
    };
    expectAll(cases);
}

TEST_F(LibDates, BuildingDatesAndTimes) {
    // Parts out of range carry over into the next larger part: February 30 becomes March 1, day 0
    // the last day of the month before, month 0 the December before. Short years are completed, 4
    // to 2004 but 30 to 1930. TimeSerial(25, 0, 0) passes a whole day, so the date 1899/12/31
    // shows up with the time. The Japanese texts are read under the locale that SetUp() chose.
    const Case cases[] = {
        {"DateSerial(2004, 2, 30)", "Date 2004/03/01"},
        {"DateSerial(2004, 13, 1)", "Date 2005/01/01"},
        {"DateSerial(2004, 3, 0)", "Date 2004/02/29"},
        {"DateSerial(2004, 0, 1)", "Date 2003/12/01"},
        {"DateSerial(4, 1, 1)", "Date 2004/01/01"},
        {"DateSerial(30, 1, 1)", "Date 1930/01/01"},
        {"DateSerial(10000, 1, 1)", "error 5"},
        {"DateSerial(Null, 1, 1)", "error 94"},
        {"TimeSerial(12, -1, 0)", "Date 11:59:00"},
        {"TimeSerial(25, 0, 0)", "Date 1899/12/31 1:00:00"},
        {"TimeSerial(0, 0, 90)", "Date 0:01:30"},
        {"DateValue(\"2004/06/30 12:34\")", "Date 2004/06/30"},
        {"DateValue(\"2004年6月30日\")", "Date 2004/06/30"},
        {"TimeValue(\"2004/06/30 12:34\")", "Date 12:34:00"},
        {"TimeValue(\"午後1時5分\")", "Date 13:05:00"},
        {"DateValue(\"abc\")", "error 13"},
    };
    expectAll(cases);
}

TEST_F(LibDates, NamesOfDaysAndMonthsFollowTheLocale) {
    // The number is a position in the week and depends on the first day: 1 is Monday once vbMonday
    // is given, while 4 is Wednesday in a week from Sunday. The short Japanese month name is the
    // bare number, without the 月 of the full one.
    const Case japanese[] = {
        {"WeekdayName(4)", "String 水曜日"},
        {"WeekdayName(4, True)", "String 水"},
        {"WeekdayName(1, False, vbMonday)", "String 月曜日"},
        {"WeekdayName(Weekday(#2004/06/30#))", "String 水曜日"},
        {"WeekdayName(0)", "error 5"},
        {"WeekdayName(8)", "error 5"},
        {"MonthName(6)", "String 6月"},
        {"MonthName(12, True)", "String 12"},
        {"MonthName(13)", "error 5"},
    };
    expectAll(japanese);

    // The current locale is set outside the engine, and the engine already in use follows the
    // change. TearDown() sets Japanese again, so later tests do not inherit en-US.
    automation::Locale::setCurrent(automation::Locale::enUS());
    // DateSerial builds the date from numbers, so in that row the locale bears only on the text
    // that CStr writes.
    const Case english[] = {
        {"WeekdayName(4)", "String Wednesday"},
        {"WeekdayName(7, True)", "String Sat"},
        {"MonthName(6, True)", "String Jun"},
        {"CStr(DateAdd(\"m\", 1, DateSerial(2004, 1, 31)))", "String 2/29/2004"},
    };
    expectAll(english);
}

TEST_F(LibDates, TheClock) {
    // These rows read the clock more than once, so they can only check relations. Where midnight
    // may fall between two readings, "Or Hour(Now) = 0" accepts the whole first hour of the day.
    // Timer counts seconds since midnight and may differ by less than 2 from the sum of hours,
    // minutes and seconds. The last row needs a machine whose clock is set.
    const Case cases[] = {
        {"TypeName(Now)", "String Date"},
        {"TypeName(Timer)", "String Single"},
        {"Date = Int(Now) Or Hour(Now) = 0", "Boolean True"},
        {"Time >= 0 And Time < 1", "Boolean True"},
        {"Abs(Timer - (Hour(Now) * 3600 + Minute(Now) * 60 + Second(Now))) < 2 Or Hour(Now) = 0",
         "Boolean True"},
        {"Year(Now) >= 2024", "Boolean True"},
    };
    expectAll(cases);
}

}  // namespace
