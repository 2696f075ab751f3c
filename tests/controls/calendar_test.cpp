// The calendar pop-up driven while it is shown modally over a real window: a click on a day,
// Enter, Escape, the close command and losing the activation, with the value each leaves; its
// place, size and caption; and the date it starts on.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "automation/error.h"
#include "controls/frmcalender.h"

using namespace yflControls;
using automation::Variant;
using automation::VarType;

namespace {

double dateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *automation::dateTimeFromParts(y, mo, d, h, mi, s);
}

class Calendar : public ::testing::Test {
public:
    QWidget owner;
    frmCalender cal;

    void SetUp() override {
        owner.setGeometry(100, 80, 600, 400);
        owner.show();
        QApplication::setActiveWindow(&owner);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    // Shows the calendar and runs `inside` while it is up; a window still shown afterwards
    // fails the test and is hidden.
    void show(const std::function<void()>& inside) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_TRUE(cal.window() && cal.window()->isVisible());
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == cal.window(); }));
            inside();
            if (cal.window() && cal.window()->isVisible()) {
                ADD_FAILURE() << "the calendar is still shown";
                cal.window()->hide();
            }
        });
        cal.ShowCalendar();
        EXPECT_TRUE(ran);
    }

    QAbstractItemView* grid() const { return cal.Calendar1()->findChild<QAbstractItemView*>(); }

    // Clicks the day of the month shown: a day number appears once in the month's own weeks
    // when it is 15 or between them.
    void clickDay(int day) {
        QAbstractItemView* view = grid();
        const QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c);
                if (m->data(i).toString() != QString::number(day)) continue;
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(i).center());
                return;
            }
        ADD_FAILURE() << "no day " << day;
    }
};

}  // namespace

TEST_F(Calendar, ClickOnADayGivesThatWholeDay) {
    cal.SetValue(Variant::date(dateTime(2004, 6, 30, 13, 45, 10)));
    show([&] {
        EXPECT_EQ(cal.Calendar1()->selectedDate(), QDate(2004, 6, 30));
        QTest::mouseClick(cal.Calendar1()->findChild<QToolButton*>("qt_calendar_nextmonth"),
                          Qt::LeftButton);
        EXPECT_TRUE(cal.window()->isVisible());
        clickDay(15);
    });
    // Hidden, not yet unloaded: the choice waits to be read.
    ASSERT_TRUE(cal.loaded());
    EXPECT_FALSE(cal.window()->isVisible());
    const Variant v = cal.Value();
    EXPECT_EQ(v.type(), VarType::Date);
    EXPECT_EQ(automation::toDate(v), dateTime(2004, 7, 15));
    EXPECT_EQ(automation::toText(v), "2004/07/15");
    EXPECT_FALSE(cal.loaded());
    // Read once: the next read finds nothing chosen.
    EXPECT_TRUE(cal.Value().isEmpty());
}

TEST_F(Calendar, KeysAndTheCloseCommandDecideTheValue) {
    struct Case {
        const char* name;
        std::function<void(Calendar&)> act;
        Variant expected;
    };
    const std::vector<Case> cases = {
        {"Enter takes the date with its time",
         [](Calendar&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         Variant::date(dateTime(2004, 6, 30, 13, 45, 10))},
        {"the calendar's own keys move it first",
         [](Calendar& t) {
             QTest::keyClick(t.grid(), Qt::Key_Right);
             EXPECT_TRUE(t.cal.window()->isVisible());
             QTest::keyClick(t.grid(), Qt::Key_Enter, Qt::KeypadModifier);
         },
         Variant::date(dateTime(2004, 7, 1, 13, 45, 10))},
        {"Escape", [](Calendar& t) { QTest::keyClick(t.grid(), Qt::Key_Escape); }, Variant()},
        {"Escape after moving",
         [](Calendar& t) {
             QTest::keyClick(t.grid(), Qt::Key_Down);
             QTest::keyClick(t.grid(), Qt::Key_Escape);
         },
         Variant()},
        {"the close command", [](Calendar& t) { t.cal.window()->close(); }, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cal.SetValue(Variant::date(dateTime(2004, 6, 30, 13, 45, 10)));
        show([&] {
            EXPECT_EQ(QApplication::focusWidget(), grid());
            c.act(*this);
        });
        // The user's close only hides the window.
        EXPECT_TRUE(cal.loaded());
        const Variant v = cal.Value();
        EXPECT_EQ(v.type(), c.expected.type());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(automation::toDate(v), automation::toDate(c.expected));
        }
        EXPECT_FALSE(cal.loaded());
    }
}

TEST_F(Calendar, LosingTheActivationUnloadsIt) {
    QWidget other;
    cal.SetValue(Variant::date(dateTime(2004, 6, 30)));
    show([&] {
        // A date is chosen by Enter-less navigation only; switching away drops everything.
        QTest::keyClick(grid(), Qt::Key_Right);
        other.show();
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
    });
    EXPECT_FALSE(cal.loaded());
    EXPECT_TRUE(cal.Value().isEmpty());
}

TEST_F(Calendar, OpensBelowTheMiddleOfItsOwnerWithItsDesignSize) {
    show([&] {
        QDialog* w = cal.window();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("カレンダー"));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::Tool);
        EXPECT_EQ(w->parentWidget(), &owner);
        EXPECT_EQ(w->size(), QSize(159, 149));
        EXPECT_EQ(cal.Calendar1()->geometry(), QRect(0, 0, 159, 148));
        // Centred on the owner, then its top edge 200 twips below the middle of that place:
        // half its height (1117.5 twips) plus 200 is 87.8 pixels.
        const QPoint centred = owner.frameGeometry().center() - QPoint(159 / 2, 149 / 2);
        EXPECT_EQ(w->pos(), QPoint(centred.x(), centred.y() + 88));
        // A fresh calendar starts on today.
        EXPECT_EQ(cal.Calendar1()->selectedDate(), QDate::currentDate());
        QTest::keyClick(grid(), Qt::Key_Return);
    });
    // Enter takes today with the time of day it was loaded with.
    const QDateTime clock = QDateTime::currentDateTime();
    const double now = dateTime(clock.date().year(), clock.date().month(), clock.date().day(),
                                clock.time().hour(), clock.time().minute(), clock.time().second());
    const double chosen = automation::toDate(cal.Value());
    EXPECT_NEAR(chosen, now, 60.0 / 86400);
}

TEST_F(Calendar, ValueMustBeADate) {
    auto errorOf = [&](const Variant& v) {
        try {
            cal.SetValue(v);
        } catch (const automation::Error& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf(QStringLiteral("abc")), 13);
    EXPECT_EQ(errorOf(Variant::null()), 94);
    EXPECT_EQ(errorOf(QStringLiteral("2004/06/30")), 0);
    EXPECT_EQ(cal.Calendar1()->selectedDate(), QDate(2004, 6, 30));
    EXPECT_TRUE(cal.Value().isEmpty());
}
