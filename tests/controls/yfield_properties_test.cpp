// The field's public surface on a real host: defaults of a new field, notifications, the type
// setting the format, Enabled and Locked with the saved tab stop, the font, the inner box's
// place, refused writes, and the saved settings with their keys, order and defaults.
#include <gtest/gtest.h>

#include <vector>

#include "automation/conversions.h"
#include "automation/error.h"
#include "controls_test_support.h"
#include "ui/colors.h"
#include "ui/font.h"
#include "ui/surface.h"

using namespace yflControls;
using automation::ObjectRef;
using automation::Variant;

namespace {

// Checks a field control from two sides: by property name through its extender, as scripts reach
// it, and through its own methods and inner text box. A write on one side is confirmed on the
// other, with a ChangeLog recording the notifications in between. Settings travel from
// saveSettings into a PropertyBag, through its text form, and back in when addField is given a
// bag. GoogleTest builds a new fixture for each test, so names such as txtA can be reused and no
// state carries over.
class FieldProperties : public ::testing::Test {
protected:
    controlstest::Document doc;
    ui::ScopedDialogs dialogs;
};

// The parse result is dereferenced unchecked, so pass only literals that are valid decimals.
Variant dec(const char* text) {
    return Variant(*automation::Decimal::parse(QString::fromUtf8(text)));
}

// Gives 0 when f succeeds, so an expected error number also fails the test when a write is wrongly
// accepted. Exceptions of other types pass through.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::Error& e) {
        return e.number();
    }
    return 0;
}

