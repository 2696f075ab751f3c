// The desktop tests: the sample screen in the demo's own window, with the desktop's real dialogs,
// on a real X server (Xvfb) that the test program starts itself, with or without a window
// manager (openbox). Keys and clicks are real input events of the X server (xdotool, through
// the XTEST extension), so they travel the way a person's do: the window manager, the
// activation, the focus.
//
// The program runs as `test_desktop --window-manager=openbox|none`. When no X server can be
// started (Xvfb, xdotool or the window manager missing) every test is skipped with the reason.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "automation/object.h"
#include "demo_app.h"
#include "ui/dialogs.h"

class QTimer;
class QWidget;

namespace desktoptest {

// Why the tests cannot run here ("" when they can), and whether a window manager runs.
const QString& skipReason();
bool withWindowManager();

// Sends real input through the X server: `xdotool ARGS...` (key names as xdotool knows them:
// Return, Escape, Tab, space, alt+F4). Waits until xdotool has sent everything.
void xdotool(const QStringList& args);
void key(const QString& name);
void typeText(const QString& text);
// A real click of the left button in the middle of the widget.
void click(QWidget* widget);

// Lets events run until `condition` holds or `ms` have passed; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int ms = 5000);
// Runs `action` once, as soon as `condition` holds, from a timer: it runs inside a modal
// window's event loop too, where the test's own code is waiting for that window to close.
// The timer belongs to `context` and ends with it.
void whenever(const std::function<bool()>& condition, std::function<void()> action, int ms = 10000,
              QObject* context = nullptr);

// The modal window in front and active ("" and null when there is none).
QWidget* activeModal();

// The sample screen (a fresh copy of examples/qorda) in the demo's window, with the desktop's
// dialogs as the demo program puts them up, shown, started and active.
class Screen {
public:
    Screen();
    ~Screen();

    engine::DemoWindow* window() const { return window_; }
    engine::YEngine& document() const;
    QString folder() const { return dir_.filePath(QStringLiteral("qorda")); }
    // The field's editor, or the command button's surface, by its screen name ("dname_1",
    // "btnLoad").
    QWidget* widget(const QString& name) const;
    // The screen control of that name (its properties, its methods).
    automation::Object& control(const QString& name) const;
    // Adds procedures to the screen's scripts, or evaluates an expression there.
    void addCode(const QString& code) const;
    automation::Variant eval(const QString& expression) const;
    // Gives the focus to the control by a real click on it (a field) or by setting it.
    void focus(const QString& name) const;
    // The screen name of the control that has the keyboard focus, "" for none.
    QString focused() const;

private:
    QTemporaryDir dir_;
    QPointer<engine::DemoWindow> window_;
    QTimer* watchdog_ = nullptr;
    QPointer<QWidget> lastModal_;
    QElapsedTimer modalSince_;
    std::shared_ptr<ui::Dialogs> previous_;
};

// A picture of the X screen (the windows as the person sees them: all of it, or the part
// `area` gives in screen coordinates) saved as PNG in the test's picture folder
// (YFL_SHOTS_DIR, else the working folder); the path it was saved to.
QString screenShot(const QString& fileName, const QRect& area = {});

}  // namespace desktoptest
