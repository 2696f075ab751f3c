// Building the live controls from the layout: names, places, fonts, the properties of each
// kind, lines by their end points, scripts added in order, and the failures of Add.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>

#include "automation/conversions.h"
#include "ctrl_extender.h"
#include "ctrl_extenders.h"
#include "engine_test_support.h"
#include "model/ycollections.h"
#include "model/ycontrol.h"
#include "model/yparser.h"
#include "model/yproperty.h"
#include "ui/line_shape.h"

using namespace enginetest;
using automation::Variant;

namespace {

// Returns the live control as a plain automation object, for properties read by name. The result
// is dereferenced unchecked, so the name must exist, and the reference is good only while the
// document in s keeps the control.
automation::Object& control(Shown& s, const QString& name) {
    return *s.doc().controls()->item(name);
}

// Returns the layout's own model of a control, not the live one that control() gives. It is
// fetched from the parser's Controls the way a script would, through Item with a key. The cast is
// unchecked and relies on that collection holding yControl objects. The local Variant ends with
// the function, so the reference depends on the parser keeping the object.
yflparser::yControl& layoutControl(Shown& s, const QString& key) {
    Variant c = s.doc().parser()->Controls()->get(u"Item", {Variant(key)});
    return static_cast<yflparser::yControl&>(automation::objectOf(c));
}

}  // namespace