TEST_F(FieldProperties, NewFieldDefaultsAsScriptsReadThem) {
    doc.addField("txtA");
    // The reference outlives the handle returned by extender(), so it relies on the document
    // keeping the extender alive for the whole test.
    automation::Object& o = *doc.extender("txtA");
    // BackStyle, BorderStyle, Appearance and ScrollBars are expected as 16-bit integers, the other
    // numbers as 32-bit. The failure message names the type that was read, which tells a wrong
    // width from a wrong value.
    const int16_t one = 1, zero = 0;
    struct Case {
        const char* name;
        Variant expected;
    };
    const std::vector<Case> cases = {
        {"ForeColor", int32_t(ui::syscolor::WindowText)},
        {"Enabled", true},
        {"Caption", ""},
        {"ColumnName", "0"},
        {"FieldType", int32_t(0)},
        {"Value", ""},
        {"IMEMode", int32_t(0)},
        {"Text", ""},
        {"BackColor", int32_t(ui::syscolor::WindowBackground)},
        {"BackStyle", one},
        {"BorderStyle", one},
        {"IsNotNull", false},
        {"KeyNo", int32_t(0)},
        {"Modified", false},
        {"Size", int32_t(0)},
        {"Precision", int32_t(0)},
        {"FieldFormat", "@"},
        {"Alignment", int32_t(0)},
        {"Appearance", one},
        {"CausesValidation", true},
        {"Locked", false},
        {"SelLength", int32_t(0)},
        {"SelStart", int32_t(0)},
        {"SelText", ""},
        {"WhatsThisHelpID", int32_t(0)},
        {"PressENTER", int32_t(1)},
        {"IsHilight", true},
        {"Controled", true},
        {"PasswordChar", ""},
        {"DateBlank", "@"},
        {"MultiLine", false},
        {"ScrollBars", zero},
        {"SyncFieldValue", true},
        {"ToolTipText", ""},
        {"Table", Variant::nothing()},
        {"Field", Variant::nothing()},
        {"Occurence", Variant::nothing()},
        // No Size and Precision: the derived bounds are no numbers.
        {"MaxValue", "."},
        {"MinValue", "-."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Variant v = o.get(QString::fromLatin1(c.name));
        EXPECT_TRUE(v.sameAs(c.expected)) << automation::typeName(v).toStdString();
    }
    auto font = std::dynamic_pointer_cast<ui::Font>(o.get(u"Font").objectValue());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_DOUBLE_EQ(font->size(), 9.75);
    EXPECT_EQ(font->charset(), 128);
}

TEST_F(FieldProperties, EveryWriteNotifiesUnderItsOwnName) {
    auto f = doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    controlstest::ChangeLog log(*f);
    // A font serves here as an arbitrary object: Table, Field and Occurence accept it although it
    // is neither a table nor a field.
    ObjectRef other = ui::Font::create("x", 9);
    struct Case {
        const char* name;
        Variant value;
    };
    // The rows share one field, and each write meets the state the rows above left, which is why
    // Enabled is switched back on at once. FieldType is not listed because a known type also
    // notifies FieldFormat; it has its own test.
    const std::vector<Case> lets = {
        {"ForeColor", int32_t(0xFF)},
        {"Enabled", false},
        {"Enabled", true},
        {"Caption", "c"},
        {"ColumnName", "col"},
        {"Value", "v"},
        {"IMEMode", int32_t(4)},
        {"BackColor", int32_t(0xFF00)},
        {"BackStyle", int32_t(0)},
        {"BorderStyle", int32_t(0)},
        {"IsNotNull", true},
        {"KeyNo", int32_t(3)},
        {"Modified", true},
        {"Size", int32_t(10)},
        {"Precision", int32_t(2)},
        {"SQL", "x = ?"},
        {"FieldFormat", "0.00"},
        {"Alignment", int32_t(1)},
        {"Appearance", int32_t(0)},
        {"CausesValidation", false},
        {"SelStart", int32_t(1)},
        {"SelLength", int32_t(0)},
        {"SelText", "z"},
        {"WhatsThisHelpID", int32_t(7)},
        {"PressENTER", int32_t(0)},
        {"IsHilight", false},
        {"Controled", false},
        {"PasswordChar", "*"},
        {"DateBlank", "x"},
        {"MultiLine", true},
        {"SyncFieldValue", false},
        {"ToolTipText", "tip"},
        {"MaxValue", "10"},
        {"MinValue", "-10"},
        {"Locked", true},
    };
    for (const Case& c : lets) {
        SCOPED_TRACE(c.name);
        log.names.clear();
        o.let(QString::fromLatin1(c.name), c.value);
        // Comparing the whole list catches extra names as well as a missing one. Disabling, for
        // example, also changes Locked and BackColor, yet only Enabled may be reported.
        EXPECT_EQ(log.names, QStringList{QString::fromLatin1(c.name)});
    }
    // Object properties are written with set, the counterpart of let for plain values.
    for (const char* name : {"Font", "Table", "Field", "Occurence"}) {
        SCOPED_TRACE(name);
        log.names.clear();
        o.set(QString::fromLatin1(name),
              name == std::string("Font") ? ui::Font::create("y", 10) : other);
        EXPECT_EQ(log.names, QStringList{QString::fromLatin1(name)});
    }
    EXPECT_EQ(f->Table(), other);
    EXPECT_EQ(f->Occurence(), other);
    EXPECT_EQ(f->Field(), other);
}

TEST_F(FieldProperties, NewSettingsClearTheTextsAndKeepTheHostObjects) {
    auto f = doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    ObjectRef other = ui::Font::create("x", 9);
    o.let(u"Caption", "金額");
    o.let(u"SQL", "amount = ?");
    o.let(u"DateBlank", "x");
    o.let(u"MaxValue", "100");
    o.let(u"MinValue", "-5");
    o.set(u"Table", other);
    o.set(u"Occurence", other);
    // SQL does not read back as stored: the ? is gone, and with no value in the field nothing
    // stands in its place. Checking this first proves that a template was there to be cleared.
    ASSERT_EQ(f->SQL(), QStringLiteral("amount = "));

    f->InitProperties();
    EXPECT_EQ(f->Caption(), QString());
    EXPECT_EQ(f->SQL(), QStringLiteral(" '' ")) << "no template left";
    EXPECT_EQ(f->Table(), other);
    EXPECT_EQ(f->Occurence(), other);
    // A value equal to its default leaves no key in the bag, so the missing keys show that these
    // texts are back at their defaults.
    const QStringList keys = doc.container->saveSettings(u"txtA").keys();
    for (const char* name : {"Caption", "SQL", "DateBlank", "MaxValue", "MinValue"})
        EXPECT_FALSE(keys.contains(QString::fromLatin1(name))) << name;

    // A blank written over a stored text is blank again; so is Nothing over an object.
    o.let(u"Caption", "c");
    o.let(u"Caption", "");
    EXPECT_EQ(f->Caption(), QString());
    o.set(u"Table", Variant::nothing());
    EXPECT_FALSE(f->Table());
    // Clearing Table must not touch the other reference, although both held the same object.
    EXPECT_EQ(f->Occurence(), other);
}

TEST_F(FieldProperties, FieldTypeSetsTheFormatOfKnownTypesOnly) {
    auto f = doc.addField("txtA");
    controlstest::ChangeLog log(*f);
    struct Case {
        int32_t type;
        const char* format;
    };
    // Types 0, 1 and 5 empty the format. For 0 this differs from a new field, which has type 0 but
    // the format @.
    for (const Case& c : std::vector<Case>{
             {3, "yyyy/mm/dd"}, {4, "hh:nn:ss"}, {2, "@"}, {1, ""}, {0, ""}, {5, ""}}) {
        SCOPED_TRACE(c.type);
        // The marker makes a format left unwritten visible, which matters most for the rows that
        // expect an empty one. Its own notification is cleared from the log before the type is
        // written.
        f->SetFieldFormat("keep");
        log.names.clear();
        doc.extender("txtA")->let(u"FieldType", c.type);
        EXPECT_EQ(f->FieldFormat(), QString::fromUtf8(c.format));
        EXPECT_EQ(log.names, (QStringList{"FieldType", "FieldFormat"}));
    }
    f->SetFieldFormat("keep");
    log.names.clear();
    // An unknown type is stored all the same, but the format stays and only one notification is
    // sent.
    f->SetFieldType(9);
    EXPECT_EQ(f->FieldType(), 9);
    EXPECT_EQ(f->FieldFormat(), QStringLiteral("keep"));
    EXPECT_EQ(log.names, QStringList{"FieldType"});
}

TEST_F(FieldProperties, EnabledLocksGreysAndRestoresTheSavedTabStop) {
    auto f = doc.addField("txtA");
    FieldTextBox* box = f->TextBox();
    ASSERT_TRUE(box->tabStop());

    f->SetEnabled(false);
    EXPECT_FALSE(f->Enabled());
    EXPECT_TRUE(f->Locked());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->isEnabled()) << "the inner box itself is never disabled";
    EXPECT_EQ(f->BackColor(), ui::syscolor::ButtonFace);
    EXPECT_FALSE(box->tabStop());
    EXPECT_EQ(box->focusPolicy() & Qt::TabFocus, 0);

    f->SetEnabled(true);
    EXPECT_TRUE(f->Enabled());
    EXPECT_FALSE(f->Locked());
    // Enabling sets plain white; it does not bring back the colour the field had before it was
    // disabled, which for a new field is the system window background.
    EXPECT_EQ(f->BackColor(), ui::kWhite);
    EXPECT_TRUE(box->tabStop());

    // The tab stop comes back as the box had it, off included.
    box->setTabStop(false);
    f->SetEnabled(false);
    f->SetEnabled(true);
    EXPECT_FALSE(box->tabStop());

    // Disabling twice remembers the tab stop that the first time turned off.
    box->setTabStop(true);
    // The first call saves the tab stop as on and turns it off; the second saves that off state
    // over it. Enabling then restores off.
    f->SetEnabled(false);
    f->SetEnabled(false);
    f->SetEnabled(true);
    EXPECT_FALSE(box->tabStop());

    // Locked reads as disabled, without the grey or the tab-stop change.
    box->setTabStop(true);
    f->SetBackColor(0x00FFFF);
    f->SetLocked(true);
    EXPECT_FALSE(f->Enabled());
    EXPECT_EQ(f->BackColor(), 0x00FFFF);
    EXPECT_TRUE(box->tabStop());
    // Enabling also releases a lock that came from SetLocked rather than from disabling.
    f->SetEnabled(true);
    EXPECT_FALSE(f->Locked());
}

