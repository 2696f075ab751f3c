// Typing into real fields on a shown, active window: the numeric, text and date filters, Enter
// with the check, Escape, entering and leaving with the input-method mode and the leave
// events in their order, the disabled field, the mouse and dropped text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <vector>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "controls_test_support.h"

using namespace yflControls;
using automation::Variant;
using automation::VarType;
using Kind = ui::ScriptedDialogs::Kind;

// Texts and event lists in failure messages as text.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
[[maybe_unused]] static void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]";
}

namespace {

// A document window with fields on it and a plain box after them to move the focus to.
class FieldInput : public ::testing::Test {
protected:
    controlstest::Document doc;
    ui::ScopedDialogs dialogs;
    QLineEdit* next = nullptr;
    int placed = 0;

    void SetUp() override {
        doc.widget->show();
        QApplication::setActiveWindow(doc.widget.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc.widget.get()));
    }

    std::shared_ptr<yField> field(int32_t type, int32_t size = 0, int32_t precision = 0) {
        const QString name = QStringLiteral("txt%1").arg(++placed);
        auto f = doc.addField(name);
        ui::ExtenderRef e = doc.extender(name);
        e->move(5, 5 + 10 * placed, 40, 8);
        e->setVisible(true);
        f->SetCaption(QStringLiteral("項目"));
        f->SetFieldType(type);
        f->SetSize(size);
        f->SetPrecision(precision);
        // The plain box comes after every field in the tab order.
        delete next;
        next = new QLineEdit(doc.widget.get());
        next->setGeometry(400, 10, 100, 20);
        next->show();
        return f;
    }

    // Moves the focus into the field as a user would (a real focus move).
    static void enter(yField& f) {
        f.TextBox()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), f.TextBox());
    }

    // Tab as the keyboard gives it: the release goes to where the focus went.
    static void pressTab(QWidget* w) {
        QTest::keyPress(w, Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Escape undoes the edit, so that the next field can be entered without a check.
    static void leaveNothingPending(yField& f) { QTest::keyClick(f.TextBox(), Qt::Key_Escape); }

    // The posted Tab of Enter, and anything else queued, is processed.
    static void settle() { QCoreApplication::processEvents(); }

    int messages() const {
        int n = 0;
        for (const auto& c : dialogs->calls()) n += c.kind == Kind::MessageBox;
        return n;
    }
};

void typeText(QWidget* w, const char* text) {
    QTest::keyClicks(w, QString::fromLatin1(text));
}

// A character that no key of the test keyboard types, as a key event carrying it.
void typeChar(QWidget* w, const QString& ch) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, ch, Qt::NoModifier);
}

void commitInput(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// ---- Numeric filter ------------------------------------------------------------------------

TEST_F(FieldInput, NumericFilterKeepsDigitsFractionAndSignWithinTheirLimits) {
    struct Case {
        int32_t size, precision;
        const char* text;
        int selStart, selLength;  // -1: caret at the end
        char key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // Size 5 Precision 2 types at most 8 characters of number.
        {5, 2, "123.45", -1, 0, '6', "123.45"},  // the fraction is full
        {5, 2, "123.45", 2, 0, '6', "1263.45"},  // before the point a digit still goes in
        {5, 2, "1234567", -1, 0, '8', "12345678"},
        {5, 2, "12345678", -1, 0, '9', "12345678"},
        {5, 2, "12345678", 0, 8, '9', "9"},  // a selection is replaced whatever the length
        {5, 2, "12.", -1, 0, '5', "12.5"},   // right behind the point the fraction starts
        {0, 0, "", -1, 0, '1', ""},          // no Size, no Precision: no digit at all
        {5, 2, "12.50", -1, 0, '-', "-12.5"},
        {5, 2, "-12.5", -1, 0, '-', "12.5"},
        {5, 2, "12", -1, 0, 'x', "12"},
        {5, 2, "12", -1, 0, '.', "12."},
        {5, 2, "12.3", -1, 0, '.', "12.3"},  // a second point is refused
        {5, 2, "12.3", 2, 1, '.', "12.3"},   // the point replaced by a point
        {5, 0, "12", -1, 0, '.', "12"},      // no decimals, no point
        {5, 2, "12.3", -1, 0, '\b', "12."},  // Backspace always works
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size << "," << c.precision << " '" << c.text << "' key " << int(c.key));
        auto f = field(eftNumeric, c.size, c.precision);
        f->SetValue(QString::fromLatin1(c.text));
        enter(*f);
        const int start = c.selStart < 0 ? int(qstrlen(c.text)) : c.selStart;
        f->SetSelStart(start);
        f->SetSelLength(c.selLength);
        if (c.key == '\b')
            QTest::keyClick(f->TextBox(), Qt::Key_Backspace);
        else
            QTest::keyClick(f->TextBox(), c.key);
        EXPECT_EQ(f->Text(), QString::fromLatin1(c.expected));
        leaveNothingPending(*f);
    }
}

