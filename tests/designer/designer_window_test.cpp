// The designer window driven as a person drives it: real mouse and key events on the page, the
// palette, the property sheet and the script pane; the file on disk checked after saving; and
// the screen run from the unsaved layout and clicked.
#include "designer_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "page_view.h"
#include "property_sheet.h"
#include "scenario/scenario_keys.h"
#include "script_pane.h"
#include "ui/control_container.h"
#include "ui/scripted_dialogs.h"
#include "yengine.h"

using designer::DesignerWindow;
using designer::PageView;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// A copy of the sample folder's layout (and settings), opened in a shown designer window, with
// scripted dialogs in place of a person.
struct Designer {
    QTemporaryDir dir;
    QString path;
    QByteArray original;
    std::shared_ptr<ui::ScriptedDialogs> dialogs = std::make_shared<ui::ScriptedDialogs>();
    std::shared_ptr<ui::Dialogs> previous;
    std::unique_ptr<DesignerWindow> window;

    explicit Designer(const QByteArray& layout = {}) {
        path = dir.filePath(QStringLiteral("demo.xml"));
        original = layout.isEmpty()
                       ? readFile(QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/demo.xml"))
                       : layout;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(original);
        f.close();
        QFile::copy(QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/demo.ini"),
                    dir.filePath(QStringLiteral("demo.ini")));
        previous = ui::Dialogs::install(dialogs);
        window = std::make_unique<DesignerWindow>(path);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window's shortcuts (undo, redo) answer only in the active window; under a window
        // manager on a busy machine the activation may come after the exposure.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ~Designer() {
        window.reset();
        ui::Dialogs::install(previous);
    }
    PageView* page() const { return window->page(); }
    int indexOf(const QString& name, int occurrence = 1) const {
        const auto& controls = window->document().source().controls();
        for (size_t i = 0; i < controls.size(); ++i)
            if (designer::liveName(controls[i]) == name ||
                (controls[i].name() == name &&
                 controls[i].propertyText(u"occurrence").toInt() == occurrence))
                return int(i);
        return -1;
    }
    QString attribute(int index, const char* name) const {
        return window->document()
            .source()
            .controls()
            .at(size_t(index))
            .attributeValue(QString::fromLatin1(name));
    }
    void trigger(const char* action) { window->action(QString::fromLatin1(action))->trigger(); }
    // Drags with the left button from `from` by `by` pixels, in steps as a hand moves.
    void drag(QPoint from, QPoint by, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(page(), Qt::LeftButton, mods, from);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(page(), from + by * step / 4);
        QTest::mouseRelease(page(), Qt::LeftButton, mods, from + by);
    }
    void click(int index, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(page(), Qt::LeftButton, mods, page()->controlRect(index).center());
    }
};

// Types as a person does: ASCII as key presses, anything else as an input method's commit.
void typeText(QWidget* widget, const QString& text) {
    qsizetype i = 0;
    while (i < text.size()) {
        const bool ascii = text[i].unicode() < 0x80;
        qsizetype j = i;
        while (j < text.size() && (text[j].unicode() < 0x80) == ascii) ++j;
        const QString piece = text.mid(i, j - i);
        if (ascii) {
            QTest::keyClicks(widget, piece);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(piece);
            QApplication::sendEvent(widget, &commit);
        }
        i = j;
    }
}

// A left click in the middle of a live control of a running screen: the focus moves first, to
// the innermost widget there that takes it on a click, as the toolkit moves it for a person.
QWidget* clickControl(QWidget* surface) {
    const QPoint middle = surface->rect().center();
    QWidget* hit = surface->childAt(middle);
    if (!hit) hit = surface;
    for (QWidget* w = hit; w; w = w->parentWidget())
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(surface, middle));
    return hit;
}

int pixels(double mm) {
    return int(std::lround(mm * PageView::scale()));
}

}  // namespace

