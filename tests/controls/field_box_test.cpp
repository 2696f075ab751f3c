// The field's inner box before and after its editor is made: it looks the same pixel for pixel
// as a field whose editor was there from the start, for every setting that changes the look;
// the focus arriving (Tab, Shift+Tab, a click) makes the editor and hands it the focus as one
// move in, with the tab order and the validation of the field left as they were; the mouse
// reaches the field in the same places with the same events; what the editor leaves unhandled
// goes on past the box once; and a field released inside the event that made its editor leaves
// nothing behind that is used afterwards.
#include "controls/field_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "controls/field_look.h"
#include "controls_test_support.h"

using namespace yflControls;
using automation::Variant;

[[maybe_unused]] static void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]";
}

namespace {

FieldBox* boxOf(yField& f) {
    return qobject_cast<FieldBox*>(f.surface());
}

// What the field shows: the light box, or the editor lying over it.
QImage shown(yField& f) {
    FieldBox* box = boxOf(f);
    return (box->hasEditor() ? static_cast<QWidget*>(box->editor()) : box)->grab().toImage();
}

class FieldBoxTest : public controlstest::ShownDocumentTest {
protected:
    // A field in row `row` (by default one of its own); fields in one row lie over each other,
    // with the same size to the pixel.
    std::shared_ptr<yField> field(int row = -1) {
        const QString name = QStringLiteral("txt%1").arg(++placed);
        auto f = doc.addField(name);
        ui::ExtenderRef e = doc.extender(name);
        if (row < 0) row = placed;
        e->move(5, 5 + 10 * (row % 12), 40, 8);
        e->setVisible(true);
        return f;
    }

