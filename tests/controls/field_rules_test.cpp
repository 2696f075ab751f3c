// The field's value rules on their own: the check's decisions by type, the derived bounds, the
// date mask, display texts, SQL literals and the mCommon helpers.
#include "controls/field_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "automation/decimal.h"
#include "automation/object.h"
#include "controls/field_enums.h"
#include "controls/mcommon.h"

using namespace automation;
using namespace yflControls;

namespace {

// The parse result is dereferenced without a test, so a caller may pass only text that reads as a
// decimal. Trailing zeros and other scales are fine, since sameValue compares decimals by value.
Variant dec(const char* text) {
    return Variant(*Decimal::parse(QString::fromUtf8(text)));
}

// The parts must form a real date and time, because the optional is dereferenced unchecked. A bare
// time of day is written as that time on 1899/12/30, day zero of the date type, which is how the
// time rows below give their expected values.
Variant dateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Variant::date(*dateTimeFromParts(y, mo, d, h, mi, s));
}

// Same subtype and value: decimals by value whatever their scale, dates within a millisecond
// as text-to-date reading may round.
bool sameValue(const Variant& a, const Variant& b) {
    // Takes decimals out before sameAs, so that 12.50 read from a text matches an expected 12.5.
    if (a.type() == VarType::Decimal && b.type() == VarType::Decimal)
        return a.decimalValue() == b.decimalValue();
    // Date values count days, so 1e-8 is about 0.86 milliseconds: enough for rounding in the last
    // bits, far too little to hide a wrong second.
    if (a.type() == VarType::Date && b.type() == VarType::Date)
        return std::abs(a.dateValue() - b.dateValue()) < 1e-8;
    return a.sameAs(b);
}

// A check request whose bounds and mask are fixed texts, each read recorded in `reads`.
struct Probe {
    // These two texts are what DerivedBound gives for Size 5 and Precision 2, so the numeric rows
    // run against bounds in the form a real field would have.
    QString maxValue = QStringLiteral("999.99");
    QString minValue = QStringLiteral("-999.99");
    QString mask = QStringLiteral("____/__/__");
    std::vector<QString> reads;

    // The three readers capture this probe by pointer. The probe must therefore stay alive and in
    // place while the request is used, and a bound changed after the call is still seen, because
    // each reader returns the member's value at the moment it runs.
    CheckRequest request(int32_t type, const QString& text) {
        CheckRequest r;
        r.text = text;
        r.fieldType = type;
        r.caption = QStringLiteral("金額");
        r.controlName = QStringLiteral("txtAmount");
        r.readMaxValue = [this] {
            reads.push_back("MaxValue");
            return maxValue;
        };
        r.readMinValue = [this] {
            reads.push_back("MinValue");
            return minValue;
        };
        // Recorded as "DateBlank", so that is the name the tests look for in the reads, not the
        // name of the request's member.
        r.readDateMask = [this] {
            reads.push_back("DateBlank");
            return mask;
        };
        return r;
    }
};

// One text checked against one field type. The value has three cases to keep apart: a filled
// Variant is stored, an empty Variant means the check stores "no value", and nullopt means it
// hands back nothing to store.
struct CheckCase {
    int32_t type;
    const char* text;
    bool accepted;
    // The value the check stores; nullopt: the value is left alone.
    std::optional<Variant> value;
    const char* message;  // nullptr: no message
};