TEST_F(FieldInput, KeyPressSeesTheFilteredCharacterAndMayChangeIt) {
    auto f = field(eftChar, 10);
    QStringList seen;
    f->connectEvents([&](const QString& event, automation::Args a) {
        if (event != u"KeyPress") return;
        seen << automation::toText(a[0]);
        // The host turns every "a" into a "b" and swallows "c".
        if (automation::toInteger(a[0]) == 'a') a[0] = Variant(int16_t('b'));
        if (automation::toInteger(a[0]) == 'c') a[0] = Variant(int16_t(0));
    });
    enter(*f);
    typeText(f->TextBox(), "xacy");
    EXPECT_EQ(f->Text(), "xby");
    EXPECT_EQ(seen, QStringList({"120", "97", "99", "121"}));

    // A numeric field shows the host the refused character as 0.
    auto n = field(eftNumeric, 5);
    seen.clear();
    n->connectEvents([&](const QString& event, automation::Args a) {
        if (event == u"KeyPress") seen << automation::toText(a[0]);
    });
    enter(*n);
    typeText(n->TextBox(), "1x");
    EXPECT_EQ(seen, QStringList({"49", "0"}));
    EXPECT_EQ(n->Text(), "1");
}

// ---- Text filter ---------------------------------------------------------------------------

TEST_F(FieldInput, TextLimitCountsShiftJisBytes) {
    auto f = field(eftChar, 4);
    enter(*f);
    typeChar(f->TextBox(), QStringLiteral("あ"));
    commitInput(f->TextBox(), QStringLiteral("漢"));
    EXPECT_EQ(f->Text(), QStringLiteral("あ漢"));
    // Four bytes: nothing more, half-width or full-width, typed or committed.
    typeText(f->TextBox(), "a");
    commitInput(f->TextBox(), QStringLiteral("字"));
    EXPECT_EQ(f->Text(), QStringLiteral("あ漢"));
    // With a part selected the character replaces it.
    f->SetSelStart(0);
    f->SetSelLength(1);
    typeText(f->TextBox(), "b");
    EXPECT_EQ(f->Text(), QStringLiteral("b漢"));
    // Backspace works on a full field; three bytes take one more half-width character.
    f->SetValue(QStringLiteral("あ漢"));
    f->SetSelStart(2);
    QTest::keyClick(f->TextBox(), Qt::Key_Backspace);
    typeText(f->TextBox(), "cde");
    EXPECT_EQ(f->Text(), QStringLiteral("あcd"));

    // A committed run is judged character by character against the text it grows.
    auto g = field(eftChar, 4);
    enter(*g);
    commitInput(g->TextBox(), QStringLiteral("漢字漢"));
    EXPECT_EQ(g->Text(), QStringLiteral("漢字"));

    auto none = field(eftChar, 0);
    enter(*none);
    typeText(none->TextBox(), "a");
    typeChar(none->TextBox(), QStringLiteral("あ"));
    EXPECT_EQ(none->Text(), "");
}

// ---- Date editing against the mask ---------------------------------------------------------