    // Tab as the keyboard gives it: the release goes to where the focus went.
    static void pressTab(Qt::KeyboardModifiers modifiers = {}) {
        const Qt::Key key = modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
        QTest::keyPress(QApplication::focusWidget(), key, modifiers);
        QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
    }
};

// ---- The look ------------------------------------------------------------------------------

TEST_F(FieldBoxTest, LooksAsTheEditorDoesForEverySettingBeforeAndAfterTheEditorIsMade) {
    const QString manyLines = QStringLiteral(
        "first line\nsecond line that is long enough to wrap at the width of the box\nthird\n"
        "fourth\nfifth\nsixth");
    struct Case {
        const char* name;
        std::function<void(yField&)> set;
        bool light;  // the settings leave the box without its editor
    } cases[] = {
        {"empty", [](yField&) {}, true},
        {"text", [](yField& f) { f.SetValue(Variant(QStringLiteral("abc 山田"))); }, true},
        {"flat",
         [](yField& f) {
             f.SetAppearance(0);
             f.SetValue(Variant(QStringLiteral("flat")));
         },
         true},
        {"no border",
         [](yField& f) {
             f.SetBorderStyle(0);
             f.SetValue(Variant(QStringLiteral("none")));
         },
         true},
        {"flat without border",
         [](yField& f) {
             f.SetAppearance(0);
             f.SetBorderStyle(0);
             f.SetValue(Variant(QStringLiteral("x")));
         },
         true},
        {"right",
         [](yField& f) {
             f.SetAlignment(1);
             f.SetValue(Variant(QStringLiteral("123")));
         },
         true},
        {"centre",
         [](yField& f) {
             f.SetAlignment(2);
             f.SetValue(Variant(QStringLiteral("mid")));
         },
         true},
        {"colours",
         [](yField& f) {
             f.SetForeColor(0x0000FF);
             f.SetBackColor(0x00FFFF);
             f.SetValue(Variant(QStringLiteral("red on yellow")));
         },
         true},
        {"system colours",
         [](yField& f) {
             f.SetForeColor(ui::syscolor::ButtonFace);
             f.SetBackColor(ui::syscolor::WindowText);
             f.SetValue(Variant(QStringLiteral("inverted")));
         },
         true},
        {"locked",
         [](yField& f) {
             f.SetLocked(true);
             f.SetValue(Variant(QStringLiteral("locked")));
         },
         true},
        {"disabled",
         [](yField& f) {
             f.SetValue(Variant(QStringLiteral("grey")));
             f.SetEnabled(false);
         },
         true},
        {"widget disabled",
         [](yField& f) {
             f.SetValue(Variant(QStringLiteral("off")));
             f.surface()->setEnabled(false);
         },
         true},
        {"font",
         [](yField& f) {
             f.Font()->setSize(14);
             f.Font()->setBold(true);
             f.SetValue(Variant(QStringLiteral("大きい")));
         },
         true},
        {"the layout's font, then a script's change",
         [](yField& f) {
             f.Font()->setNameAndSize(QStringLiteral("ＭＳ 明朝"), 12);
             f.SetValue(Variant(QStringLiteral("明朝体")));
             f.Font()->setItalic(true);
         },
         true},
        {"many lines", [&](yField& f) { f.SetValue(Variant(manyLines)); }, true},
        {"one long word",
         [](yField& f) { f.SetValue(Variant(QString(kLongestWrappedWord + 10, u'w'))); }, true},
        {"no-break space", [](yField& f) { f.SetValue(Variant(QStringLiteral("a\u00a0b"))); },
         false},
        {"caret moved",
         [](yField& f) {
             f.SetValue(Variant(QStringLiteral("abcdef")));
             f.SetSelStart(3);
         },
         false},
        {"selection",
         [](yField& f) {
             f.SetValue(Variant(QStringLiteral("abcdef")));
             f.SetSelStart(1);
             f.SetSelLength(3);
         },
         false},
        {"caret at the end of the scrolled lines",
         [&](yField& f) {
             f.SetValue(Variant(manyLines));
             f.SetSelStart(int32_t(manyLines.size()));
         },
         false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lazy = field(++row);
        auto eager = field(row);
        eager->TextBox();  // the editor from the start, as every field had it
        c.set(*lazy);
        c.set(*eager);
        EXPECT_EQ(boxOf(*lazy)->hasEditor(), !c.light);
        const QImage expected = shown(*eager);
        EXPECT_EQ(shown(*lazy), expected);
        EXPECT_EQ(lazy->Text(), eager->Text());
        EXPECT_EQ(lazy->SelStart(), eager->SelStart());
        EXPECT_EQ(lazy->SelLength(), eager->SelLength());
        // Made now, the editor takes every setting and shows the field as it was.
        lazy->TextBox();
        EXPECT_EQ(shown(*lazy), expected);
        EXPECT_EQ(lazy->TextBox()->toPlainText(), eager->TextBox()->toPlainText());
        EXPECT_EQ(lazy->TextBox()->frameStyle(), eager->TextBox()->frameStyle());
        EXPECT_EQ(lazy->TextBox()->isReadOnly(), eager->TextBox()->isReadOnly());
        EXPECT_EQ(lazy->TextBox()->focusPolicy(), eager->TextBox()->focusPolicy());
        EXPECT_EQ(lazy->TextBox()->geometry(), boxOf(*lazy)->rect());
    }
}

// The settings that do not show are kept for the editor, with their errors as the editor gives
// them.
TEST_F(FieldBoxTest, KeepsEverySettingForTheEditorWithTheEditorsErrors) {
    auto f = field();
    f->SetSize(12);
    f->SetIMEMode(2);
    f->SetPasswordChar(QStringLiteral("*"));
    f->SetWhatsThisHelpID(77);
    f->SetToolTipText(QStringLiteral("ヒント"));
    f->SetCausesValidation(false);
    f->SetEnabled(false);
    for (auto set : std::initializer_list<std::function<void()>>{
             [&] { f->SetAlignment(3); }, [&] { f->SetAppearance(2); },
             [&] { f->SetBorderStyle(-1); }, [&] { f->SetSize(-1); }, [&] { f->SetSelStart(-1); },
             [&] { f->SetSelLength(-1); }, [&] { f->SetForeColor(0x7F000000); }}) {
        try {
            set();
            ADD_FAILURE() << "no error";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), automation::errc::InvalidPropertyValue);
        }
    }
    ASSERT_FALSE(boxOf(*f)->hasEditor());
    EXPECT_EQ(f->ToolTipText(), QStringLiteral("ヒント"));
    FieldTextBox* editor = f->TextBox();
    EXPECT_EQ(editor->maxLength(), 12);
    EXPECT_EQ(editor->imeMode(), 2);
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(editor->passwordChar(), QStringLiteral("*"));
    EXPECT_EQ(editor->whatsThisHelpID(), 77);
    EXPECT_EQ(editor->toolTip(), QStringLiteral("ヒント"));
    EXPECT_FALSE(editor->causesValidation());
    EXPECT_TRUE(editor->locked());
    EXPECT_FALSE(editor->tabStop());
    EXPECT_EQ(editor->backColor(), ui::syscolor::ButtonFace);
    // Enabled again, the field is a tab stop again, as it was before.
    f->SetEnabled(true);
    EXPECT_TRUE(editor->tabStop());
    EXPECT_FALSE(f->Modified());
}

