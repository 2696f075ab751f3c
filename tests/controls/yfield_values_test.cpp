// The field's value rules on a real field: the check with its messages through the scripted
// dialogs, Value read and write with their events and the mirror to Field, the derived bounds
// and the date mask as the field stores them, and SQL.
#include <gtest/gtest.h>

#include <vector>

#include "automation/datetime.h"
#include "automation/error.h"
#include "controls_test_support.h"

using namespace yflControls;
using automation::ObjectRef;
using automation::Variant;
using automation::VarType;
using Kind = ui::ScriptedDialogs::Kind;

namespace {

// Each test puts fields on the fixture's document and drives them through their own setters or
// through the extender object, the way a script would. It then compares the stored value, the
// shown text, the raised events and the dialog calls. Value and text are separate states: a value
// write updates both, typing changes the text first, and CheckFieldValue carries the text over
// into the value. An answer for a message box has to be queued before the call that shows the box.
class FieldValues : public ::testing::Test {
protected:
    controlstest::Document doc;
    ui::ScopedDialogs dialogs;
};

// The parse result is dereferenced unchecked, so the text has to be a valid number.
Variant dec(const char* text) {
    return Variant(*automation::Decimal::parse(QString::fromUtf8(text)));
}

// One row of the check table. The upper bound comes before the lower one, and a refused row leaves
// the last two members at their defaults because they are read only for accepted rows.
struct CheckCase {
    int32_t type;
    int32_t size, precision;
    const char *maxValue, *minValue;
    const char* text;
    bool accepted;
    const char* message;  // nullptr: none
    // Accepted: the value's subtype and the text shown afterwards.
    VarType valueType = VarType::Empty;
    const char* shown = "";
};

TEST_F(FieldValues, CheckStoresOrRefusesAndShowsItsMessageWithTheCaptionAsTitle) {
    // Size 5 with Precision 2 leaves three digits before the point and two after it, hence 999.99
    // on both sides. The message names the lower bound first.
    const char* range = "-999.99～999.99の範囲の値を入力してください。";
    const char* number = "正しい数値を入力してください。";
    const char* date = "正しい日付を入力してください。";
    // A bound that is a number is used as given and any other text is derived: maximum "100"
    // stays, minimum "abc" becomes -999.99, so -1000 is refused. With Precision 0 the derived
    // bounds keep their decimal point, which is why that message reads "-999.～999.". An accepted
    // text is shown again in its normal form, as "0012.50" turns into "12.5" and "9:05" into
    // "09:05:00".
    const std::vector<CheckCase> cases = {
        {eftNumeric, 5, 2, "", "", "1000", false, range},
        {eftNumeric, 5, 2, "", "", "-999.99", true, nullptr, VarType::Decimal, "-999.99"},
        {eftNumeric, 5, 2, "", "", "0012.50", true, nullptr, VarType::Decimal, "12.5"},
        {eftNumeric, 5, 2, "", "", "12a", false, number},
        {eftNumeric, 5, 2, "", "", "1.2.3", false, number},
        {eftNumeric, 3, 0, "", "", "1000", false, "-999.～999.の範囲の値を入力してください。"},
        {eftNumeric, 3, 0, "", "", "-999", true, nullptr, VarType::Decimal, "-999"},
        // No Size and Precision: nothing limits the number.
        {eftNumeric, 0, 0, "", "", "123456789012", true, nullptr, VarType::Decimal, "123456789012"},
        {eftNumeric, 5, 2, "100", "abc", "-1000", false,
         "-999.99～100の範囲の値を入力してください。"},
        {eftChar, 4, 0, "", "", "O'Brien", true, nullptr, VarType::String, "O'Brien"},
        {eftDate, 0, 0, "", "", "____/__/__", true, nullptr, VarType::Empty, ""},
        {eftDate, 0, 0, "", "", "2004/6/3", true, nullptr, VarType::Date, "2004/06/03"},
        {eftDate, 0, 0, "", "", "2004/02/30", false, date},
        {eftDate, 0, 0, "", "", "2004/06/3_", false, date},
        {eftTime, 0, 0, "", "", "9:05", true, nullptr, VarType::Date, "09:05:00"},
        {eftTime, 0, 0, "", "", "25:00:00", false, "正しい時間を入力してください。"},
        // A binary field takes any text and leaves its value alone.
        {eftBinary, 0, 0, "", "", "anything", true, nullptr, VarType::String, "anything"},
        // An empty text is no value for every type; IsNotNull is not enforced.
        {eftNumeric, 5, 2, "", "", "", true, nullptr, VarType::Empty, ""},
        {eftUnknown, 0, 0, "", "", "", true, nullptr, VarType::Empty, ""},
        {eftBinary, 0, 0, "", "", "", true, nullptr, VarType::Empty, ""},
    };
    int n = 0;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " text " << c.text);
        // A new field for each row, named txt1, txt2 and so on, keeps derived bounds and values
        // from carrying over to the next row.
        auto f = doc.addField(QStringLiteral("txt%1").arg(++n));
        f->SetCaption(QStringLiteral("金額"));
        f->SetFieldType(c.type);
        f->SetSize(c.size);
        f->SetPrecision(c.precision);
        f->SetMaxValue(QString::fromUtf8(c.maxValue));
        f->SetMinValue(QString::fromUtf8(c.minValue));
        f->SetIsNotNull(true);
        // A known old value lets a refusal prove that nothing was stored. It has to be written
        // before the text, because a value write also replaces the text shown.
        f->SetValue("before");
        f->TextBox()->setText(QString::fromUtf8(c.text));
        // The recorded calls add up over all rows, so a row compares against the count just before
        // its own check.
        const size_t shownBefore = dialogs->calls().size();
        if (c.message) dialogs->answerMessageBox();