TEST(FieldCheck, DecidesByTypeWhatIsStoredAndWhatIsRefused) {
    // The message quotes the bound texts from Probe, lower bound first, with the full-width ～
    // between them.
    const char* range = "-999.99～999.99の範囲の値を入力してください。";
    const std::vector<CheckCase> cases = {
        // An empty text is no value for every type, known or not.
        {eftUnknown, "", true, Variant(), nullptr},
        {eftNumeric, "", true, Variant(), nullptr},
        {eftChar, "", true, Variant(), nullptr},
        {eftDate, "", true, Variant(), nullptr},
        {eftTime, "", true, Variant(), nullptr},
        {eftBinary, "", true, Variant(), nullptr},
        {eftNumeric, "-999.99", true, dec("-999.99"), nullptr},
        {eftNumeric, "999.99", true, dec("999.99"), nullptr},
        {eftNumeric, "0012.50", true, dec("12.5"), nullptr},
        {eftNumeric, "1000", false, std::nullopt, range},
        {eftNumeric, "-999.991", false, std::nullopt, range},
        {eftNumeric, "12a", false, std::nullopt, "正しい数値を入力してください。"},
        {eftNumeric, "1.2.3", false, std::nullopt, "正しい数値を入力してください。"},
        // Too large for any decimal: refused, not an overflow error.
        {eftNumeric, "1000000000000000000000000000000", false, std::nullopt,
         "正しい数値を入力してください。"},
        {eftChar, "O'Brien", true, Variant("O'Brien"), nullptr},
        {eftDate, "____/__/__", true, Variant(), nullptr},
        {eftDate, "2004/6/3", true, dateTime(2004, 6, 3), nullptr},
        {eftDate, "2004/02/30", false, std::nullopt, "正しい日付を入力してください。"},
        {eftDate, "2004/06/3_", false, std::nullopt, "正しい日付を入力してください。"},
        {eftDate, "2004/__/__", false, std::nullopt, "正しい日付を入力してください。"},
        {eftTime, "14:05", true, dateTime(1899, 12, 30, 14, 5), nullptr},
        {eftTime, "14:05:09", true, dateTime(1899, 12, 30, 14, 5, 9), nullptr},
        {eftTime, "25:00:00", false, std::nullopt, "正しい時間を入力してください。"},
        {eftBinary, "\x01zz", true, std::nullopt, nullptr},
        {9, "anything", true, std::nullopt, nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " text " << c.text);
        Probe probe;
        CheckResult r = CheckFieldText(probe.request(c.type, QString::fromUtf8(c.text)));
        EXPECT_EQ(r.accepted, c.accepted);
        // An ASSERT, because the next lines dereference the value. When it fails it leaves the
        // whole test function, so the rows after it are not run; the trace above tells which row
        // it was.
        ASSERT_EQ(r.value.has_value(), c.value.has_value());
        if (c.value) {
            // The subtype has its own expectation, so a failure shows whether the check stored the
            // wrong type or only the wrong value.
            EXPECT_EQ(r.value->type(), c.value->type());
            EXPECT_TRUE(sameValue(*r.value, *c.value)) << toText(*r.value).toStdString();
        }
        ASSERT_EQ(r.message.has_value(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(r.message->text, QString::fromUtf8(c.message));
            // A refused value gives a plain message. The stop icon is kept for a field whose type
            // was not set, as the next test shows.
            EXPECT_FALSE(r.message->stopIcon);
        }
    }
}

// With a text present, an unset type is reported but does not block the user: the check accepts,
// stores nothing and still gives a message. The empty text with the same type in the table above
// gives no message at all.
TEST(FieldCheck, MissingTypeNamesTheControlAndCaptionWithStopIconAndStillAccepts) {
    Probe probe;
    CheckResult r = CheckFieldText(probe.request(eftUnknown, QStringLiteral("x")));
    EXPECT_TRUE(r.accepted);
    EXPECT_FALSE(r.value.has_value());
    ASSERT_TRUE(r.message.has_value());
    // The control name comes before the colon and the caption after it, both taken from the
    // request.
    EXPECT_EQ(r.message->text, QString::fromUtf8("txtAmount:金額の型を指定してください。"));
    EXPECT_TRUE(r.message->stopIcon);
}

TEST(FieldCheck, ReadsUpperThenLowerBoundOnlyForANumberAndTheMaskOnlyForDates) {
    Probe probe;
    CheckFieldText(probe.request(eftNumeric, QStringLiteral("12a")));
    // "12a" is turned down as no number before any bound is needed. The list is still empty here,
    // so the next check can use the same probe without a clear.
    EXPECT_TRUE(probe.reads.empty());
    CheckFieldText(probe.request(eftNumeric, QStringLiteral("5")));
    // The upper bound is read first although the range message shows the lower one first.
    // Comparing the whole vector also proves that each bound is read just once.
    EXPECT_EQ(probe.reads, (std::vector<QString>{"MaxValue", "MinValue"}));

    probe.reads.clear();
    // The text is exactly the date mask, the one input that would tempt a check to compare with
    // it. Only the reads matter here, so the result is dropped.
    CheckFieldText(probe.request(eftTime, QStringLiteral("____/__/__")));
    EXPECT_TRUE(probe.reads.empty()) << "a time field has no mask test";
    // Even a complete date needs the mask, as the check must first rule out that the text is the
    // untouched mask.
    CheckFieldText(probe.request(eftDate, QStringLiteral("2004/06/30")));
    EXPECT_EQ(probe.reads, (std::vector<QString>{"DateBlank"}));
}

// "." and "-." are the bounds DerivedBound gives when Size and Precision make no usable number.
// Such a bound must let everything through on its side instead of counting as zero, or -5 would
// fall below "-.".
TEST(FieldCheck, BoundThatIsNoNumberLimitsNothingAndIsLeftOutOfTheMessage) {
    struct BoundCase {
        const char* maxValue;
        const char* minValue;
        const char* text;
        const char* message;  // nullptr: accepted
    };
    // In the message a bound that limits nothing leaves its side of ～ blank, so 101 against "100"
    // and "-." gives "～100". A bound such as "999." does count as 999, and is quoted with its
    // point just as it was written.
    const std::vector<BoundCase> cases = {
        {".", "-.", "123456789012", nullptr},
        {".", "-.", "-5", nullptr},
        {"100", "-.", "-100000", nullptr},
        {"100", "-.", "101", "～100の範囲の値を入力してください。"},
        {".", "0", "-1", "0～の範囲の値を入力してください。"},
        {"999.", "-999.", "999", nullptr},
        {"999.", "-999.", "1000", "-999.～999.の範囲の値を入力してください。"},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minValue << " .. " << c.maxValue << ": " << c.text);
        // A new probe for each row, whose bounds are replaced before the request is run.
        Probe probe;
        probe.maxValue = QString::fromUtf8(c.maxValue);
        probe.minValue = QString::fromUtf8(c.minValue);
        CheckResult r = CheckFieldText(probe.request(eftNumeric, QString::fromUtf8(c.text)));
        EXPECT_EQ(r.accepted, c.message == nullptr);
        if (c.message) {
            ASSERT_TRUE(r.message.has_value());
            EXPECT_EQ(r.message->text, QString::fromUtf8(c.message));
        }
    }
}