TEST_F(FieldInput, DateIsTypedOverItsMaskSkippingTheSlashes) {
    auto f = field(eftDate);
    enter(*f);
    EXPECT_EQ(f->Text(), "____/__/__");
    EXPECT_EQ(f->SelStart(), 0);
    EXPECT_EQ(f->SelLength(), 10);
    EXPECT_FALSE(f->TextBox()->testAttribute(Qt::WA_InputMethodEnabled));

    typeText(f->TextBox(), "20040630");
    EXPECT_EQ(f->Text(), "2004/06/30");
    EXPECT_EQ(f->SelStart(), 10);
    EXPECT_EQ(f->SelLength(), 0);
    typeText(f->TextBox(), "1");
    EXPECT_EQ(f->Text(), "2004/06/30");
    // Letters and signs never go in.
    f->SetSelStart(2);
    typeText(f->TextBox(), "a-");
    EXPECT_EQ(f->Text(), "2004/06/30");

    // Leaving stores the date.
    pressTab(f->TextBox());
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(f->Value().type(), VarType::Date);
    EXPECT_EQ(automation::toDate(f->Value()), *automation::dateFromParts(2004, 6, 30));
    EXPECT_FALSE(f->Modified());
}

TEST_F(FieldInput, DateBackspaceBlanksTheDigitBeforeTheCaretAndDeleteBlanksAll) {
    struct Case {
        const char* typed;  // typed over the mask from the start
        int selStart, selLength;
        const char* expected;
        int caret;
    };
    const std::vector<Case> cases = {
        {"2004063", 9, 0, "2004/06/__", 8},    // right behind the 3
        {"20040630", 5, 0, "200_/06/30", 3},   // right behind a slash: the digit before it
        {"20040630", 5, 2, "2004/__/30", 5},   // a selection goes back to the mask
        {"20040630", 0, 10, "____/__/__", 0},  // the whole text
        {"2", 0, 0, "2___/__/__", 0},          // at the start nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto f = field(eftDate);
        enter(*f);
        typeText(f->TextBox(), c.typed);
        f->SetSelStart(c.selStart);
        f->SetSelLength(c.selLength);
        QTest::keyClick(f->TextBox(), Qt::Key_Backspace);
        EXPECT_EQ(f->Text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(f->SelStart(), c.caret);
        EXPECT_EQ(f->SelLength(), 0);
        leaveNothingPending(*f);
    }

    auto f = field(eftDate);
    enter(*f);
    typeText(f->TextBox(), "200406");
    f->SetSelStart(2);
    QTest::keyClick(f->TextBox(), Qt::Key_Delete);
    EXPECT_EQ(f->Text(), "____/__/__");
    // Typing goes on over the mask from the caret the reset left.
    typeText(f->TextBox(), "1999");
    EXPECT_EQ(f->Text(), "1999/__/__");
}

// ---- Entering ------------------------------------------------------------------------------

TEST_F(FieldInput, EnteringShowsTheEditTextAndSelectsItWithIsHilight) {
    struct Case {
        int32_t type;
        const char* format;  // nullptr: the type's own
        Variant value;
        bool hilight;
        const char* shownBefore;
        const char* shownInside;
        bool modified;  // a text that did not change is no change
    };
    const std::vector<Case> cases = {
        {eftNumeric, "#,##0.00", *automation::Decimal::parse(u"1234.5"), true, "1,234.50", "1234.5",
         true},
        {eftChar, nullptr, "abc", true, "abc", "abc", false},
        {eftChar, nullptr, "abc", false, "abc", "abc", false},
        {eftDate, nullptr, Variant(), true, "", "____/__/__", true},
        {eftDate, nullptr, Variant::date(*automation::dateFromParts(2004, 6, 3)), true,
         "2004/06/03", "2004/06/03", false},
        {eftTime, nullptr, Variant::date(0.5), true, "12:00:00", "12:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " hilight " << c.hilight);
        auto f = field(c.type, 10);
        if (c.format) f->SetFieldFormat(QString::fromLatin1(c.format));
        f->SetIsHilight(c.hilight);
        f->SetValue(c.value);
        EXPECT_EQ(f->Text(), QString::fromLatin1(c.shownBefore));
        controlstest::EventLog log(*f);
        enter(*f);
        EXPECT_EQ(f->Text(), QString::fromLatin1(c.shownInside));
        EXPECT_EQ(f->SelStart(), 0);
        EXPECT_EQ(f->SelLength(), c.hilight ? f->Text().size() : 0);
        EXPECT_EQ(f->Modified(), c.modified);
        EXPECT_EQ(log.events.contains("Change"), c.modified);
        leaveNothingPending(*f);
    }
}

TEST_F(FieldInput, InputMethodModeIsSetOnEntryAndPutBackOnExit) {
    // What each mode hands the desktop's input method.
    struct Mode {
        int16_t mode;
        bool enabled;
        Qt::InputMethodHints hints;
    };
    const std::vector<Mode> modes = {
        {eimNone, true, Qt::ImhNone},        {eimOn, true, Qt::ImhNone},
        {eimOff, false, Qt::ImhNone},        {eimOffP, false, Qt::ImhNone},
        {eimZenHiragana, true, Qt::ImhNone}, {eimZenKatakana, true, Qt::ImhNone},
        {eimHanKatakana, true, Qt::ImhNone}, {eimZenAlphaNumber, true, Qt::ImhPreferLatin},
    };
    auto t = field(eftChar, 10);
    for (const Mode& m : modes) {
        t->SetIMEMode(m.mode);
        EXPECT_EQ(t->IMEMode(), m.mode);
        EXPECT_EQ(t->TextBox()->testAttribute(Qt::WA_InputMethodEnabled), m.enabled) << m.mode;
        EXPECT_EQ(t->TextBox()->inputMethodHints(), m.hints) << m.mode;
    }

    // A text field keeps its own mode; numbers and dates switch input methods off inside.
    struct Visit {
        int32_t type;
        int32_t inside;
    };
    for (const Visit& v :
         {Visit{eftChar, eimZenHiragana}, Visit{eftNumeric, eimOffP}, Visit{eftDate, eimOffP}}) {
        SCOPED_TRACE(v.type);
        auto f = field(v.type, 10);
        f->SetIMEMode(eimZenHiragana);
        enter(*f);
        EXPECT_EQ(f->IMEMode(), v.inside);
        leaveNothingPending(*f);
        pressTab(f->TextBox());
        ASSERT_EQ(QApplication::focusWidget(), next);
        EXPECT_EQ(f->IMEMode(), eimZenHiragana);
        EXPECT_TRUE(f->TextBox()->testAttribute(Qt::WA_InputMethodEnabled));
    }

    // A message box over the field is no exit: the mode inside stays until the focus moves.
    auto n = field(eftNumeric, 3);
    n->SetIMEMode(eimOn);
    enter(*n);
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    QApplication::setActiveWindow(doc.widget.get());
    EXPECT_EQ(QApplication::focusWidget(), n->TextBox());
    EXPECT_EQ(n->IMEMode(), eimOffP);
    pressTab(n->TextBox());
    EXPECT_EQ(n->IMEMode(), eimOn);
}

// ---- Enter and Escape ----------------------------------------------------------------------

TEST_F(FieldInput, ModifiedFieldVisitWithEnterRunsTheFullOrder) {
    auto f = field(eftNumeric, 5, 2);
    f->SetIMEMode(eimOn);
    enter(*f);
    typeText(f->TextBox(), "12.50");
    ASSERT_TRUE(f->Modified());

    controlstest::EventLog log(*f);
    struct FocusMark : QObject {
        QStringList* events;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusIn) *events << "focus moves on";
            return false;
        }
    } mark;
    mark.events = &log.events;
    next->installEventFilter(&mark);
    bool modifiedWhenLeaving = false;
    f->connectEvents([&](const QString& event, automation::Args) {
        if (event == u"LeaveField") modifiedWhenLeaving = f->Modified();
    });

    QTest::keyClick(f->TextBox(), Qt::Key_Return);
    // The Tab is posted: until it is processed the focus stays.
    EXPECT_EQ(QApplication::focusWidget(), f->TextBox());
    settle();
    next->removeEventFilter(&mark);

    EXPECT_EQ(log.events, QStringList({
                              "KeyDown(13, 0)",
                              "KeyPress(13)",
                              "EncodeValue(12.5)",  // the check on Enter stores the number
                              "Change",             // and shows it in its format
                              "EnterPress",
                              "KeyUp(13, 0)",
                              "EncodeValue(12.5)",  // checked again on leaving
                              "LeaveModifiedField(False)",
                              "LeaveField(False)",
                              "focus moves on",
                          }));
    EXPECT_TRUE(modifiedWhenLeaving);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_FALSE(f->Modified());
    EXPECT_EQ(f->Text(), "12.5");
    EXPECT_EQ(f->Value().type(), VarType::Decimal);
    EXPECT_EQ(f->IMEMode(), eimOn);
    EXPECT_EQ(messages(), 0);
}