TEST(DesignerPage, DraggingAFieldTenMillimetresRightChangesOnlyItsLeftAndUndoRestoresTheFile) {
    Designer d;
    const int dname = d.indexOf(QStringLiteral("dname_1"));
    ASSERT_GE(dname, 0);
    // The page shows the live field, named as in a designer, where the layout puts it.
    ui::ExtenderRef live = d.page()->liveControl(dname);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->control()->surface()->geometry().topLeft() + d.page()->pageWidget()->pos(),
              d.page()->controlRect(dname).topLeft());

    // While the button is held the live field follows the pointer.
    const QPoint from = d.page()->controlRect(dname).center();
    const QPoint before = live->control()->surface()->pos();
    QTest::mousePress(d.page(), Qt::LeftButton, {}, from);
    QTest::mouseMove(d.page(), from + QPoint(pixels(5), 1));
    QTest::mouseMove(d.page(), from + QPoint(pixels(10), 1));
    EXPECT_EQ(live->control()->surface()->pos(), before + QPoint(pixels(10), 0));
    QTest::mouseRelease(d.page(), Qt::LeftButton, {}, from + QPoint(pixels(10), 1));
    EXPECT_EQ(d.page()->selection(), QList<int>{dname});
    ASSERT_TRUE(d.window->save());
    QByteArray expected = d.original;
    expected.replace("name=\"dname\" top=\"18\" left=\"95\"",
                     "name=\"dname\" top=\"18\" left=\"105\"");
    ASSERT_NE(expected, d.original);
    EXPECT_EQ(readFile(d.path), expected);
    EXPECT_FALSE(d.window->document().isModified());

    d.trigger("undo");
    ASSERT_TRUE(d.window->save());
    EXPECT_EQ(readFile(d.path), d.original);
    d.trigger("redo");
    EXPECT_EQ(d.attribute(dname, "left"), QStringLiteral("105"));
}