// The bound is a row of nines with a point before the last Precision digits. Size 5 and Precision
// 2 leave 5 - 2 = 3 nines in front and 2 behind, "999.99". The point is written even with nothing
// after it, as in "999.".
TEST(FieldRules, DerivedBoundsFromSizeAndPrecision) {
    struct Case {
        int32_t size, precision;
        const char *upper, *lower;
    };
    // A negative Size or Precision, or a Precision above Size, gives a bare point. The INT_MAX row
    // asks for the same instead of two billion nines, and the INT_MIN row has a difference of Size
    // and Precision that does not fit an int.
    const std::vector<Case> cases = {
        {5, 2, "999.99", "-999.99"}, {3, 0, "999.", "-999."}, {2, 2, ".99", "-.99"},
        {0, 0, ".", "-."},           {2, 3, ".", "-."},       {5, -1, ".", "-."},
        {-1, 0, ".", "-."},          {INT_MAX, 0, ".", "-."}, {INT_MIN, INT_MAX, ".", "-."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Size " << c.size << " Precision " << c.precision);
        EXPECT_EQ(DerivedBound(c.size, c.precision, false), QString::fromUtf8(c.upper));
        // The third argument picks the lower bound, which is the upper text with a minus in front,
        // also when that text is only a point.
        EXPECT_EQ(DerivedBound(c.size, c.precision, true), QString::fromUtf8(c.lower));
    }
}

// Reading takes the longest number at the start of the text, after leading spaces and a sign, and
// ignores the rest. A text without any number gives 0, while nullopt is kept for a number that is
// too large.
TEST(FieldRules, LeadingNumberOfATextAndItsGeneralLength) {
    struct Case {
        const char* text;
        std::optional<double> number;
        const char* general;  // of the absolute value
    };
    // The 17-digit row shows the limit of 15 significant digits: 1.2345678901234567 is rounded to
    // 1.23456789012346 and gets an exponent. 1e400 lies beyond the range of a double, whose
    // largest value is about 1.8e308.
    const std::vector<Case> cases = {
        {"12.50", 12.5, "12.5"},
        {"  -0012.5abc", -12.5, "12.5"},
        {"+7", 7, "7"},
        {".5", 0.5, "0.5"},
        {"1.2.3", 1.2, "1.2"},  // reading stops at the second point
        {"1e3x", 1000, "1000"},
        {"2E-2", 0.02, "0.02"},
        {"12e", 12, "12"},  // no exponent without its digits
        {"", 0, "0"},
        {"abc", 0, "0"},
        {"-", 0, "0"},
        {"12345678901234567", 12345678901234567.0, "1.23456789012346E+16"},
        {"1e400", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> n = LeadingNumber(QString::fromUtf8(c.text));
        ASSERT_EQ(n.has_value(), c.number.has_value());
        // Both sides are known to agree by now, so this skips the overflow row, which has no
        // number to turn into text.
        if (!n) continue;
        EXPECT_DOUBLE_EQ(*n, *c.number);
        // The sign is removed first because the general column holds the text of the absolute
        // value: -12.5 is compared as "12.5".
        EXPECT_EQ(GeneralNumberText(std::abs(*n)), QString::fromUtf8(c.general));
    }
    // The minus key on nothing gives zero, never a negative zero.
    EXPECT_EQ(GeneralNumberText(-*LeadingNumber(u"")), "0");
}

// Counts bytes as the Japanese code page would store them, not UTF-16 units. In the emoji row a
// and b take one each and the surrogate pair two, 4 in all; counting each half of the pair as wide
// would give 6.
TEST(FieldRules, LocalByteLengthCountsFullWidthAsTwo) {
    EXPECT_EQ(LocalByteLength(u"abc"), 3);
    EXPECT_EQ(LocalByteLength(u"あ漢"), 4);
    EXPECT_EQ(LocalByteLength(u"ｱｲ"), 2);  // half-width katakana is one byte each
    EXPECT_EQ(LocalByteLength(u"①～"), 4);
    // What the code page cannot hold counts as wide, a surrogate pair as one character.
    EXPECT_EQ(LocalByteLength(u"a\U0001F600b"), 4);
    // This é is one UTF-16 unit with no place in the code page, so it shows the wide fallback for
    // a character that is not a surrogate pair.
    EXPECT_EQ(LocalByteLength(u"\u00E9"), 2);
}

TEST(FieldRules, LineBreaksAreCrLfInTheFieldAndCountTwoBytes) {
    EXPECT_EQ(FieldTextOf(u"ab\ncd\n"), "ab\r\ncd\r\n");
    // CR LF has to be taken as one break before lone CRs and LFs are looked at. Otherwise the
    // first break here would come out doubled.
    EXPECT_EQ(FieldTextOf(u"a\r\nb\rc"), "a\r\nb\r\nc");
    EXPECT_EQ(EditorTextOf(u"a\r\nb\rc\nd"), "a\nb\nc\nd");
    // Two bytes for あ, two for the break and one for b make 5, although the text passed in holds a
    // single LF.
    EXPECT_EQ(FieldByteLength(u"あ\nb"), 5);
    EXPECT_EQ(FieldByteLength(u""), 0);
}

// A field's value shown in its editor: the text as it is (shared, not copied) unless it has a
// CR to turn into an LF, and an empty text that is never null.
TEST(FieldRules, AValueIsShownInTheEditorWithoutACopyWhenItHasNoCr) {
    for (const char16_t* text : {u"", u"abc", u"a\nb", u"a\r\nb", u"a\rb\r\n", u"\r", u"あ"}) {
        const QString value = QString::fromUtf16(text);
        const QString shown = EditorTextOf(value);
        // The QString and QStringView overloads must give the same text; only the first one can
        // share its argument's buffer.
        EXPECT_EQ(shown, EditorTextOf(QStringView(value))) << value.toStdString();
        EXPECT_FALSE(shown.isNull());
        if (!value.isEmpty() && !value.contains(u'\r')) {
            // Equal data pointers prove that the QString is implicitly shared. An LF alone does
            // not force a copy, so "a\nb" is expected to pass here too.
            EXPECT_EQ(shown.constData(), value.constData()) << value.toStdString();
        }
    }
    // The loop never passes a null string, so this covers it: null goes in, and an empty but
    // non-null text comes out.
    EXPECT_FALSE(EditorTextOf(QString()).isNull());
}

// A paste or a drop keeps what typing it key by key could have entered.
TEST(FieldRules, InsertedTextIsCutToWhatTypingCouldHaveEntered) {
    // Positions and the caret count characters of the editor's text, where a line break is one LF.
    // Size counts code page bytes for a text field but digits for a number, so the same Size means
    // different things from row to row.
    struct Case {
        const char* what;
        int32_t type, size, precision;
        bool multiLine;
        const char16_t* text;
        int selStart, selLength;
        const char16_t* inserted;
        const char16_t* expected;
        int caret;
    };
    // In "no half character" a takes 1 byte and 山田 4, which fills Size 5, so 太 ends the paste. In
    // "over a selection" the removed bc frees 2 bytes, enough for 漢 only. "line break is two
    // bytes" spends 2 + 2 + 1 = 5, yet the caret is 4, as the editor holds one LF. In "one point"
    // the second point is dropped, 2 becomes the second decimal, and 5 has no room.
    const std::vector<Case> cases = {
        // Text: Shift-JIS bytes of Size; a character that no longer fits ends the paste.
        {"bytes", eftChar, 10, 0, false, u"", 0, 0, u"山田太郎花子", u"山田太郎花", 5},
        {"no half character", eftChar, 5, 0, false, u"a", 1, 0, u"山田太", u"a山田", 3},
        {"at the caret", eftChar, 6, 0, false, u"ad", 1, 0, u"bcXYZ", u"abcXYd", 5},
        {"over a selection", eftChar, 4, 0, false, u"abcd", 1, 2, u"漢字", u"a漢d", 2},
        {"first line only", eftChar, 20, 0, false, u"", 0, 0, u"山田\r\n佐藤", u"山田", 2},
        {"tab and controls", eftChar, 20, 0, false, u"", 0, 0,
         u"a\tb\x01"
         u"c",
         u"abc", 3},
        {"no Size, no text", eftChar, 0, 0, false, u"", 0, 0, u"abc", u"", 0},
        {"line break is two bytes", eftChar, 5, 0, true, u"", 0, 0, u"ab\r\ncd", u"ab\nc", 4},
        {"multi-line, no room", eftChar, 3, 0, true, u"", 0, 0, u"ab\ncd", u"ab", 2},
        // Numbers: the digits and the point that fit, a minus turns the sign.
        {"digits of Size", eftNumeric, 4, 0, false, u"", 0, 0, u"123456", u"1234", 4},
        {"separators left out", eftNumeric, 6, 0, false, u"", 0, 0, u"1,234円", u"1234", 4},
        {"no point without decimals", eftNumeric, 4, 0, false, u"", 0, 0, u"12.5", u"125", 3},
        {"fraction of Precision", eftNumeric, 5, 2, false, u"", 0, 0, u"12.345", u"12.34", 5},
        {"one point", eftNumeric, 5, 2, false, u"1.5", 3, 0, u".25", u"1.52", 4},
        {"minus", eftNumeric, 4, 0, false, u"", 0, 0, u"-12", u"-12", 3},
        {"full number", eftNumeric, 2, 0, false, u"99", 2, 0, u"1", u"99", 2},
        // Dates: typed over the mask, slashes stepped over.
        {"date over mask", eftDate, 0, 0, false, u"____/__/__", 0, 10, u"2004/02/29", u"2004/02/29",
         10},
        {"date digits", eftDate, 0, 0, false, u"____/__/__", 0, 0, u"20040229123", u"2004/02/29",
         10},
        {"date from the caret", eftDate, 0, 0, false, u"2004/__/__", 5, 0, u"0630", u"2004/06/30",
         10},
        // Other types: only a Size they have limits them.
        {"time within Size", eftTime, 5, 0, false, u"", 0, 0, u"12:30:00", u"12:30", 5},
        {"binary within Size", eftBinary, 3, 0, false, u"", 0, 0, u"abcdef", u"abc", 3},
        {"untyped within Size", eftUnknown, 4, 0, false, u"", 0, 0, u"あいう", u"あい", 2},
        {"untyped without Size", eftUnknown, 0, 0, false, u"", 0, 0, u"あいう", u"あいう", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InsertRequest r;
        r.text = QString::fromUtf16(c.text);
        r.selStart = c.selStart;
        r.selLength = c.selLength;
        r.inserted = QString::fromUtf16(c.inserted);
        r.fieldType = c.type;
        r.size = c.size;
        r.precision = c.precision;
        r.multiLine = c.multiLine;
        // The mask goes into every request, whatever its type; the date rows are the ones whose
        // expected text is built over it.
        r.dateMask = QStringLiteral("____/__/__");
        const InsertResult out = FitInsertion(r);
        // Compared as UTF-8 strings, so that a failure prints readable Japanese text.
        EXPECT_EQ(out.text.toStdString(), QString::fromUtf16(c.expected).toStdString());
        EXPECT_EQ(out.caret, c.caret);
    }
}

TEST(FieldRules, FormatOfEachTypeAndTheDateMaskOfAFormat) {
    // An empty format is a real answer for a known type: the optional holds an empty string here.
    // That differs from the nullopt for the numbers 9 and -1 below, which are no field types.
    EXPECT_EQ(FormatForType(eftUnknown), QString());
    EXPECT_EQ(FormatForType(eftNumeric), QString());
    EXPECT_EQ(FormatForType(eftChar), QStringLiteral("@"));
    EXPECT_EQ(FormatForType(eftDate), QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(FormatForType(eftTime), QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(FormatForType(eftBinary), QString());
    EXPECT_FALSE(FormatForType(9).has_value());
    EXPECT_FALSE(FormatForType(-1).has_value());

    // Year, month and day letters of either case become underscores and everything else stays. A
    // time format has none of those letters and comes back unchanged, so this is no test of
    // whether a format is a date format.
    EXPECT_EQ(DateMaskOf(u"yyyy/mm/dd"), QStringLiteral("____/__/__"));
    EXPECT_EQ(DateMaskOf(u"YYYY-MM-DD"), QStringLiteral("____-__-__"));
    EXPECT_EQ(DateMaskOf(u"hh:nn:ss"), QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(DateMaskOf(u"@"), QStringLiteral("@"));
}

// Empty and Null values are paired with date formats as well, where treating them as zero would
// print a date from 1899.
TEST(FieldRules, DisplayTextFollowsTheFormatAndNoValueShowsNothing) {
    struct Case {
        Variant value;
        const char* format;
        const char* text;
    };
    const std::vector<Case> cases = {
        {dec("0012.50"), "", "12.5"},
        {dec("-999.99"), "", "-999.99"},
        {dateTime(2004, 6, 3), "yyyy/mm/dd", "2004/06/03"},
        {dateTime(1899, 12, 30, 9, 5, 7), "hh:nn:ss", "09:05:07"},
        {Variant("abc"), "@", "abc"},
        {Variant(""), "@", ""},
        {Variant(), "yyyy/mm/dd", ""},
        {Variant(), "", ""},
        {Variant::null(), "@", ""},
        {Variant::null(), "yyyy/mm/dd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << typeName(c.value).toStdString() << " " << c.format);
        EXPECT_EQ(DisplayText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text));
    }
    // QString equality takes a null and an empty string as equal, so this asks only that there is
    // no text.
    EXPECT_EQ(ValueText(Variant::null()), QString());
    EXPECT_EQ(ValueText(dec("12.5")), QStringLiteral("12.5"));
}

// A text literal carries a space on both sides and doubles its quotes; unset and time fields are
// written the same way. An empty value becomes '' for a text field but NULL for a number or a
// date.
TEST(FieldRules, SqlLiteralOfEachType) {
    struct Case {
        int32_t type;
        Variant value;
        const char* sql;
    };
    // A date is written as 14 digits, so 2004/06/30 without a time ends in 000000. A text is first
    // read as a date, and one that cannot be read, such as a half-filled mask, gives NULL. The
    // decimal 5 also gives NULL, though as a count of days it could name a date.
    const std::vector<Case> cases = {
        {eftChar, Variant("O'Brien"), " 'O''Brien' "},
        {eftChar, Variant(), " '' "},
        {eftUnknown, Variant("a"), " 'a' "},
        {eftTime, Variant("it's"), " 'it''s' "},
        {eftNumeric, dec("-999.99"), "-999.99"},
        {eftNumeric, Variant("42"), "42"},
        {eftNumeric, Variant(), "NULL"},
        {eftNumeric, Variant("abc"), "NULL"},
        {eftDate, dateTime(2004, 6, 30, 14, 5, 9),
         " to_date('20040630140509','yyyymmddhh24miss') "},
        {eftDate, Variant("2004/06/30"), " to_date('20040630000000','yyyymmddhh24miss') "},
        {eftDate, Variant("2004/__/__"), "NULL"},
        {eftDate, Variant(), "NULL"},
        {eftDate, dec("5"), "NULL"},
        {eftBinary, Variant("data"), ""},
        // Null is no value whatever the type.
        {eftChar, Variant::null(), "NULL"},
        {eftNumeric, Variant::null(), "NULL"},
        {eftDate, Variant::null(), "NULL"},
        {eftBinary, Variant::null(), "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.sql);
        EXPECT_EQ(SqlLiteral(c.value, c.type), QString::fromUtf8(c.sql));
    }
}

// The value goes in without quotes of its own: the template supplies them, and only quotes inside
// the value are doubled. The second mark stays in the text as it was.
TEST(FieldRules, SqlTemplateTakesTheEscapedValueAtItsFirstMarkOnly) {
    EXPECT_EQ(SqlFromTemplate(u"name = '?' and id = ?", Variant("O'Brien")),
              QStringLiteral("name = 'O''Brien' and id = ?"));
    EXPECT_EQ(SqlFromTemplate(u"x = ?", dec("12.5")), QStringLiteral("x = 12.5"));
    // Null fills the mark with nothing, leaving the template's own pair of quotes as an empty
    // text, unlike SqlLiteral, which writes NULL.
    EXPECT_EQ(SqlFromTemplate(u"x = '?'", Variant::null()), QStringLiteral("x = ''"));
    EXPECT_EQ(SqlFromTemplate(u"no mark", Variant("v")), QStringLiteral("no mark"));
}

// Arguments fill the marks from left to right. Marks without an argument stay, and arguments
// without a mark are ignored.
TEST(Common, FillPlaceholders) {
    struct Case {
        const char* tmpl;
        std::vector<Variant> args;
        const char* result;
    };
    // The search goes on after the text just put in. With "?-?" and the arguments "?" and "z" the
    // result is "?-z"; starting again from the left would give "z-?". A missing argument uses up
    // its mark and leaves it as "?", whereas Null and Empty replace theirs with nothing.
    const std::vector<Case> cases = {
        {"?:?の型", {Variant("txtA"), Variant("名前")}, "txtA:名前の型"},
        {"a?b?c", {Variant("1")}, "a1b?c"},
        {"?", {}, "?"},
        {"plain", {Variant("unused")}, "plain"},
        {"", {Variant("x")}, ""},
        {"??", {Variant("a"), Variant("b")}, "ab"},
        {"end?", {Variant("!")}, "end!"},
        // An argument's own marks are not filled by the next argument.
        {"?-?", {Variant("?"), Variant("z")}, "?-z"},
        {"[?][?]", {Variant::missing(), Variant("b")}, "[?][b]"},
        {"[?]", {Variant::null()}, "[]"},
        {"[?]", {Variant()}, "[]"},
        {"[?]", {dec("-1.5")}, "[-1.5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(mCommon::FillPlaceholders(QString::fromUtf8(c.tmpl), c.args),
                  QString::fromUtf8(c.result));
    }
}

TEST(Common, DefaultIfBlankAndEscapeQuotes) {
    // Without a second argument the default itself is an empty Variant, so Null and "" both come
    // back as Empty.
    EXPECT_TRUE(mCommon::DefaultIfBlank(Variant()).isEmpty());
    EXPECT_TRUE(mCommon::DefaultIfBlank(Variant::null()).isEmpty());
    EXPECT_TRUE(mCommon::DefaultIfBlank(Variant("")).isEmpty());
    EXPECT_TRUE(mCommon::DefaultIfBlank(Variant(""), Variant("d")).sameAs(Variant("d")));
    EXPECT_TRUE(
        mCommon::DefaultIfBlank(Variant::null(), Variant(int32_t(7))).sameAs(Variant(int32_t(7))));
    // Blank means Empty, Null or a zero-length text. A space, the number 0 and False are real
    // values and must not be replaced by the default.
    EXPECT_TRUE(mCommon::DefaultIfBlank(Variant(" "), Variant("d")).sameAs(Variant(" ")));
    EXPECT_TRUE(
        mCommon::DefaultIfBlank(Variant(int32_t(0)), Variant("d")).sameAs(Variant(int32_t(0))));
    EXPECT_TRUE(mCommon::DefaultIfBlank(Variant(false), Variant("d")).sameAs(Variant(false)));

    EXPECT_EQ(mCommon::EscapeQuotes(u"O'Brien"), QStringLiteral("O''Brien"));
    // Each quote is doubled on its own, so a pair that already looks escaped becomes four.
    // Escaping twice therefore changes the value.
    EXPECT_EQ(mCommon::EscapeQuotes(u"''"), QStringLiteral("''''"));
    EXPECT_EQ(mCommon::EscapeQuotes(u"\"x\""), QStringLiteral("\"x\""));
    EXPECT_EQ(mCommon::EscapeQuotes(u""), QString());
}

}  // namespace