TEST_F(FieldProperties, FontIsLiveAndOnlyAFontCanBeSet) {
    auto f = doc.addField("txtA");
    controlstest::ChangeLog log(*f);
    automation::Object& o = *doc.extender("txtA");

    // The size is written to the font object, not to the field. The inner box still follows, and
    // the field reports the change under Font, not under Size.
    automation::objectOf(o.get(u"Font")).let(u"Size", 14);
    EXPECT_DOUBLE_EQ(f->TextBox()->font().pointSizeF(), 14);
    EXPECT_EQ(log.names, QStringList{"Font"});

    auto font = ui::Font::create("ＭＳ Ｐゴシック", 11, 128);
    o.set(u"Font", ObjectRef(font));
    EXPECT_DOUBLE_EQ(f->TextBox()->font().pointSizeF(), 11);
    // The field keeps the very object it was given, so a later change to it reaches the box
    // without another set.
    font->setBold(true);
    EXPECT_TRUE(f->TextBox()->font().bold());

    // An object of the wrong class and Nothing are refused with different errors, and neither
    // refusal replaces the font set earlier.
    EXPECT_EQ(errorOf([&] { o.set(u"Font", ObjectRef(f)); }), automation::errc::TypeMismatch);
    EXPECT_EQ(errorOf([&] { o.set(u"Font", Variant::nothing()); }),
              automation::errc::InvalidPropertyValue);
    EXPECT_EQ(f->Font(), font);
}