        EXPECT_EQ(f->CheckFieldValue(), c.accepted);
        if (c.message) {
            ASSERT_EQ(dialogs->calls().size(), shownBefore + 1);
            const ui::ScriptedDialogs::Call& call = dialogs->calls().back();
            EXPECT_EQ(call.kind, Kind::MessageBox);
            EXPECT_EQ(call.text, QString::fromUtf8(c.message));
            EXPECT_EQ(call.title, QStringLiteral("金額"));
            EXPECT_EQ(call.icon, ui::msgbox::NoIcon);
            EXPECT_EQ(call.buttons, ui::msgbox::OKOnly);
        } else {
            EXPECT_EQ(dialogs->calls().size(), shownBefore);
        }
        if (c.accepted) {
            // For the binary row with "anything" the String subtype is that of "before", since the
            // check leaves that value in place; only the text is the new one.
            EXPECT_EQ(f->Value().type(), c.valueType);
            EXPECT_EQ(f->Text(), QString::fromUtf8(c.shown));
        } else {
            EXPECT_TRUE(f->Value().sameAs(Variant("before"))) << "a refused text leaves the value";
            EXPECT_EQ(f->Text(), QString::fromUtf8(c.text)) << "and the text";
        }
    }
    EXPECT_TRUE(dialogs->failures().isEmpty());
}

// Here a message does not mean refusal: the check returns true, yet the typed text is not stored
// and the value stays "kept". The type is never set in this test, which is what brings up the
// message.
TEST_F(FieldValues, CheckOfAnUntypedFieldNamesItWithTheStopIconAndAccepts) {
    auto f = doc.addField("txtName");
    f->SetCaption(QStringLiteral("氏名"));
    f->SetValue("kept");
    f->TextBox()->setText("typed");
    dialogs->answerMessageBox();
    EXPECT_TRUE(f->CheckFieldValue());
    ASSERT_EQ(dialogs->calls().size(), 1u);
    EXPECT_EQ(dialogs->calls()[0].text, QStringLiteral("txtName:氏名の型を指定してください。"));
    EXPECT_EQ(dialogs->calls()[0].title, QStringLiteral("氏名"));
    EXPECT_EQ(dialogs->calls()[0].icon, ui::msgbox::Critical);
    EXPECT_TRUE(f->Value().sameAs(Variant("kept")));
}

// Only the bound that is no number is replaced, and the replacement is written back to the
// property, so later reads see -999.99 instead of "abc".
TEST_F(FieldValues, CheckDerivesAndStoresTheBoundThatIsNoNumber) {
    auto f = doc.addField("txtA");
    f->SetFieldType(eftNumeric);
    f->SetSize(5);
    f->SetPrecision(2);
    f->SetMaxValue("100");
    f->SetMinValue("abc");
    f->TextBox()->setText("50");
    EXPECT_TRUE(f->CheckFieldValue());
    EXPECT_EQ(doc.extender("txtA")->get(u"MinValue").stringValue(), QStringLiteral("-999.99"));
    EXPECT_EQ(f->MaxValue(), QStringLiteral("100"));
    // Derived once, the bound stays when Size changes, until it is cleared.
    f->SetSize(7);
    EXPECT_EQ(f->MinValue(), QStringLiteral("-999.99"));
    f->SetMinValue("");
    // No check runs in between, so reading an empty bound is enough to derive it. Size 7 with
    // Precision 2 leaves five digits before the point, giving 99999.99.
    EXPECT_EQ(f->MinValue(), QStringLiteral("-99999.99"));
}