TEST(Materialisation, LabelIsNamedWithItsOccurrenceAndStyledAsALabel) {
    Shown s(layout(label(QStringLiteral("lbl"), 1, QStringLiteral("氏名"))));
    ASSERT_TRUE(s.started);
    // The live name is the layout name and the occurrence joined by an underscore, so lbl with
    // occurrence 1 becomes lbl_1.
    auto ext = s.doc().controls()->find(u"lbl_1");
    ASSERT_TRUE(ext);
    auto& lbl = *ext;
    EXPECT_EQ(lbl.get(u"Caption").stringValue(), QStringLiteral("氏名"));
    automation::Object& font = automation::objectOf(lbl.get(u"Font"));
    EXPECT_EQ(automation::toText(font.get(u"Name")), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(automation::toDouble(font.get(u"Size")), 14);
    EXPECT_EQ(automation::toLong(lbl.get(u"Appearance")), 0);
    EXPECT_EQ(automation::toLong(lbl.get(u"BorderStyle")), 0);
    EXPECT_EQ(automation::toLong(lbl.get(u"ControlType")), 1);
    // The call above passes no position, so these four numbers come from the label helper. A
    // change to its defaults has to be matched here.
    EXPECT_DOUBLE_EQ(ext->top(), 10);
    EXPECT_DOUBLE_EQ(ext->left(), 10);
    EXPECT_DOUBLE_EQ(ext->width(), 25);
    EXPECT_DOUBLE_EQ(ext->height(), 6);
    EXPECT_TRUE(ext->visible());
    EXPECT_EQ(s.eval(QStringLiteral("lbl_1.Caption")).stringValue(), QStringLiteral("氏名"));
    EXPECT_EQ(s.doc().ctrlExtenders()->Count(), 1);
    // The model's Entity must be the same object as the live control, not a copy. The cast brings
    // both sides to pointers to the base Object so that they can be compared.
    EXPECT_EQ(layoutControl(s, QStringLiteral("lbl_1")).Entity(),
              std::static_pointer_cast<automation::Object>(ext));
}

TEST(Materialisation, CommandButtonKeepsTheLayoutNameAndATenPointFont) {
    Shown s(layout(button(QStringLiteral("btnSave"), 1, QStringLiteral("保存"))));
    ASSERT_TRUE(s.started);
    // Unlike labels and text boxes, a button takes no occurrence suffix. Occurrence 1 still gives
    // btnSave, and btnSave_1 must not exist.
    EXPECT_FALSE(s.doc().controls()->find(u"btnSave_1"));
    auto& btn = control(s, QStringLiteral("btnSave"));
    EXPECT_EQ(btn.get(u"Caption").stringValue(), QStringLiteral("保存"));
    EXPECT_EQ(automation::toDouble(automation::objectOf(btn.get(u"Font")).get(u"Size")), 10);
    EXPECT_TRUE(s.eval(QStringLiteral("IsObject(btnSave)")).boolValue());
}

// Each control shows the layout's font on its own widget, and a script that changes one
// control's font later changes that control only, though the page's controls began alike.
TEST(Materialisation, LayoutFontsReachEachWidgetAndStayEachControlsOwn) {
    // The script only defines a Sub, so loading the layout changes no font. The changes wait until
    // Restyle is run, which leaves room to check the starting state first.
    const QString change =
        script(QStringLiteral("change"), QStringLiteral("Sub Restyle()\n"
                                                        "  lbl_1.Font.Bold = True\n"
                                                        "  t_1.Font.Size = 20\n"
                                                        "  btnGo.Font.Name = \"ＭＳ 明朝\"\n"
                                                        "End Sub"));
    Shown s(layout(label(QStringLiteral("lbl"), 1, QStringLiteral("a"), change) +
                   label(QStringLiteral("lbl"), 2, QStringLiteral("b")) +
                   textbox(QStringLiteral("t"), 1,
                           QStringLiteral("<fieldtype>text</fieldtype><size>10</size>")) +
                   textbox(QStringLiteral("t"), 2,
                           QStringLiteral("<fieldtype>text</fieldtype><size>10</size>")) +
                   button(QStringLiteral("btnGo"), 1, QStringLiteral("実行")) +
                   button(QStringLiteral("btnStop"), 1, QStringLiteral("中止"))));
    ASSERT_TRUE(s.started);
    // Reads the font from the widget itself, not from the control's Font property, so a font that
    // was stored but never applied would be noticed. A missing control is reported and yields a
    // default font, which lets the rest of the table still be checked.
    auto shown = [&](const char16_t* name) {
        auto ext = s.doc().controls()->find(name);
        EXPECT_TRUE(ext);
        return ext ? ext->control()->surface()->font() : QFont();
    };
    struct Expected {
        const char16_t* control;
        const char* family;
        double size;
        bool bold;
    };
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    auto check = [&](std::initializer_list<Expected> table) {
        for (const Expected& e : table) {
            SCOPED_TRACE(QString::fromUtf16(e.control).toStdString());
            const QFont f = shown(e.control);
            // QFont::family() gives the family that was asked for, so it stays ＭＳ ゴシック even when
            // another font does the drawing. QFontInfo below tells which font was really matched.
            EXPECT_EQ(f.family(), QString::fromUtf8(e.family));
            EXPECT_EQ(f.pointSizeF(), e.size);
            EXPECT_EQ(f.bold(), e.bold);
            // The family still goes through the start-up substitutions.
            if (f.family() == gothic) EXPECT_EQ(QFontInfo(f).family(), "IPAGothic");
        }
    };
    // Each kind appears twice with equal fonts, so a font shared between two controls would show
    // up after the change. The text boxes' size element of 10 is not a font size: their fonts are
    // 14 points.
    check({{u"lbl_1", "ＭＳ ゴシック", 14, false},
           {u"lbl_2", "ＭＳ ゴシック", 14, false},
           {u"t_1", "ＭＳ ゴシック", 14, false},
           {u"t_2", "ＭＳ ゴシック", 14, false},
           {u"btnGo", "ＭＳ ゴシック", 10, false},
           {u"btnStop", "ＭＳ ゴシック", 10, false}});
    s.run(QStringLiteral("Restyle"));
    // One control of each pair differs from the first table in a single attribute: lbl_1 turns
    // bold, t_1 goes from 14 to 20 points, and btnGo changes family. The second of each pair must
    // match its earlier row exactly.
    check({{u"lbl_1", "ＭＳ ゴシック", 14, true},
           {u"lbl_2", "ＭＳ ゴシック", 14, false},
           {u"t_1", "ＭＳ ゴシック", 20, false},
           {u"t_2", "ＭＳ ゴシック", 14, false},
           {u"btnGo", "ＭＳ 明朝", 10, false},
           {u"btnStop", "ＭＳ ゴシック", 10, false}});
}

// Three field types take three paths. Text sets the type, alignment and size, date sets the type
// but ignores the size, and number leaves both type and size alone. The upper-case TEXT also shows
// that letter case does not matter.
TEST(Materialisation, TextBoxPropertiesFollowTheFieldType) {
    Shown s(layout(textbox(QStringLiteral("a"), 1,
                           QStringLiteral("<fieldtype>TEXT</fieldtype><size>10</size>")) +
                   textbox(QStringLiteral("b"), 1,
                           QStringLiteral("<fieldtype>date</fieldtype><size>99</size>")) +
                   textbox(QStringLiteral("c"), 1,
                           QStringLiteral("<fieldtype>number</fieldtype><size>7</size>"))));
    ASSERT_TRUE(s.started);
    auto& a = control(s, QStringLiteral("a_1"));
    EXPECT_EQ(automation::toLong(a.get(u"FieldType")), 2);
    EXPECT_EQ(automation::toLong(a.get(u"Alignment")), 0);
    EXPECT_EQ(automation::toLong(a.get(u"Size")), 10);
    auto& b = control(s, QStringLiteral("b_1"));
    EXPECT_EQ(automation::toLong(b.get(u"FieldType")), 3);
    EXPECT_NE(automation::toLong(b.get(u"Size")), 99) << "a date field's size is not touched";
    auto& c = control(s, QStringLiteral("c_1"));
    // What the control starts with is not fixed here. The checks only rule out 1 for the type and
    // 7, the layout's value, for the size.
    const int32_t newFieldType = automation::toLong(c.get(u"FieldType"));
    EXPECT_NE(newFieldType, 1) << "fieldtype number sets nothing more than font and style";
    EXPECT_NE(automation::toLong(c.get(u"Size")), 7);
    // Border and font are still set for a number field, so the styling does not depend on the
    // field type being handled.
    EXPECT_EQ(automation::toLong(c.get(u"BorderStyle")), 0);
    EXPECT_EQ(automation::toText(automation::objectOf(c.get(u"Font")).get(u"Name")),
              QStringLiteral("ＭＳ ゴシック"));
}

// A line is stored by its end points, while the layout gives a corner and an extent. Left 10 plus
// width 230 gives x2 = 240, and top 25 plus height 0 gives y2 = 25, a horizontal line.
TEST(Materialisation, LineRunsBetweenItsEndPointsAndGetsNoExtender) {
    Shown s(layout(QStringLiteral(
        "<yfl:control type=\"line\" name=\"line1\" top=\"25\" left=\"10\" height=\"0\" "
        "width=\"230\"/>")));
    ASSERT_TRUE(s.started);
    // A line is found among the document's controls and is known to scripts, yet it is not counted
    // in ctrlExtenders and its layout model has no Entity. Code that walks either of those will
    // not meet it.
    EXPECT_EQ(s.doc().ctrlExtenders()->Count(), 0);
    auto ext = s.doc().controls()->find(u"line1");
    ASSERT_TRUE(ext);
    auto& line = static_cast<ui::LineShape&>(*ext->control());
    EXPECT_DOUBLE_EQ(line.x1(), 10);
    EXPECT_DOUBLE_EQ(line.y1(), 25);
    EXPECT_DOUBLE_EQ(line.x2(), 240);
    EXPECT_DOUBLE_EQ(line.y2(), 25);
    EXPECT_TRUE(ext->visible());
    EXPECT_FALSE(layoutControl(s, QStringLiteral("line1")).Entity());
    EXPECT_TRUE(s.eval(QStringLiteral("IsObject(line1)")).boolValue());
}

// The log string proves both orders at once. Script one can write yLabel only if lbl_1 is already
// registered when it runs, giving "1yLabel". Script two then appends "2", giving "1yLabel2". If
// two ran first, the assignment in one would overwrite its "2".
TEST(Materialisation, ScriptsAreAddedInLayoutOrderRightAfterTheControlIsRegistered) {
    Shown s(layout(label(
        QStringLiteral("lbl"), 1, QStringLiteral("x"),
        script(QStringLiteral("one"), QStringLiteral("Dim log : log = \"1\" & TypeName(lbl_1)")) +
            script(QStringLiteral("two"), QStringLiteral("log = log & \"2\"")))));
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.eval(QStringLiteral("log")).stringValue(), QStringLiteral("1yLabel2"));
}