TEST(DesignerPage, ArrowKeysMoveAndResizeInHalfAndTenthMillimetres) {
    Designer d;
    const int field = d.indexOf(QStringLiteral("empno_1"));
    d.click(field);
    QTest::keyClick(d.page(), Qt::Key_Right);
    QTest::keyClick(d.page(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(d.attribute(field, "left"), QStringLiteral("10.5"));
    EXPECT_EQ(d.attribute(field, "top"), QStringLiteral("43.1"));
    QTest::keyClick(d.page(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(d.page(), Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(d.attribute(field, "width"), QStringLiteral("25.5"));
    EXPECT_EQ(d.attribute(field, "height"), QStringLiteral("6.9"));
    const size_t count = d.window->document().source().controls().size();
    QTest::keyClick(d.page(), Qt::Key_Delete);
    EXPECT_EQ(d.window->document().source().controls().size(), count - 1);
    EXPECT_TRUE(d.page()->selection().isEmpty());

    // Every step is undone in turn, back to the file as it was.
    for (int i = 0; i < 5; ++i) QTest::keyClick(d.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.window->document().source().bytes(), d.original);
    EXPECT_FALSE(d.window->document().isModified());
}

TEST(DesignerPage, ResizeHandlesRubberBandAndShiftClickSelect) {
    Designer d;
    const int job = d.indexOf(QStringLiteral("job_1"));
    d.click(job);
    // The bottom-right handle, dragged 5 mm right and 2 mm down; the grid takes the rest.
    d.drag(d.page()->controlRect(job).bottomRight() + QPoint(1, 1), QPoint(pixels(5), pixels(2)));
    EXPECT_EQ(d.attribute(job, "width"), QStringLiteral("40"));
    EXPECT_EQ(d.attribute(job, "height"), QStringLiteral("9"));
    EXPECT_EQ(d.attribute(job, "left"), QStringLiteral("90"));

    // A band from an empty spot over the first row of employees selects the five fields.
    const QRect first = d.page()->controlRect(d.indexOf(QStringLiteral("empno_1")));
    const QRect last = d.page()->controlRect(d.indexOf(QStringLiteral("hiredate_1")));
    d.drag(first.topLeft() - QPoint(3, 2), last.bottomRight() - first.topLeft() + QPoint(5, 2));
    EXPECT_EQ(d.page()->selection().size(), 5);
    // Shift-click takes one out and puts another in.
    d.click(d.indexOf(QStringLiteral("mgr_1")), Qt::ShiftModifier);
    d.click(d.indexOf(QStringLiteral("empno_2")), Qt::ShiftModifier);
    EXPECT_EQ(d.page()->selection().size(), 5);
    EXPECT_FALSE(d.page()->selection().contains(d.indexOf(QStringLiteral("mgr_1"))));
    // A plain click on an empty spot clears the selection.
    QTest::mouseClick(d.page(), Qt::LeftButton, {},
                      QPoint(PageView::kRuler + 2, PageView::kRuler + 2));
    EXPECT_TRUE(d.page()->selection().isEmpty());
}

TEST(DesignerPage, DragsSnapToOtherControlsEdgesAndAltPlacesFreely) {
    Designer d;
    const int dname = d.indexOf(QStringLiteral("dname_1"));
    // 95 -> 89.7 would round to 90 on the grid, but the label lblDname ends at 90: the edge.
    // Moving 4.6 mm left without Alt lands on 90 (the label's right edge, within 1 mm).
    d.drag(d.page()->controlRect(dname).center(), QPoint(-pixels(4.6), 0));
    EXPECT_EQ(d.attribute(dname, "left"), QStringLiteral("90"));
    // With Alt held the control goes where the pointer takes it, to the pixel.
    d.drag(d.page()->controlRect(dname).center(), QPoint(pixels(3.3), 0), Qt::AltModifier);
    const double left = d.attribute(dname, "left").toDouble();
    EXPECT_NEAR(left, 93.3, 0.2);
    EXPECT_NE(left, 93);
}

TEST(DesignerEditing, PaletteScriptPaneAndRunMakeAWorkingButton) {
    Designer d;
    DesignerWindow& w = *d.window;
    const int before = int(w.document().source().controls().size());
    QTest::mouseClick(
        w.findChild<QWidget*>(QStringLiteral("palette"))->findChildren<QWidget*>().front(),
        Qt::LeftButton);  // the handle: not a control
    EXPECT_EQ(int(w.document().source().controls().size()), before);
    w.action(QStringLiteral("addCommandButton"))->trigger();
    const int button = before;
    ASSERT_EQ(int(w.document().source().controls().size()), before + 1);
    EXPECT_EQ(d.page()->selection(), QList<int>{button});
    EXPECT_EQ(w.document().source().controls()[size_t(button)].name(), QStringLiteral("Command1"));

    // The caption from the property sheet.
    QTableWidget* table = w.properties()->table();
    const int row = w.properties()->rowOf(QStringLiteral("caption"));
    ASSERT_GE(row, 0);
    table->item(row, 1)->setText(QStringLiteral("挨拶"));
    EXPECT_EQ(w.document().source().controls()[size_t(button)].propertyText(u"caption"),
              QStringLiteral("挨拶"));

    // Picking Click in the event list writes the empty procedure; the body is typed into it.
    designer::ScriptPane* pane = w.scriptPane();
    QComboBox* events = pane->events();
    ASSERT_GE(events->findText(QStringLiteral("Click()")), 1);
    events->activated(events->findText(QStringLiteral("Click()")));
    EXPECT_TRUE(pane->editor()->toPlainText().contains(QStringLiteral("Sub Command1_Click()")));
    QTest::keyClicks(pane->editor(), QStringLiteral("MsgBox \"hello\", vbOKOnly, \"greeting"));
    pane->flush();
    EXPECT_TRUE(pane->errorText().startsWith(QStringLiteral("line 3, column 31:")))
        << qPrintable(pane->errorText());  // the string is not closed yet
    EXPECT_FALSE(pane->editor()->extraSelections().isEmpty());
    QTest::keyClick(pane->editor(), Qt::Key_QuoteDbl);
    pane->flush();
    EXPECT_EQ(pane->errorText(), QString()) << qPrintable(pane->editor()->toPlainText());
    EXPECT_TRUE(pane->editor()->extraSelections().isEmpty());
    const auto scripts = w.document().source().controls()[size_t(button)].scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts.front()->scriptName(), QStringLiteral("Command1_events"));
    EXPECT_TRUE(
        scripts.front()->text.contains(QStringLiteral("MsgBox \"hello\", vbOKOnly, \"greeting\"")));

    // F5 runs the unsaved layout from a copy beside the file; the button works there.
    d.page()->setFocus();
    QTest::keyClick(&w, Qt::Key_F5);
    engine::DemoWindow* run = w.runWindow();
    ASSERT_TRUE(run);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->document()->started(); }, 10000));
    QStringList copies =
        QDir(d.dir.path()).entryList({".demo-run-*.xml"}, QDir::Hidden | QDir::Files);
    EXPECT_EQ(copies.size(), 1);
    d.dialogs->answerMessageBox(ui::msgbox::OK);
    clickControl(run->document()->controls()->item(u"Command1")->control()->surface());
    ASSERT_EQ(d.dialogs->calls().size(), 1u);
    EXPECT_EQ(d.dialogs->calls().front().text, QStringLiteral("hello"));
    EXPECT_EQ(d.dialogs->calls().front().title, QStringLiteral("greeting"));
    run->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.runWindow(); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    copies = QDir(d.dir.path()).entryList({".demo-run-*.xml"}, QDir::Hidden | QDir::Files);
    EXPECT_TRUE(copies.isEmpty());
    EXPECT_EQ(readFile(d.path), d.original);  // the run saved nothing

    // Undo takes back the script, the caption and the button: the file as it was.
    while (w.document().undoStack()->canUndo()) w.action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(w.document().source().bytes(), d.original);
}

TEST(DesignerEditing, PastedRowsTakeTheNextOccurrenceAndButtonsANewName) {
    Designer d;
    DesignerWindow& w = *d.window;
    QList<int> row;
    for (const char* name : {"empno_10", "ename_10", "job_10", "mgr_10", "hiredate_10"})
        row << d.indexOf(QString::fromLatin1(name));
    d.page()->setSelection(row);
    w.copy();
    w.paste();
    for (const char* name : {"empno_11", "ename_11", "job_11", "mgr_11", "hiredate_11"}) {
        const int i = d.indexOf(QString::fromLatin1(name));
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(d.attribute(i, "top"), QStringLiteral("133")) << name;  // the next row down
    }
    EXPECT_EQ(d.page()->selection().size(), 5);
    // Duplicating the new row gives the one after it.
    w.duplicate();
    EXPECT_GE(d.indexOf(QStringLiteral("hiredate_12")), 0);

    d.page()->setSelection({d.indexOf(QStringLiteral("btnLoad"))});
    d.page()->setFocus();
    QTest::keyClick(d.page(), Qt::Key_D, Qt::ControlModifier);
    const int copy = d.page()->selection().value(0, -1);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(w.document().source().controls()[size_t(copy)].name(), QStringLiteral("btnLoad1"));
    EXPECT_FALSE(w.document().source().controls()[size_t(copy)].scripts().empty());
    // Cut takes it out and paste brings a copy back.
    QTest::keyClick(d.page(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_LT(d.indexOf(QStringLiteral("btnLoad1")), 0);
    QTest::keyClick(d.page(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_GE(d.indexOf(QStringLiteral("btnLoad1")), 0);
}

TEST(DesignerEditing, AlignSameSizeAndDistributeFollowTheFirstSelected) {
    Designer d;
    DesignerWindow& w = *d.window;
    const int a = d.indexOf(QStringLiteral("empno_1"));     // left 10, width 25
    const int b = d.indexOf(QStringLiteral("ename_2"));     // left 40, width 45
    const int c = d.indexOf(QStringLiteral("hiredate_3"));  // left 160, width 30
    d.page()->setSelection({b, a, c});
    w.arrange(designer::Arrange::AlignLeft);
    EXPECT_EQ(d.attribute(a, "left"), QStringLiteral("40"));
    EXPECT_EQ(d.attribute(c, "left"), QStringLiteral("40"));
    w.arrange(designer::Arrange::SameWidth);
    EXPECT_EQ(d.attribute(c, "width"), QStringLiteral("45"));
    w.action(QStringLiteral("undo"))->trigger();
    w.action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(w.document().source().bytes(), d.original);

    // Distributing down: the first and last rows stay, the one between goes to the middle.
    const int top = d.indexOf(QStringLiteral("empno_1"));     // top 43
    const int mid = d.indexOf(QStringLiteral("empno_2"));     // top 52
    const int bottom = d.indexOf(QStringLiteral("empno_5"));  // top 79
    d.page()->setSelection({mid, top, bottom});
    w.arrange(designer::Arrange::DistributeDown);
    EXPECT_EQ(d.attribute(mid, "top"), QStringLiteral("61"));
    EXPECT_EQ(d.attribute(top, "top"), QStringLiteral("43"));
    EXPECT_EQ(d.attribute(bottom, "top"), QStringLiteral("79"));
}

TEST(DesignerEditing, PropertySheetAddsPropertiesAndTheCheckListSelectsTheControl) {
    Designer d;
    DesignerWindow& w = *d.window;
    const int label = d.indexOf(QStringLiteral("lblDname_1"));
    d.click(label);
    auto* name = w.properties()->findChild<QLineEdit*>(QStringLiteral("newPropertyName"));
    QTest::keyClicks(name, QStringLiteral("tooltip"));
    QTest::keyClick(name, Qt::Key_Return);
    const int row = w.properties()->rowOf(QStringLiteral("tooltip"));
    ASSERT_GE(row, 0);
    w.properties()->table()->item(row, 1)->setText(QStringLiteral("部門の名前"));
    EXPECT_EQ(w.document().source().controls()[size_t(label)].propertyText(u"tooltip"),
              QStringLiteral("部門の名前"));
    // A name that cannot be an element is refused, and nothing changes.
    const QByteArray now = w.document().source().bytes();
    QTest::keyClicks(name, QStringLiteral("two words"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(w.document().source().bytes(), now);

    // Emptying the caption is a problem for the check; clicking it selects the label.
    w.properties()
        ->table()
        ->item(w.properties()->rowOf(QStringLiteral("caption")), 1)
        ->setText(QString());
    w.document().edit(QStringLiteral("drop caption"), [&](designer::LayoutSource& s) {
        s.removeProperty(label, QStringLiteral("caption"));
    });
    d.page()->setSelection({});
    QTest::keyClick(&w, Qt::Key_F7);
    QListWidget* problems = w.problems();
    ASSERT_EQ(problems->count(), 1);
    EXPECT_TRUE(problems->item(0)->text().contains(QStringLiteral("lblDname")))
        << qPrintable(problems->item(0)->text());
    EXPECT_TRUE(problems->item(0)->text().contains(QStringLiteral("\"caption\"")));
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {},
                      problems->visualItemRect(problems->item(0)).center());
    EXPECT_EQ(d.page()->selection(), QList<int>{label});
}

TEST(DesignerEditing, ClosingWithChangesAsksAndCancelKeepsTheWindow) {
    Designer d;
    DesignerWindow& w = *d.window;
    d.click(d.indexOf(QStringLiteral("deptno_1")));
    QTest::keyClick(d.page(), Qt::Key_Left);
    d.dialogs->answerMessageBox(ui::msgbox::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(readFile(d.path), d.original);
    d.dialogs->answerMessageBox(ui::msgbox::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_NE(readFile(d.path), d.original);
    EXPECT_TRUE(readFile(d.path).contains("name=\"deptno\" top=\"18\" left=\"39.5\""));
}

TEST(DesignerOnX, TheScreenRunsModallyAndTheDesignerComesBackWhenItCloses) {
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP()
            << "needs a real X server with a window manager (the test designer.on_x_server)";
    Designer d;
    DesignerWindow& w = *d.window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    d.click(d.indexOf(QStringLiteral("btnSave")));
    QTest::keyClick(&w, Qt::Key_F5);
    engine::DemoWindow* run = w.runWindow();
    ASSERT_TRUE(run);
    ASSERT_TRUE(QTest::qWaitForWindowActive(run));
    EXPECT_EQ(QApplication::activeModalWidget(), run);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->document()->started(); }, 10000));
    // The screen is the real one: a typed department number stays in its field.
    // On a real display the screen's field takes the focus from a real click.
    QWidget* field = run->document()->controls()->item(u"deptno_1")->control()->surface();
    QWidget* box = field->childAt(field->rect().center());
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(field, field->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
    run->close();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.page()->hasFocus(); }, 5000));
    // The designer takes keys again: the selected button moves.
    QTest::keyClick(d.page(), Qt::Key_Right);
    EXPECT_EQ(d.attribute(d.indexOf(QStringLiteral("btnSave")), "left"), QStringLiteral("45.5"));
}

TEST(DesignerEditing, TheFirstScreenOfTheReadmeIsMadeFromAnEmptyFolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first.xml"));
    auto dialogs = std::make_shared<ui::ScriptedDialogs>();
    auto previous = ui::Dialogs::install(dialogs);
    {
        DesignerWindow w(path);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(w.document().isModified());  // new: nothing on disk yet
        PageView* page = w.page();
        auto set = [&](const char* key, const QString& value) {
            const int row = w.properties()->rowOf(QString::fromLatin1(key));
            ASSERT_GE(row, 0) << key;
            w.properties()->table()->item(row, 1)->setText(value);
        };
        // Nothing selected: the sheet holds the page.
        set("pagewidth", QStringLiteral("200"));
        EXPECT_EQ(page->pageWidget()->width(), pixels(200));
        const int label = w.addControl(designer::NewControl::Label);
        set("caption", QStringLiteral("部門名"));
        const int field = w.addControl(designer::NewControl::TextField);
        // Dragged beside the label, a little low: it snaps onto the label's top edge.
        const QRect l = page->controlRect(label);
        const QRect f = page->controlRect(field);
        const QPoint from = f.center();
        const QPoint by(l.right() + pixels(5) - f.left(), l.top() + pixels(0.6) - f.top());
        QTest::mousePress(page, Qt::LeftButton, {}, from);
        QTest::mouseMove(page, from + by / 2);
        QTest::mouseMove(page, from + by);
        QTest::mouseRelease(page, Qt::LeftButton, {}, from + by);
        const auto& controls = w.document().source().controls();
        EXPECT_EQ(controls[size_t(field)].attributeValue(u"top"),
                  controls[size_t(label)].attributeValue(u"top"));
        set("name", QStringLiteral("dname"));
        set("size", QStringLiteral("14"));
        w.addControl(designer::NewControl::CommandButton);
        set("caption", QStringLiteral("確認"));
        QComboBox* events = w.scriptPane()->events();
        events->activated(events->findText(QStringLiteral("Click()")));
        typeText(w.scriptPane()->editor(),
                 QStringLiteral("MsgBox \"部門名は \" & dname_1.Value & \" です。\""));
        w.check();
        ASSERT_EQ(w.problems()->count(), 1);
        EXPECT_EQ(w.problems()->item(0)->text(), QStringLiteral("No problems found"));

        QTest::keyClick(&w, Qt::Key_F5);
        engine::DemoWindow* run = w.runWindow();
        ASSERT_TRUE(run);
        ASSERT_TRUE(QTest::qWaitFor([&] { return run->document()->started(); }, 10000));
        QWidget* box =
            clickControl(run->document()->controls()->item(u"dname_1")->control()->surface());
        ASSERT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
        // Typed as the screen scenarios type: the field's own input path, commit and keys.
        for (const auto& stroke : engine::scenario::parseKeys(QStringLiteral("企画")))
            ASSERT_TRUE(engine::scenario::sendStroke(stroke));
        dialogs->answerMessageBox(ui::msgbox::OK);
        clickControl(run->document()->controls()->item(u"Command1")->control()->surface());
        ASSERT_EQ(dialogs->calls().size(), 1u);
        EXPECT_EQ(dialogs->calls().front().text, QStringLiteral("部門名は 企画 です。"));
        run->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.runWindow(); }, 5000));

        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(w.document().isModified());
    }
    ui::Dialogs::install(previous);
    // What was saved is what the designer reads back.
    const designer::LayoutSource saved = designer::LayoutSource::load(path);
    ASSERT_EQ(saved.controls().size(), 3u);
    EXPECT_EQ(saved.controls()[1].name(), QStringLiteral("dname"));
    EXPECT_TRUE(
        saved.controls()[2].scripts().at(0)->text.contains(QStringLiteral("Sub Command1_Click()")));
}