// ---- The focus -----------------------------------------------------------------------------

TEST_F(FieldBoxTest, TabAndShiftTabMakeTheEditorAndKeepTheTabOrderAndTheLeaveEvents) {
    auto a = field();
    auto b = field();
    auto c = field();
    auto* after = new QLineEdit(doc.widget.get());
    after->setGeometry(400, 10, 100, 20);
    after->show();
    b->SetValue(Variant(QStringLiteral("xyz")));
    // An editor made out of turn takes the place of its box in the tab order.
    c->TextBox();
    controlstest::EventLog logA(*a);
    controlstest::EventLog logB(*b);

    a->TextBox()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), a->TextBox());
    ASSERT_FALSE(boxOf(*b)->hasEditor());
    pressTab();
    ASSERT_TRUE(boxOf(*b)->hasEditor());
    EXPECT_EQ(QApplication::focusWidget(), b->TextBox());
    // Leaving the first field is checked once; the one entered is entered once, which selects
    // its text, and is not left on the way in.
    EXPECT_EQ(logA.events, QStringList({"LeaveField(False)"}));
    EXPECT_EQ(b->SelStart(), 0);
    EXPECT_EQ(b->SelLength(), 3);
    EXPECT_FALSE(logB.events.contains("LeaveField(False)")) << logB.events.join(u' ').toStdString();

    pressTab();
    EXPECT_EQ(QApplication::focusWidget(), c->TextBox());
    pressTab();
    EXPECT_EQ(QApplication::focusWidget(), after);
    pressTab(Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), c->TextBox());
    pressTab(Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), b->TextBox());
    pressTab(Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), a->TextBox());
    // Left for the third field, and for the first on the way back.
    EXPECT_EQ(logB.events.count("LeaveField(False)"), 2);
}

TEST_F(FieldBoxTest, TheWindowsFirstFocusAndThePostedTabOfEnterReachFieldsWithoutEditors) {
    controlstest::Document window;
    auto first = window.addField(QStringLiteral("txtFirst"));
    auto second = window.addField(QStringLiteral("txtSecond"));
    for (const char* name : {"txtFirst", "txtSecond"}) {
        ui::ExtenderRef e = window.extender(QString::fromLatin1(name));
        e->move(5, name[3] == 'F' ? 5 : 15, 40, 8);
        e->setVisible(true);
    }
    first->SetFieldType(eftChar);
    first->SetValue(Variant(QStringLiteral("abc")));
    second->SetValue(Variant(QStringLiteral("de")));
    window.widget->show();
    QApplication::setActiveWindow(window.widget.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.widget.get()));
    // The window's activation puts the focus into its first field, which is entered.
    ASSERT_TRUE(boxOf(*first)->hasEditor());
    EXPECT_EQ(QApplication::focusWidget(), first->TextBox());
    EXPECT_EQ(first->SelLength(), 3);
    ASSERT_FALSE(boxOf(*second)->hasEditor());

    QTest::keyClick(first->TextBox(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxOf(*second)->hasEditor());
    EXPECT_EQ(QApplication::focusWidget(), second->TextBox());
    EXPECT_EQ(second->SelLength(), 2);
}