TEST_F(FieldProperties, RefusedWritesReportTheirErrors) {
    doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    struct Case {
        const char* name;
        Variant value;
        int error;
    };
    // Style values just outside their range are invalid, while 70000 for IMEMode, too large for 16
    // bits, is an overflow. Text and ScrollBars can be read but not written, so even a plausible
    // value is not supported.
    const std::vector<Case> cases = {
        {"Alignment", int32_t(3), automation::errc::InvalidPropertyValue},
        {"Appearance", int32_t(2), automation::errc::InvalidPropertyValue},
        {"BorderStyle", int32_t(-1), automation::errc::InvalidPropertyValue},
        {"BackStyle", int32_t(2), automation::errc::InvalidPropertyValue},
        {"SelStart", int32_t(-1), automation::errc::InvalidPropertyValue},
        {"IMEMode", int32_t(70000), automation::errc::Overflow},
        {"ForeColor", "red", automation::errc::TypeMismatch},
        {"Size", "abc", automation::errc::TypeMismatch},
        {"Table", int32_t(5), automation::errc::ObjectRequired},
        {"Text", "x", automation::errc::NotSupported},
        {"ScrollBars", int32_t(1), automation::errc::NotSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { o.let(QString::fromLatin1(c.name), c.value); }), c.error);
    }
    // Any number is taken where the field only stores it.
    for (const char* name : {"FieldType", "Precision", "PressENTER", "KeyNo"}) {
        o.let(QString::fromLatin1(name), int32_t(-7));
        EXPECT_TRUE(o.get(QString::fromLatin1(name)).sameAs(Variant(int32_t(-7)))) << name;
    }
}

TEST_F(FieldProperties, InnerBoxCoversTheWholeFieldAfterEveryResize) {
    auto f = doc.addField("txtA");
    ui::ExtenderRef e = doc.extender("txtA");
    // The first size is wide and flat, the second narrow and tall, so width and height change in
    // opposite directions between the two passes.
    for (auto [w, h] : {std::pair{50.0, 8.0}, std::pair{20.0, 30.0}}) {
        e->move(10, 10, w, h);
        EXPECT_EQ(f->TextBox()->geometry(), QRect(QPoint(0, 0), f->surface()->size()));
        // Guards the comparison above, which two empty rectangles would also pass.
        EXPECT_GT(f->TextBox()->width(), 0);
    }
}