TEST_F(FieldInput, RefusedEnterShowsTheMessageAndKeepsTheFocusWithoutALineBreak) {
    auto f = field(eftNumeric, 5, 2);
    enter(*f);
    typeText(f->TextBox(), "12345678");
    controlstest::EventLog log(*f);
    dialogs->answerMessageBox();
    QTest::keyClick(f->TextBox(), Qt::Key_Return);
    settle();
    ASSERT_EQ(messages(), 1);
    EXPECT_EQ(dialogs->calls()[0].text,
              QStringLiteral("-999.99～999.99の範囲の値を入力してください。"));
    EXPECT_EQ(dialogs->calls()[0].title, QStringLiteral("項目"));
    EXPECT_FALSE(log.events.contains("EnterPress"));
    EXPECT_EQ(f->Text(), "12345678");
    EXPECT_EQ(QApplication::focusWidget(), f->TextBox());

    // Leaving is refused the same way, and the field keeps the focus.
    dialogs->answerMessageBox();
    pressTab(f->TextBox());
    EXPECT_EQ(messages(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->TextBox());
    EXPECT_FALSE(log.events.contains("LeaveField(False)"));
    EXPECT_TRUE(f->Modified());

    // Escape puts the stored value back in its format; leaving is then a plain LeaveField.
    QTest::keyClick(f->TextBox(), Qt::Key_Escape);
    EXPECT_EQ(f->Text(), "");
    EXPECT_FALSE(f->Modified());
    log.events.clear();
    pressTab(f->TextBox());
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(log.events, QStringList({"LeaveField(False)"}));
    EXPECT_EQ(messages(), 2);
    EXPECT_TRUE(dialogs->failures().isEmpty());
}

TEST_F(FieldInput, EscapeShowsTheStoredValueInItsFormat) {
    auto f = field(eftNumeric, 7, 2);
    f->SetFieldFormat(QStringLiteral("#,##0.00"));
    f->SetValue(*automation::Decimal::parse(u"1234.5"));
    enter(*f);
    EXPECT_EQ(f->Text(), "1234.5");
    typeText(f->TextBox(), "99");
    EXPECT_TRUE(f->Modified());
    QTest::keyClick(f->TextBox(), Qt::Key_Escape);
    EXPECT_EQ(f->Text(), "1,234.50");
    EXPECT_FALSE(f->Modified());
}

TEST_F(FieldInput, EnterWithDefaultRuleStaysAKeyOfTheField) {
    // Multi-line: checked, EnterPress, and the line break goes in.
    auto m = field(eftChar, 20);
    m->SetPressENTER(epeDEFAULT);
    m->SetMultiLine(true);
    controlstest::EventLog log(*m);
    enter(*m);
    typeText(m->TextBox(), "ab");
    QTest::keyClick(m->TextBox(), Qt::Key_Return);
    typeText(m->TextBox(), "c");
    settle();
    // The line break is CR LF in the text, and in the value the check stores.
    EXPECT_EQ(m->Text(), "ab\r\nc");
    EXPECT_TRUE(log.events.contains("EnterPress"));
    EXPECT_EQ(m->Value().stringValue(), "ab");
    EXPECT_EQ(QApplication::focusWidget(), m->TextBox());
    QTest::keyClick(m->TextBox(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m->Value().stringValue(), "ab\r\nc");
    // It counts two bytes of Size: "ab", a break and "c" are five of six, so no second break.
    auto full = field(eftChar, 6);
    full->SetPressENTER(epeDEFAULT);
    full->SetMultiLine(true);
    enter(*full);
    typeText(full->TextBox(), "ab");
    QTest::keyClick(full->TextBox(), Qt::Key_Return);
    typeText(full->TextBox(), "cd");
    QTest::keyClick(full->TextBox(), Qt::Key_Return);
    typeText(full->TextBox(), "e");
    settle();
    EXPECT_EQ(full->Text(), "ab\r\ncd");
    // A value with line breaks shows them as lines and reads back as it was.
    full->SetValue(QStringLiteral("x\r\ny"));
    EXPECT_EQ(full->TextBox()->document()->blockCount(), 2);
    EXPECT_EQ(full->Text(), "x\r\ny");

    // Single-line: checked, EnterPress, and Enter is swallowed.
    auto s = field(eftChar, 20);
    s->SetPressENTER(epeDEFAULT);
    controlstest::EventLog slog(*s);
    enter(*s);
    typeText(s->TextBox(), "ab");
    QTest::keyClick(s->TextBox(), Qt::Key_Return);
    settle();
    EXPECT_EQ(s->Text(), "ab");
    EXPECT_TRUE(slog.events.contains("EnterPress"));
    EXPECT_EQ(QApplication::focusWidget(), s->TextBox());

    // Any rule but 0 moves on as Tab.
    s->SetPressENTER(7);
    QTest::keyClick(s->TextBox(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), next);
}

// ---- Disabled field ------------------------------------------------------------------------

TEST_F(FieldInput, DisabledFieldSwallowsKeysWithoutEventsAndRaisesNoLeave) {
    for (bool byLocked : {false, true}) {
        SCOPED_TRACE(byLocked ? "Locked" : "Enabled false");
        auto f = field(eftChar, 10);
        f->SetValue(QStringLiteral("abc"));
        if (byLocked)
            f->SetLocked(true);
        else
            f->SetEnabled(false);
        // A disabled field is outside the tab order; a click or code still reaches it.
        f->TextBox()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), f->TextBox());
        controlstest::EventLog log(*f);
        typeText(f->TextBox(), "x");
        QTest::keyClick(f->TextBox(), Qt::Key_Backspace);
        QTest::keyClick(f->TextBox(), Qt::Key_Return);
        settle();
        EXPECT_EQ(f->Text(), "abc");
        pressTab(f->TextBox());
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_EQ(log.events, QStringList());
    }
}

