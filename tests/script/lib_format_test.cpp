// FormatNumber, FormatCurrency, FormatPercent, FormatDateTime and Format as scripts call them:
// digits, leading zeros, parentheses, grouping, negative values that round to zero, the
// locale's currency and date forms, and a script's own Format taking precedence.
#include "lib_test_support.h"

using namespace lib_test;

namespace {

using LibFormats = LibraryTest;

TEST_F(LibFormats, FormatNumberAndItsOptions) {
    // Left-out options, also those skipped between commas, take the defaults: two decimals, a
    // leading zero, a minus sign and grouping. The sign is settled after rounding, so -0.001 at
    // two decimals gets neither a minus nor parentheses. Null is error 13 here, not the 94 of the
    // conversion functions.
    const Case cases[] = {
        {"FormatNumber(-1234.5, 1)", "String -1,234.5"},
        {"FormatNumber(1234.567)", "String 1,234.57"},
        {"FormatNumber(1234567, 0)", "String 1,234,567"},
        {"FormatNumber(0.5, 2, vbFalse)", "String .50"},
        {"FormatNumber(0.5, 2, vbTrue)", "String 0.50"},
        {"FormatNumber(-1234.5, 1, vbUseDefault, vbTrue)", "String (1,234.5)"},
        {"FormatNumber(1234.5, 1, , , vbFalse)", "String 1234.5"},
        {"FormatNumber(-0.001, 2)", "String 0.00"},
        {"FormatNumber(-0.001, 2, , vbTrue)", "String 0.00"},
        {"FormatNumber(\"1,234\", 0)", "String 1,234"},
        {"FormatNumber(Empty)", "String 0.00"},
        {"FormatNumber(True, 0)", "String -1"},
        {"FormatNumber(CCur(\"12345678901.2345\"), 4)", "String 12,345,678,901.2345"},
        {"FormatNumber(\"abc\")", "error 13"},
        {"FormatNumber(Null)", "error 13"},
        {"FormatNumber(1, -2)", "error 5"},
    };
    expectAll(cases);
}

TEST_F(LibFormats, CurrencyAndPercentFollowTheLocale) {
    // The locale sets the number of decimals when none is given: yen have none. FormatPercent
    // multiplies by 100 before rounding, so 0.12345 becomes 12.345 and then 12.3%.
    const Case japanese[] = {
        {"FormatCurrency(1234)", "String ¥1,234"},
        {"FormatCurrency(-1234)", "String -¥1,234"},
        {"FormatCurrency(1234.5, 2)", "String ¥1,234.50"},
        {"FormatCurrency(-5, 0, , vbTrue)", "String (¥5)"},
        {"FormatPercent(0.125)", "String 12.50%"},
        {"FormatPercent(-0.5, 0)", "String -50%"},
        {"FormatPercent(0.12345, 1)", "String 12.3%"},
    };
    expectAll(japanese);

    // The formats are looked up at the time of the call, so the same engine writes dollars from
    // here on. TearDown() goes back to Japanese.
    automation::Locale::setCurrent(automation::Locale::enUS());
    const Case english[] = {
        {"FormatCurrency(-1234.5)", "String -$1,234.50"},
        {"FormatNumber(1234.5)", "String 1,234.50"},
    };
    expectAll(english);
}

TEST_F(LibFormats, FormatDateTimeNamedForms) {
    // The general form leaves out a part that is zero: no time at midnight, no date for a bare
    // time. vbShortTime drops the seconds but keeps two digits for the hour, 09:05. The named
    // forms end at 4, so 5 is error 5.
    const Case japanese[] = {
        {"FormatDateTime(#2004/06/30 13:05:09#)", "String 2004/06/30 13:05:09"},
        {"FormatDateTime(#2004/06/30#)", "String 2004/06/30"},
        {"FormatDateTime(#13:05:09#)", "String 13:05:09"},
        {"FormatDateTime(#2004/06/30 13:05:09#, vbLongDate)", "String 2004年6月30日"},
        {"FormatDateTime(#2004/06/30 13:05:09#, vbShortDate)", "String 2004/06/30"},
        {"FormatDateTime(#2004/06/30 13:05:09#, vbLongTime)", "String 13:05:09"},
        {"FormatDateTime(#2004/06/30 09:05:09#, vbShortTime)", "String 09:05"},
        {"FormatDateTime(\"2004/6/30\")", "String 2004/06/30"},
        {"FormatDateTime(#2004/06/30#, 5)", "error 5"},
        {"FormatDateTime(Null)", "error 13"},
        {"FormatDateTime(\"abc\")", "error 13"},
    };
    expectAll(japanese);

    automation::Locale::setCurrent(automation::Locale::enUS());
    // In en-US the long date carries the weekday and the long time uses the 12-hour clock, unlike
    // the Japanese forms above.
    const Case english[] = {
        {"FormatDateTime(DateSerial(2004, 6, 30), vbLongDate)", "String Wednesday, June 30, 2004"},
        {"FormatDateTime(TimeSerial(13, 5, 9), vbLongTime)", "String 1:05:09 PM"},
    };
    expectAll(english);
}

TEST_F(LibFormats, FormatOffersTheDisplayFormatLanguage) {
    // The part after the semicolon formats negative values without adding a minus, so -3 becomes
    // (3). 2004/01/05 was a Monday and opens week 2 when weeks start on Monday. A first day of 9
    // is error 5 even though the pattern "0" has no use for it.
    const Case cases[] = {
        {"Format(1234.5, \"#,##0.00\")", "String 1,234.50"},
        {"Format(-3, \"0;(0)\")", "String (3)"},
        {"Format(0.5, \"Percent\")", "String 50.00%"},
        {"Format(#2004/06/30#, \"yyyy/mm/dd dddd\")", "String 2004/06/30 水曜日"},
        {"Format(#2004/01/05#, \"ww\", vbMonday)", "String 2"},
        {"Format(\"abc\", \">\")", "String ABC"},
        {"Format(12.5)", "String 12.5"},
        {"Format(1, \"0\", 9)", "error 5"},
    };
    expectAll(cases);
}

TEST_F(LibFormats, AScriptsOwnFormatComesFirst) {
    // The function lives in this test's engine only, as each test gets its own fixture; the other
    // tests still reach the library's Format.
    engine.addCode(
        u"Function Format(value, pattern)\n"
        "  Format = \"own:\" & value & \":\" & pattern\n"
        "End Function\n");
    EXPECT_EQ(eval("Format(1, \"0.0\")"), "String own:1:0.0");
    // The library's other functions are unaffected.
    EXPECT_EQ(eval("FormatNumber(1, 1)"), "String 1.0");
}

}  // namespace
