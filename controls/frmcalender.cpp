// The calendar pop-up: loading and unloading its window, the place it opens at, and what a
// click, Enter, Escape, losing the activation and closing do to the chosen value.
#include "frmcalender.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QKeyEvent>
#include <QScreen>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "automation/locale.h"
#include "key_codes.h"
#include "ui/units.h"

namespace yflControls {

using automation::Variant;

namespace {

// Design size of the window and its calendar, in twips.
constexpr double kWindowWidth = 2385;
constexpr double kWindowHeight = 2235;
constexpr double kCalendarHeight = 2220;
constexpr double kDesignLeft = 6270;
constexpr double kDesignTop = 2130;
// How far below the middle of its centred place the window's top edge goes.
constexpr double kBelowMiddle = 200;

double serialOf(const QDate& d) {
    return automation::dateFromParts(d.year(), d.month(), d.day()).value_or(0);
}

}  // namespace

// The window itself: it hands its events to the form's rules.
class frmCalender::Window : public QDialog {
public:
    explicit Window(frmCalender& form) : form_(form) {}

    bool filterKey(QKeyEvent* e) {
        const std::vector<int16_t> typed = keys::KeyAsciiOf(*e);
        return typed.size() == 1 && form_.Calendar1_KeyPress(typed.front());
    }

protected:
    bool event(QEvent* e) override {
        // Hiding the window takes its activation too, and the loss may be reported before the
        // window reads as hidden; so it is judged once the event that caused it is over: a
        // window still shown and no longer active has lost the activation.
        if (e->type() == QEvent::WindowDeactivate) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isVisible() && !isActiveWindow()) form_.Form_Deactivate();
                },
                Qt::QueuedConnection);
        }
        return QDialog::event(e);
    }

    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        form_.Form_Resize();
    }

    void closeEvent(QCloseEvent* e) override {
        if (form_.Form_QueryUnload())
            e->accept();
        else
            e->ignore();
    }

    // Escape that reaches the window itself: as in the calendar.
    void reject() override { form_.Calendar1_KeyPress(27); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && filterKey(static_cast<QKeyEvent*>(e))) return true;
        return QDialog::eventFilter(watched, e);
    }

private:
    frmCalender& form_;
};

frmCalender::frmCalender() = default;

frmCalender::~frmCalender() {
    delete mWindow.data();
}

QDialog* frmCalender::window() const {
    return mWindow.data();
}

// ---- Loading and unloading ------------------------------------------------------------------

void frmCalender::Load() {
    if (mWindow) return;
    auto* w = new Window(*this);
    mWindow = w;
    w->setObjectName(QStringLiteral("frmCalender"));
    // No border and nothing on it but the calendar; tool windows stay out of the task bar.
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    w->setWindowTitle(QStringLiteral("カレンダー"));
    w->setGeometry(ui::twipsToPixels(kDesignLeft), ui::twipsToPixels(kDesignTop),
                   ui::twipsToPixels(kWindowWidth), ui::twipsToPixels(kWindowHeight));

    auto* c = new QCalendarWidget(w);
    mCalendar = c;
    c->setObjectName(QStringLiteral("Calendar1"));
    c->setGeometry(0, 0, ui::twipsToPixels(kWindowWidth), ui::twipsToPixels(kCalendarHeight));
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const automation::Locale& locale = automation::Locale::current();
    c->setLocale(QLocale(locale.id));
    c->setFirstDayOfWeek(Qt::DayOfWeek(locale.firstDayOfWeek == 1 ? 7 : locale.firstDayOfWeek - 1));
    QObject::connect(c, &QCalendarWidget::clicked, w, [this](QDate) { Calendar1_DateClick(); });
    // The keys reach the calendar's day grid, which has the focus; the calendar itself gets
    // them while its grid is not shown.
    c->installEventFilter(w);
    if (auto* grid = c->findChild<QAbstractItemView*>()) grid->installEventFilter(w);

    mChosen = Variant();
    mPlaced = false;
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    SetCalendarDateTime(automation::combineDateTime(
        serialOf(now.date()), automation::timeFromParts(t.hour(), t.minute(), t.second())));
}

void frmCalender::Unload() {
    if (!mWindow) return;
    Window* w = mWindow;
    mUnloading = true;
    w->close();
    mUnloading = false;
    // The window may be in the middle of one of its own events.
    w->deleteLater();
    mWindow = nullptr;
    mCalendar = nullptr;
}

bool frmCalender::Form_QueryUnload() {
    mChosen = Variant();
    if (mUnloading) return true;
    // The user's close command only hides the window.
    mWindow->hide();
    return false;
}

void frmCalender::Form_Deactivate() {
    Unload();
}

// ---- Showing --------------------------------------------------------------------------------

void frmCalender::ShowCalendar() {
    Load();
    QWidget* owner = QApplication::activeWindow();
    if (owner == mWindow) owner = nullptr;
    if (mWindow->parentWidget() != owner) {
        const Qt::WindowFlags flags = mWindow->windowFlags();
        mWindow->setParent(owner, flags);
    }
    mWindow->exec();
}

void frmCalender::Form_Resize() {
    // The window has no border, so its size changes only when it is first shown: it opens
    // centred on its owner, its top edge then put below the middle of that place.
    if (mPlaced || !mWindow) return;
    mPlaced = true;
    const QWidget* owner = mWindow->parentWidget() ? mWindow->parentWidget()->window() : nullptr;
    QRect area = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    if (!area.isValid()) {
        if (const QScreen* s = mWindow->screen()) area = s->availableGeometry();
    }
    const QSize size = mWindow->size();
    const QPoint centred = area.center() - QPoint(size.width() / 2, size.height() / 2);
    const double height = ui::pixelsToTwips(size.height());
    const double top = ui::pixelsToTwips(centred.y()) + height / 2 + kBelowMiddle;
    mWindow->move(centred.x(), ui::twipsToPixels(top));
}

// ---- The calendar ---------------------------------------------------------------------------

double frmCalender::CalendarDateTime() const {
    return automation::combineDateTime(serialOf(mCalendar->selectedDate()), mTimeOfDay);
}

void frmCalender::SetCalendarDateTime(double serial) {
    const automation::DateParts p = automation::splitDate(serial);
    mCalendar->setSelectedDate(QDate(p.year, p.month, p.day));
    mTimeOfDay = automation::timeFromParts(p.hour, p.minute, p.second);
}

void frmCalender::Calendar1_DateClick() {
    // A click takes the whole day.
    mChosen = Variant::date(serialOf(mCalendar->selectedDate()));
    mWindow->hide();
}

bool frmCalender::Calendar1_KeyPress(int keyAscii) {
    switch (keyAscii) {
        case 13:
            // Enter takes the calendar's date as it is, time of day included.
            mChosen = Variant::date(CalendarDateTime());
            mWindow->hide();
            return true;
        case 27:
            mWindow->hide();
            return true;
        default:
            return false;
    }
}

// ---- Value ----------------------------------------------------------------------------------

Variant frmCalender::Value() {
    const Variant chosen = mChosen;
    Unload();
    return chosen;
}

void frmCalender::SetValue(const Variant& v) {
    const double serial = automation::toDate(v);
    Load();
    SetCalendarDateTime(serial);
}

}  // namespace yflControls
