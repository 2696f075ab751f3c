// demo --watch: a layout changed under the running screen rebuilds it with the new control
// and the typed value kept; a broken change keeps the screen and shows its problems.
#include "layout_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "automation/conversions.h"
#include "demo_app.h"
#include "engine_test_support.h"
#include "ui/control_container.h"
#include "yengine.h"

using namespace enginetest;

TEST(LayoutWatch, ARebuildKeepsTypedValuesAndABrokenLayoutKeepsTheScreen) {
    const QString field = textbox(QStringLiteral("t"), 1,
                                  QStringLiteral("<fieldtype>text</fieldtype><size>20</size>"));
    Folder f(layout(field));
    engine::initializeClasses();
    engine::DemoWindow window(f.path());
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    engine::LayoutWatch watch(window);
    window.show();
    ASSERT_TRUE(window.document()->startUp());

    ui::ExtenderRef t = window.document()->controls()->item(u"t_1");
    QWidget* box = t->control()->surface();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("kept"));
    QTest::keyClick(box, Qt::Key_Return);

    // The text box is repeated unchanged, so the kept value has a control to return to. The label
    // is the sole addition, and added_1 can therefore be found only once the rebuilt document is
    // in place.
    f.write(QStringLiteral("demo.xml"),
            layout(field + label(QStringLiteral("added"), 1, QStringLiteral("new"))).toUtf8());
    // The file watch notices the change; the rebuild follows it.
    QTRY_VERIFY_WITH_TIMEOUT(window.document()->controls()->find(u"added_1") != nullptr, 10000);
    // t_1 is looked up again through window.document(), because t was taken from the controls as
    // they stood before the rebuild.
    EXPECT_EQ(
        automation::toText(window.document()->controls()->item(u"t_1")->control()->get(u"Value")),
        QStringLiteral("kept"));
    EXPECT_FALSE(watch.problemsBar()->isVisible());

    // The pointer is kept for an identity check. After the failed reload the window must hold this
    // very document, not an equal one built again.
    engine::YEngine* good = window.document();
    f.write(QStringLiteral("demo.xml"),
            layout(field + QStringLiteral("<yfl:control type=\"label\" name=\"bad\" top=\"x\">"
                                          "<caption>c</caption><occurrence>1</occurrence>"
                                          "</yfl:control>"))
                .toUtf8());
    // Calling reload() directly gives the result at once, with no wait for the file watch.
    EXPECT_FALSE(watch.reload());
    EXPECT_EQ(window.document(), good);
    EXPECT_TRUE(watch.problemsBar()->isVisible());
    // The problem line has to name the control, the error number and the attribute with its value.
    EXPECT_TRUE(watch.problemsBar()->text().contains(QStringLiteral(": bad: error 13: top=\"x\"")))
        << watch.problemsBar()->text().toStdString();
}