TEST_F(FieldInput, LeaveModifiedFieldCancelKeepsTheFocusAndSkipsLeaveField) {
    auto f = field(eftChar, 10);
    controlstest::EventLog log(*f);
    bool refuse = true;
    f->connectEvents([&](const QString& event, automation::Args a) {
        if (event == u"LeaveModifiedField" && refuse) a[0] = Variant(true);
    });
    enter(*f);
    typeText(f->TextBox(), "ab");
    log.events.clear();
    pressTab(f->TextBox());
    EXPECT_EQ(QApplication::focusWidget(), f->TextBox());
    EXPECT_TRUE(f->Modified());
    // The focus stayed, so the Tab's release comes back to the field.
    EXPECT_EQ(log.events,
              QStringList({"EncodeValue(ab)", "LeaveModifiedField(False)", "KeyUp(9, 0)"}));

    refuse = false;
    pressTab(f->TextBox());
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_FALSE(f->Modified());
    EXPECT_TRUE(log.events.endsWith("LeaveField(False)"));
}

// ---- Mouse and drops -----------------------------------------------------------------------

TEST_F(FieldInput, MouseEventsCarryTwipsOfTheFieldAndMakeClicks) {
    auto f = field(eftChar, 10);
    enter(*f);
    controlstest::EventLog log(*f);
    QWidget* viewport = f->TextBox()->viewport();
    const QPoint at(10, 4);
    const QPoint inBox = viewport->mapTo(f->TextBox(), at);
    const QString where = QStringLiteral("%1, %2").arg(inBox.x() * 15).arg(inBox.y() * 15);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at);
    EXPECT_EQ(log.events, QStringList({"MouseDown(1, 1, " + where + ")",
                                       "MouseUp(1, 1, " + where + ")", "Click"}));
    // A double click: press, release, the double click in place of the second press, release.
    log.events.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(log.events,
              QStringList({"MouseDown(1, 0, " + where + ")", "MouseUp(1, 0, " + where + ")",
                           "Click", "DblClick", "MouseUp(1, 0, " + where + ")"}));
    // Moves come with the buttons held, none as well.
    log.events.clear();
    QTest::mouseMove(viewport, at + QPoint(3, 0));
    ASSERT_EQ(log.events.size(), 1);
    EXPECT_TRUE(log.events[0].startsWith("MouseMove(0, 0, ")) << log.events[0].toStdString();
}