TEST_F(FieldBoxTest, ARefusedLeaveMakesNoEditorAndAFieldThatCausesNoValidationIsEnteredUnchecked) {
    auto a = field();
    auto refusing = field();
    auto unchecked = field();
    unchecked->SetCausesValidation(false);
    int leaves = 0;
    a->connectEvents([&](const QString& event, automation::Args args) {
        if (event != u"LeaveField") return;
        ++leaves;
        args[0] = Variant(true);
    });
    a->TextBox()->setFocus(Qt::TabFocusReason);

    pressTab();
    EXPECT_EQ(QApplication::focusWidget(), a->TextBox());
    EXPECT_FALSE(boxOf(*refusing)->hasEditor());
    // A click on a field is refused the same way: the press never reaches it.
    QTest::mouseClick(boxOf(*refusing), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(QApplication::focusWidget(), a->TextBox());
    EXPECT_FALSE(boxOf(*refusing)->hasEditor());
    EXPECT_EQ(leaves, 2);

    QTest::mouseClick(boxOf(*unchecked), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(QApplication::focusWidget(), unchecked->TextBox());
    EXPECT_EQ(leaves, 2);
}

// ---- The mouse -----------------------------------------------------------------------------

TEST_F(FieldBoxTest, TheMouseGivesTheSameEventsAndPutsTheCaretWhereItWasClicked) {
    auto lazy = field(1);
    auto eager = field(1);
    eager->TextBox();
    for (auto* f : {lazy.get(), eager.get()}) f->SetValue(Variant(QStringLiteral("abcdefgh")));
    controlstest::EventLog lazyLog(*lazy);
    controlstest::EventLog eagerLog(*eager);
    // What lies at a point of the field now: the box, or the editor's viewport or frame.
    auto topAt = [](yField& f, QPoint at, QPoint* local) {
        QWidget* top = f.surface()->childAt(at);
        if (!top) top = f.surface();
        *local = top->mapFrom(f.surface(), at);
        return top;
    };
    // Passing over the text and over the frame: the same reports, and no editor.
    for (const QPoint at : {QPoint(30, 12), QPoint(0, 5)}) {
        SCOPED_TRACE(at.x());
        for (yField* f : {lazy.get(), eager.get()}) {
            QPoint local;
            QWidget* top = topAt(*f, at, &local);
            QMouseEvent move(QEvent::MouseMove, local, top->mapToGlobal(local), Qt::NoButton,
                             Qt::NoButton, Qt::ShiftModifier);
            QApplication::sendEvent(top, &move);
        }
        EXPECT_EQ(lazyLog.events, eagerLog.events);
        EXPECT_EQ(boxOf(*lazy)->cursor().shape(),
                  at.x() > 0 ? Qt::IBeamCursor : boxOf(*lazy)->parentWidget()->cursor().shape());
    }
    EXPECT_FALSE(boxOf(*lazy)->hasEditor());
    ASSERT_EQ(lazyLog.events.size(), 1);
    EXPECT_TRUE(lazyLog.events[0].startsWith("MouseMove(0, 1, "));

    lazyLog.events.clear();
    eagerLog.events.clear();
    // A click: the focus goes in (which selects the text), and the caret lands where clicked.
    auto clickAt = [&](yField& f, QPoint at) {
        QPoint local;
        QWidget* top = topAt(f, at, &local);
        QTest::mouseClick(top, Qt::LeftButton, {}, local);
    };
    const QPoint at(30, 12);
    clickAt(*lazy, at);
    EXPECT_TRUE(boxOf(*lazy)->hasEditor());
    EXPECT_EQ(QApplication::focusWidget(), lazy->TextBox());
    const int32_t caret = lazy->SelStart();
    const QStringList lazyEvents = lazyLog.events;
    clickAt(*eager, at);
    EXPECT_EQ(QApplication::focusWidget(), eager->TextBox());
    EXPECT_GT(eager->SelStart(), 0);
    EXPECT_EQ(eager->SelLength(), 0);
    EXPECT_EQ(caret, eager->SelStart());
    EXPECT_EQ(lazyEvents, eagerLog.events);
    EXPECT_TRUE(lazyEvents.contains("Click")) << lazyEvents.join(u' ').toStdString();
}

// The editor lies inside the box: what it leaves unhandled goes on past the box to the page
// once, as from any surface, while what is sent to the box itself still reaches the editor.
TEST_F(FieldBoxTest, WhatTheEditorLeavesUnhandledGoesOnOnceAndWhatTheBoxIsSentReachesTheEditor) {
    struct PageWatch : QObject {
        QStringList seen;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
                seen << QStringLiteral("%1 %2").arg(o->metaObject()->className()).arg(e->type());
            return false;
        }
    } watch;
    doc.widget->installEventFilter(&watch);
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "editor made first" : "light box");
        auto f = field();
        if (made) f->TextBox();
        controlstest::EventLog log(*f);
        watch.seen.clear();
        // A key the editor has no use for: reported once, then on to the page once.
        QTest::keyClick(boxOf(*f), Qt::Key_F5);
        ASSERT_TRUE(boxOf(*f)->hasEditor());
        EXPECT_EQ(log.events.count(QStringLiteral("KeyDown(116, 0)")), 1)
            << log.events.join(u' ').toStdString();
        EXPECT_EQ(watch.seen, QStringList({QStringLiteral("QWidget %1").arg(QEvent::KeyPress)}));
        // Typing sent to the box goes into the editor, and to the page not at all.
        watch.seen.clear();
        QTest::keyClicks(boxOf(*f), QStringLiteral("ab"));
        EXPECT_EQ(f->Text(), QStringLiteral("ab"));
        EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join(u' ').toStdString();
        // The same sent to the editor, as the keyboard sends it once the editor has the focus.
        QTest::keyClick(f->TextBox(), Qt::Key_F5);
        QTest::keyClicks(f->TextBox(), QStringLiteral("c"));
        EXPECT_EQ(f->Text(), QStringLiteral("abc"));
        EXPECT_EQ(log.events.count(QStringLiteral("KeyDown(116, 0)")), 2);
        EXPECT_EQ(watch.seen, QStringList({QStringLiteral("QWidget %1").arg(QEvent::KeyPress)}));
    }
    doc.widget->removeEventFilter(&watch);
}