TEST(DesignerEditing, NothingTypedOrOnDiskIsLost) {
    // A document that cannot be read is said so, and no save ever writes over it.
    {
        const QByteArray broken = "<?xml version=\"1.0\"?>\n<layout><area><extras></layout>\n";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
        f.close();
        auto dialogs = std::make_shared<ui::ScriptedDialogs>();
        auto previous = ui::Dialogs::install(dialogs);
        dialogs->answerMessageBox(ui::msgbox::OK).cancelFile(ui::ScriptedDialogs::Kind::SaveFile);
        {
            DesignerWindow w(path);
            ASSERT_EQ(dialogs->calls().size(), 1u);
            EXPECT_TRUE(
                dialogs->calls()[0].text.contains(QStringLiteral("broken.xml cannot be opened")))
                << qPrintable(dialogs->calls()[0].text);
            EXPECT_TRUE(w.document().path().isEmpty());
            EXPECT_FALSE(w.save());  // asks for a name; the person cancels
            EXPECT_EQ(dialogs->calls().size(), 2u);
            dialogs->answerMessageBox(ui::msgbox::No);  // closing: do not save
        }
        ui::Dialogs::install(previous);
        EXPECT_EQ(readFile(path), broken);
    }
    // Script text still waiting for its pause survives an edit made elsewhere meanwhile.
    Designer d;
    DesignerWindow& w = *d.window;
    const int button = d.indexOf(QStringLiteral("btnClear"));
    d.page()->setSelection({button});
    QPlainTextEdit* editor = w.scriptPane()->editor();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("' typed"));
    w.document().edit(QStringLiteral("elsewhere"), [&](designer::LayoutSource& s) {
        s.setNumber(button, QStringLiteral("top"), 150);
    });
    EXPECT_TRUE(editor->toPlainText().endsWith(QStringLiteral("' typed")));
    w.scriptPane()->flush();
    EXPECT_TRUE(w.document().source().controls()[size_t(button)].scripts().at(0)->text.endsWith(
        QStringLiteral("' typed")));
    EXPECT_EQ(d.attribute(button, "top"), QStringLiteral("150"));
}