// Every way of pasting goes through the field's typing limits.
TEST_F(FieldInput, PastedTextIsCutToWhatTypingCouldHaveEntered) {
    auto paste = [](yField& f, const QString& text, int way) {
        QGuiApplication::clipboard()->setText(text);
        if (way == 0)
            QTest::keyClick(f.TextBox(), Qt::Key_V, Qt::ControlModifier);
        else if (way == 1)
            QTest::keyClick(f.TextBox(), Qt::Key_Insert, Qt::ShiftModifier);
        else
            f.TextBox()->paste();  // what the context menu's Paste does
    };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto text = field(eftChar, 10);
        enter(*text);
        controlstest::EventLog log(*text);
        paste(*text, QStringLiteral("山田太郎花子"), way);
        EXPECT_EQ(text->Text(), QStringLiteral("山田太郎花"));
        EXPECT_TRUE(text->Modified());
        EXPECT_TRUE(log.events.contains("Change"));
        EXPECT_EQ(text->SelStart(), 5);
        leaveNothingPending(*text);

        auto number = field(eftNumeric, 4);
        enter(*number);
        paste(*number, QStringLiteral("12,345"), way);
        EXPECT_EQ(number->Text(), "1234");
        leaveNothingPending(*number);

        auto date = field(eftDate);
        enter(*date);
        paste(*date, QStringLiteral("2004/02/29 10:00"), way);
        EXPECT_EQ(date->Text(), "2004/02/29");
        leaveNothingPending(*date);
    }
    // A locked field takes nothing.
    auto locked = field(eftChar, 10);
    locked->SetEnabled(false);
    locked->TextBox()->setFocus();
    paste(*locked, QStringLiteral("abc"), 0);
    EXPECT_EQ(locked->Text(), "");
}