TEST_F(FieldProperties, InnerBoxSelectionAndLimits) {
    auto f = doc.addField("txtA");
    f->SetValue("abcdef");
    f->SetSelStart(1);
    f->SetSelLength(3);
    EXPECT_EQ(f->SelText(), QStringLiteral("bcd"));
    // Replacing bcd in abcdef gives a, XY and ef. The caret lands behind the inserted text, at 1 +
    // 2 = 3, with nothing selected.
    f->SetSelText("XY");
    EXPECT_EQ(f->Text(), QStringLiteral("aXYef"));
    EXPECT_EQ(f->SelStart(), 3);
    EXPECT_EQ(f->SelLength(), 0);
    // Past the end: the caret goes to the end, the selection stops there.
    f->SetSelStart(99);
    EXPECT_EQ(f->SelStart(), 5);
    // Of the five characters in aXYef only the last lies behind position 4, so a length of 99 is
    // cut to 1.
    f->SetSelStart(4);
    f->SetSelLength(99);
    EXPECT_EQ(f->SelText(), QStringLiteral("f"));

    f->SetSize(12);
    EXPECT_EQ(f->TextBox()->maxLength(), 12);
}

// ---- Saved settings ---------------------------------------------------------------------------

// The bag's text form without the selection keys, whose values depend on the text, which is
// not saved.
QString withoutSelection(const ui::PropertyBag& bag) {
    QStringList lines = bag.toText().split(u'\n');
    // The prefix covers SelLength, SelStart and SelText; no other saved key begins with it.
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("Sel")); });
    return lines.join(u'\n');
}

TEST_F(FieldProperties, SaveWritesEveryChangedKeyInOrderAndLoadKeepsThemAllButField) {
    auto f = doc.addField("txtA");
    automation::Object& o = *doc.extender("txtA");
    o.let(u"ForeColor", int32_t(0x0000FF));
    // Disabling also locks and greys the field, which is why Locked and BackColor appear among the
    // saved keys without being written here.
    o.let(u"Enabled", false);
    o.set(u"Font", ObjectRef(ui::Font::create("ＭＳ Ｐゴシック", 12, 128)));
    o.let(u"Caption", "金額");
    o.let(u"ColumnName", "AMOUNT");
    o.let(u"FieldType", int32_t(1));
    // Must follow FieldType, because writing type 1 empties the format.
    o.let(u"FieldFormat", "#,##0.00");
    o.let(u"Value", dec("12.50"));
    o.let(u"IMEMode", int32_t(2));
    o.let(u"BackStyle", int32_t(0));
    o.let(u"BorderStyle", int32_t(0));
    o.let(u"IsNotNull", true);
    o.let(u"KeyNo", int32_t(3));
    o.let(u"Size", int32_t(5));
    o.let(u"Precision", int32_t(2));
    o.let(u"SQL", "amount = ?");
    o.let(u"Alignment", int32_t(1));
    o.let(u"Appearance", int32_t(0));
    o.let(u"CausesValidation", false);
    o.let(u"SelStart", int32_t(1));
    o.let(u"SelLength", int32_t(2));
    o.let(u"WhatsThisHelpID", int32_t(42));
    o.let(u"PressENTER", int32_t(0));
    o.let(u"IsHilight", false);
    o.let(u"Controled", false);
    o.let(u"PasswordChar", "*");
    o.let(u"DateBlank", "x");
    o.let(u"MultiLine", true);
    o.let(u"SyncFieldValue", false);
    o.let(u"ToolTipText", "tip");
    o.let(u"MaxValue", "100");
    o.let(u"MinValue", "-5");
    // Both references are set only to show that they are not saved: neither key is in the list
    // below, and both read as Nothing in the loaded field.
    o.set(u"Field", ObjectRef(doc.addField("txtOther")));
    o.set(u"Table", ObjectRef(ui::Font::create("t", 9)));

    ui::PropertyBag bag = doc.container->saveSettings(u"txtA");
    // The order is part of the expectation and is the field's own saving order, not that of the
    // writes above: SelLength comes before SelStart, and FieldFormat after SQL.
    EXPECT_EQ(
        bag.keys(),
        (QStringList{
            "ForeColor",   "Enabled",        "Font",        "Caption",      "ColumnName",
            "FieldType",   "Value",          "IMEMode",     "BackColor",    "BackStyle",
            "BorderStyle", "IsNotNull",      "KeyNo",       "Size",         "Precision",
            "SQL",         "FieldFormat",    "Alignment",   "Appearance",   "CausesValidation",
            "Locked",      "SelLength",      "SelStart",    "SelText",      "WhatsThisHelpID",
            "PressENTER",  "IsHilight",      "Controled",   "PasswordChar", "DateBlank",
            "MultiLine",   "SyncFieldValue", "ToolTipText", "MaxValue",     "MinValue"}));

    // Through the text form, as settings are stored.
    ui::PropertyBag stored = ui::PropertyBag::fromText(bag.toText());
    auto g = doc.addField("txtB", &stored);
    // Saving the loaded field again and comparing both text forms covers every key at once, so a
    // setting lost or altered in loading shows up here.
    EXPECT_EQ(withoutSelection(doc.container->saveSettings(u"txtB")), withoutSelection(bag));

    EXPECT_FALSE(g->Field());
    EXPECT_FALSE(g->Table());
    EXPECT_EQ(g->FieldType(), 1);
    EXPECT_EQ(g->FieldFormat(), QStringLiteral("#,##0.00")) << "loading the type sets no format";
    Variant value = doc.extender("txtB")->get(u"Value");
    // The type is asserted before the decimal is read: the value must come back from text as a
    // Decimal, not as a string. 12.50 and 12.5 compare equal as numbers.
    ASSERT_EQ(value.type(), automation::VarType::Decimal);
    EXPECT_EQ(value.decimalValue(), *automation::Decimal::parse(u"12.5"));
    EXPECT_EQ(g->TextBox()->maxLength(), 0) << "loading Size leaves the box's maximum length";
    EXPECT_FALSE(g->Enabled());
    EXPECT_FALSE(g->TextBox()->tabStop());
    EXPECT_FALSE(g->Modified());
    EXPECT_DOUBLE_EQ(g->TextBox()->font().pointSizeF(), 12);
    // The field is disabled, so its saved tab stop is the box's design value.
    g->SetEnabled(true);
    EXPECT_TRUE(g->TextBox()->tabStop());
}