// Storing a checked text takes the same path as a script's write to Value: EncodeValue, then the
// new text with Change, then the mirror to the bound field.
TEST_F(FieldValues, CheckedValueGoesThroughTheFullValueWrite) {
    auto f = doc.addField("txtA");
    auto bound = doc.addField("txtBound");
    f->SetFieldType(eftNumeric);
    f->SetField(bound);
    controlstest::EventLog log(*f);
    f->TextBox()->setText("0012.50");
    EXPECT_TRUE(f->Modified());
    // Typing marks the field modified and may log events of its own, so the log is emptied to hold
    // only what the check raises.
    log.events.clear();
    EXPECT_TRUE(f->CheckFieldValue());
    // Change comes because the text really differs, "0012.50" before and "12.5" after. EncodeValue
    // already receives the number, not the typed text.
    EXPECT_EQ(log.events, (QStringList{"EncodeValue(12.5)", "Change"}));
    EXPECT_EQ(f->Text(), QStringLiteral("12.5"));
    EXPECT_TRUE(f->Modified()) << "the check leaves Modified to its caller";
    EXPECT_EQ(bound->Value().type(), VarType::Decimal);
}

TEST_F(FieldValues, ValueWriteRaisesEncodeValueAndChangeButKeepsModified) {
    auto f = doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    f->SetFieldType(eftNumeric);
    controlstest::EventLog log(*f);
    // Assigning to args[0] hands the replacement back to the field. Only "raw" is replaced, so the
    // numbers written in the loop pass through untouched.
    f->connectEvents([](const QString& event, automation::Args args) {
        if (event == QLatin1String("EncodeValue") && args[0].sameAs(Variant("raw")))
            args[0] = Variant("cooked");
    });

    // Both starting states are tried because a write that set or cleared Modified would go
    // unnoticed in one of them. The text goes from empty to "12.5" to "7", so each pass also
    // raises Change.
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        f->SetModified(modified);
        log.events.clear();
        o.let(u"Value", dec(modified ? "7" : "0012.50"));
        EXPECT_EQ(log.events,
                  (QStringList{modified ? "EncodeValue(7)" : "EncodeValue(12.5)", "Change"}));
        EXPECT_EQ(f->Modified(), modified);
    }
    EXPECT_EQ(o.get(u"Text").stringValue(), QStringLiteral("7"));

    // The handler's replacement is what is stored and shown.
    o.let(u"Value", "raw");
    // The field is numeric and still keeps "cooked": a write to Value is not held to the field
    // type, unlike the check.
    EXPECT_TRUE(o.get(u"Value").sameAs(Variant("cooked")));
    EXPECT_EQ(o.get(u"Text").stringValue(), QStringLiteral("cooked"));

    // The same text again is no change; a disabled field raises no Change.
    log.events.clear();
    o.let(u"Value", "cooked");
    EXPECT_EQ(log.events, QStringList{"EncodeValue(cooked)"});
    f->SetEnabled(false);
    log.events.clear();
    o.let(u"Value", "other");
    // EncodeValue still comes for a disabled field, and the new text is still shown; only Change
    // is left out.
    EXPECT_EQ(log.events, QStringList{"EncodeValue(other)"});
    EXPECT_EQ(f->Text(), QStringLiteral("other"));
}

TEST_F(FieldValues, NoValueShowsAsAnEmptyText) {
    auto f = doc.addField("txtA");
    f->SetFieldType(eftDate);
    // Null and Empty look the same on screen but stay distinct in Value, so code that reads the
    // value can still tell them apart.
    for (const Variant& none : {Variant::null(), Variant()}) {
        // Day number 38168 is 2004/06/30. It is written again on each pass so that there is a text
        // to be cleared.
        f->SetValue(automation::Variant::date(38168));
        EXPECT_EQ(f->Text(), QStringLiteral("2004/06/30"));
        f->SetValue(none);
        EXPECT_EQ(f->Text(), QString());
        EXPECT_EQ(f->Value().type(), none.type());
    }
    EXPECT_EQ(f->SQL(), QStringLiteral("NULL"));
}

TEST_F(FieldValues, DecodeValueHandlerChangesTheStoredValue) {
    auto f = doc.addField("txtA");
    int reads = 0;
    f->connectEvents([&reads](const QString& event, automation::Args args) {
        if (event != QLatin1String("DecodeValue")) return;
        // Only the first read is replaced. The next two still return 5, which shows that the
        // handler's value was stored and not just returned.
        if (++reads == 1) args[0] = Variant(int32_t(5));
    });
    f->SetValue("x");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(doc.extender("txtA")->get(u"Value").sameAs(Variant(int32_t(5))));
    // Exactly one event for each of the three reads; writing the value beforehand raises none.
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(f->Text(), QStringLiteral("x")) << "reading does not redisplay";
}