TEST_F(FieldBoxTest, ADragEnteringMakesTheEditorThatTakesTheDrop) {
    auto f = field();
    f->SetValue(Variant(QStringLiteral("abcd")));
    QMimeData data;
    data.setText(QStringLiteral("XY"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(boxOf(*f), &enter);
    EXPECT_TRUE(enter.isAccepted());
    ASSERT_TRUE(boxOf(*f)->hasEditor());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(boxOf(*f), &drop);
    EXPECT_EQ(f->Value().stringValue(), QStringLiteral("XYabcd"));

    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    auto other = field();
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &image, Qt::LeftButton, {});
    QApplication::sendEvent(boxOf(*other), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// ---- Released inside its own event ---------------------------------------------------------

TEST_F(FieldBoxTest, AFieldReleasedByTheClickThatMadeItsEditorLeavesNothingInUse) {
    auto f = field();
    auto second = field();
    f->SetValue(Variant(QStringLiteral("gone")));
    QPointer<FieldBox> box = boxOf(*f);
    bool released = false;
    f->connectEvents([&](const QString& event, automation::Args) {
        if (event != u"MouseDown" || released) return;
        released = true;
        doc.container->remove(QStringLiteral("txt1"));
    });
    std::weak_ptr<yField> weak = f;
    f.reset();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(released);
    EXPECT_TRUE(weak.expired());
    // The widgets go once the event loop runs; the focus moves on from them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    second->TextBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(second->TextBox(), QStringLiteral("ok"));
    EXPECT_EQ(second->Text(), QStringLiteral("ok"));
}

// A procedure may remove its own field from any event of the field's editor; the field's rules
// still run to their end afterwards (a key's code is read back, the text checked), so the field
// stays alive until its handler returns and goes with it.
TEST_F(FieldBoxTest, AFieldRemovedByItsOwnEventFinishesTheEventAndThenGoes) {
    const struct {
        const char* removing;
        Qt::Key key;
    } cases[] = {{"KeyDown", Qt::Key_A},
                 {"KeyPress", Qt::Key_A},
                 {"Change", Qt::Key_A},
                 {"KeyUp", Qt::Key_A},
                 {"EnterPress", Qt::Key_Return}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removing);
        auto f = field();
        const QString name = QStringLiteral("txt%1").arg(placed);
        auto other = field();
        bool removed = false;
        f->connectEvents([&](const QString& event, automation::Args) {
            if (event != QLatin1String(c.removing) || removed) return;
            removed = true;
            doc.container->remove(name);
        });
        std::weak_ptr<yField> weak = f;
        QPointer<QWidget> editor = f->TextBox();
        f.reset();
        editor->setFocus(Qt::TabFocusReason);
        QTest::keyPress(editor, c.key);
        if (editor) QTest::keyRelease(editor, c.key);
        EXPECT_TRUE(removed);
        EXPECT_TRUE(weak.expired());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
        other->TextBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(other->TextBox(), QStringLiteral("ok"));
        EXPECT_EQ(other->Text(), QStringLiteral("ok"));
    }
}

}  // namespace