TEST_F(FieldInput, DroppedTextGoesInAtTheCaretThroughTheValue) {
    auto f = field(eftChar, 10);
    f->SetValue(QStringLiteral("abcd"));
    enter(*f);
    f->SetSelStart(2);
    controlstest::EventLog log(*f);
    // A drag that enters the box, moves over it (away from the caret) and is dropped.
    auto dropInto = [&](yField& target, QMimeData* data) {
        QWidget* viewport = target.TextBox()->viewport();
        QDragEnterEvent enterBox(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enterBox);
        QDragMoveEvent move(QPoint(30, 3), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent e(QPointF(30, 3), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &e);
    };
    auto drop = [&](QMimeData* data) { dropInto(*f, data); };
    QMimeData text;
    text.setText(QStringLiteral("XY"));
    drop(&text);
    EXPECT_EQ(f->Value().stringValue(), "abXYcd");
    EXPECT_EQ(f->Text(), "abXYcd");
    EXPECT_EQ(f->SelText(), "XY");
    EXPECT_FALSE(f->Modified());
    EXPECT_TRUE(log.events.contains("EncodeValue(abXYcd)"));

    // No more than typing could have entered: ten bytes hold two more of "XYZ".
    f->SetSelStart(0);
    text.setText(QStringLiteral("ZZZZ"));
    drop(&text);
    EXPECT_EQ(f->Value().stringValue(), "ZZZZabXYcd");
    f->SetSelStart(2);
    drop(&text);
    EXPECT_EQ(f->Value().stringValue(), "ZZZZabXYcd");
    // A number field keeps the digits that fit.
    auto n = field(eftNumeric, 4);
    n->SetValue(QStringLiteral("1"));
    enter(*n);
    n->SetSelStart(1);
    QMimeData digits;
    digits.setText(QStringLiteral("2,345"));
    dropInto(*n, &digits);
    EXPECT_EQ(n->Value().stringValue(), "1234");
    enter(*f);

    // Data without text, or a disabled field, takes nothing.
    QMimeData image;
    image.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    drop(&image);
    f->SetEnabled(false);
    drop(&text);
    EXPECT_EQ(f->Text(), "ZZZZabXYcd");
}