TEST_F(FieldValues, ValueMirrorsToAndFromTheBoundFieldAndNeverFailsVisibly) {
    auto a = doc.addField("txtA");
    auto b = doc.addField("txtB");
    a->SetField(b);
    a->SetValue("to b");
    EXPECT_TRUE(b->Value().sameAs(Variant("to b")));
    // The write goes to b alone, so a can only return it by asking its bound field when its own
    // Value is read.
    b->SetValue("from b");
    EXPECT_TRUE(a->Value().sameAs(Variant("from b")));

    a->SetSyncFieldValue(false);
    a->SetValue("mine");
    EXPECT_TRUE(b->Value().sameAs(Variant("from b")));
    a->SetSyncFieldValue(true);

    // An object without a Value, and one whose Value fails: the field keeps its own value.
    a->SetField(ui::Font::create("f", 9));
    // A Font has no Value to write to or read from, and neither the write nor the read raises an
    // error to the caller.
    a->SetValue("kept");
    EXPECT_TRUE(a->Value().sameAs(Variant("kept")));
    b->connectEvents([](const QString& event, automation::Args) {
        if (event == QLatin1String("DecodeValue"))
            throw automation::Error(automation::errc::Overflow);
    });
    a->SetField(b);
    // Reading b now throws Overflow from its handler; a swallows that and falls back to its own
    // value.
    EXPECT_TRUE(a->Value().sameAs(Variant("kept")));

    // Two fields bound to each other settle on the value written.
    auto c = doc.addField("txtC");
    auto d = doc.addField("txtD");
    c->SetField(d);
    d->SetField(c);
    // The write reaches d, which is bound back to c, so the mirroring has to end by itself instead
    // of going round forever.
    c->SetValue("both");
    EXPECT_TRUE(c->Value().sameAs(Variant("both")));
    EXPECT_TRUE(d->Value().sameAs(Variant("both")));
}

TEST_F(FieldValues, DateBlankAlwaysReadsAsTheMaskOfTheFormat) {
    auto f = doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    o.let(u"FieldType", int32_t(eftDate));
    o.let(u"DateBlank", "anything");
    // What was written is ignored. The mask comes from the date format yyyy/mm/dd, with each
    // letter turned into an underscore and the slashes kept; the letters of hh:nn:ss below are
    // left as they are.
    EXPECT_EQ(o.get(u"DateBlank").stringValue(), QStringLiteral("____/__/__"));
    o.let(u"FieldFormat", "hh:nn:ss");
    EXPECT_EQ(o.get(u"DateBlank").stringValue(), QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(f->FieldFormat(), QStringLiteral("hh:nn:ss"));
}

TEST_F(FieldValues, SqlByTypeOrThroughTheTemplate) {
    auto f = doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    int decodes = 0;
    f->connectEvents([&decodes](const QString& event, automation::Args) {
        if (event == QLatin1String("DecodeValue")) ++decodes;
    });
    struct Case {
        int32_t type;
        Variant value;
        const char* sqlTemplate;
        const char* sql;
    };
    // Without a template the literal gets its own quotes and a space on either side. With one,
    // only the first "?" is replaced and the quotes come from the template, but the apostrophe in
    // O'Brien is doubled in both cases. An Empty or Null value gives NULL, and a binary field
    // gives an empty text.
    const std::vector<Case> cases = {
        {eftChar, Variant("O'Brien"), "", " 'O''Brien' "},
        {eftChar, Variant("O'Brien"), "name = '?' and id = ?", "name = 'O''Brien' and id = ?"},
        {eftNumeric, Variant(), "", "NULL"},
        {eftNumeric, dec("-999.99"), "", "-999.99"},
        {eftDate, Variant::date(*automation::dateTimeFromParts(2004, 6, 30, 14, 5, 9)), "",
         " to_date('20040630140509','yyyymmddhh24miss') "},
        {eftBinary, Variant("bytes"), "", ""},
        {eftTime, Variant::null(), "", "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        o.let(u"FieldType", c.type);
        // Writing SQL sets the template, while reading it returns the finished text. An empty
        // template is written too, so that the one from an earlier row does not stay in force.
        o.let(u"SQL", c.sqlTemplate);
        o.let(u"Value", c.value);
        // Reset right before the read, so that only DecodeValue events raised by SQL itself are
        // counted.
        decodes = 0;
        EXPECT_EQ(o.get(u"SQL").stringValue(), QString::fromUtf8(c.sql));
        EXPECT_EQ(decodes, 1) << "one Value read";
    }
}

}  // namespace