TEST_F(FieldProperties, LoadedEnabledDecidesTheBackgroundAndTheTextFollowsTheMode) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        ui::PropertyBag bag;
        // The third argument is the property's default. The stored green differs from it but is
        // still overruled: loading ends with white for an enabled field and the button colour for
        // a disabled one.
        bag.WriteProperty("BackColor", int32_t(0x00FF00), int32_t(ui::syscolor::WindowBackground));
        bag.WriteProperty("Locked", !enabled, false);
        bag.WriteProperty("Enabled", enabled, true);
        // Both passes add to the same document, so each field gets its own name.
        auto f = doc.addField(enabled ? "txtOn" : "txtOff", &bag);
        EXPECT_EQ(f->BackColor(), enabled ? ui::kWhite : ui::syscolor::ButtonFace);
        EXPECT_EQ(f->Locked(), !enabled);
        EXPECT_EQ(f->Text(), QString()) << "a running program starts blank";
    }
    // Settings hold no host objects: anything stored for a reference loads as Nothing.
    ui::PropertyBag junk;
    junk.WriteProperty("Table", "junk", Variant::nothing());
    EXPECT_FALSE(doc.addField("txtJunk", &junk)->Table());

    // The mode is switched before the field is added, because the text is settled during loading:
    // a field being designed shows its own name, where a running one starts blank.
    doc.container->setUserMode(false);
    ui::PropertyBag empty;
    auto d = doc.addField("txtDesign", &empty);
    EXPECT_EQ(d->Text(), QStringLiteral("txtDesign"));
    EXPECT_FALSE(d->Modified()) << "loading settings is no edit";
}

TEST_F(FieldProperties, ANewFieldSavesOnlyItsBoxFontWhichIsNotTheContainers) {
    doc.addField("txtA");
    // Everything else equals its default and is left out. The selection keys are absent too, since
    // a blank field has nothing selected.
    EXPECT_EQ(doc.container->saveSettings(u"txtA").keys(), QStringList{"Font"});
}

}  // namespace