// The failure comes midway, and the checks mark the point. The control already exists and scripts
// can reach it, but it has not been made visible or counted in ctrlExtenders. Nothing is rolled
// back, so callers can meet a control in this state.
TEST(Materialisation, TextBoxWithoutFieldTypeFailsAfterItWasCreatedAndRegistered) {
    Shown s(layout(textbox(QStringLiteral("t"), 1, QString())), 1);
    EXPECT_FALSE(s.started);
    EXPECT_TRUE(s.doc().controls()->find(u"t_1")) << "the control exists";
    EXPECT_FALSE(s.doc().controls()->find(u"t_1")->visible());
    EXPECT_TRUE(s.eval(QStringLiteral("IsObject(t_1)")).boolValue()) << "and is registered";
    EXPECT_EQ(s.doc().ctrlExtenders()->Count(), 0);
    ASSERT_EQ(s.dialogs->calls().size(), 1u);
}

TEST(Materialisation, AddWithAKeyIsReachableWithoutRegardToLetterCase) {
    Shown s(layout(QString()));
    ASSERT_TRUE(s.started);
    // The model is built by hand, without the parser, so it needs what the layout would have
    // supplied: a type (1, as for the label above), its names, and the caption and occurrence
    // properties, each added under its own name as key.
    auto model = yflparser::yControl::create();
    model->SetControlType(1);
    model->SetControlName(QStringLiteral("extra"));
    model->SetName(QStringLiteral("extra"));
    auto props = model->Properties();
    auto caption = std::make_shared<yflparser::yProperty>();
    caption->let(u"Name", Variant("caption"));
    caption->let(u"Value", Variant("c"));
    props->call(u"Add", {Variant(automation::ObjectRef(caption)), Variant("caption")});
    auto occurrence = std::make_shared<yflparser::yProperty>();
    occurrence->let(u"Name", Variant("occurrence"));
    occurrence->let(u"Value", Variant(""));
    props->call(u"Add", {Variant(automation::ObjectRef(occurrence)), Variant("occurrence")});
    auto ext = s.doc().ctrlExtenders()->Add(model, QStringLiteral("k1"));
    ASSERT_TRUE(ext);
    // Added as k1 and asked for as K1, the key must lead to the very object that Add returned.
    EXPECT_EQ(s.doc().ctrlExtenders()->Item(Variant("K1")).objectValue(),
              std::static_pointer_cast<automation::Object>(ext));
    EXPECT_EQ(ext->Parent(), std::static_pointer_cast<automation::Object>(s.doc().ctrlExtenders()));
}