TEST(DesignerPage, AtDoubleSizeThePageIsDrawnLargerAndDragsMoveByMillimetres) {
    Designer d;
    PageView* page = d.page();
    const QSize actual = page->size();
    d.trigger("zoomIn");
    d.trigger("zoomIn");
    ASSERT_EQ(page->zoom(), 2.0);
    EXPECT_NEAR(page->width() - 2 * PageView::kRuler, 2 * (actual.width() - 2 * PageView::kRuler),
                2);
    // The title label's caption is drawn at twice its size: dark text inside its doubled box.
    const int title = d.indexOf(QStringLiteral("lblTitle_1"));
    const QRect box = page->controlRect(title);
    EXPECT_NEAR(box.width(), 80 * 2 * PageView::scale(), 1.5);
    const QImage picture = page->grab(box).toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 96;
    EXPECT_GT(dark, 200);
    if (qEnvironmentVariableIsSet("DESIGNER_TEST_PICTURES"))
        page->grab().save(QStringLiteral("/tmp/zoom2.png"));

    const int dname = d.indexOf(QStringLiteral("dname_1"));
    d.drag(page->controlRect(dname).center(), QPoint(pixels(20), 1));  // 10 mm at 2:1
    EXPECT_EQ(d.attribute(dname, "left"), QStringLiteral("105"));
    EXPECT_EQ(d.attribute(dname, "top"), QStringLiteral("18"));
    d.trigger("actualSize");
    EXPECT_EQ(page->size(), actual);
    EXPECT_TRUE(page->pageWidget()->isVisible());
}
