// The X server, the window manager, real input through xdotool, and the sample screen in the
// demo's window.
#include "desktop_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <vector>

#include "automation/conversions.h"
#include "controls/command_surface.h"
#include "controls/yfield.h"
#include "modal_dialogs.h"
#include "script/script_control.h"
#include "ui/extender.h"
#include "ui/user_control.h"
#include "yengine.h"

namespace desktoptest {

namespace {

// Empty while the tests can run. runAll() fills it, and a server is started only while it is still
// empty. The fixtures read it later through skipReason().
QString g_skipReason;
bool g_windowManager = false;
// For both process ids 0 means not running. stop() sets them back to 0, so it may be called for a
// server that was never started.
pid_t g_xserver = 0;
pid_t g_wm = 0;

// Starts a program that ends with the test program, however that ends; `keepFd` stays open in
// it. 0 when it cannot be started.
pid_t spawn(const std::vector<std::string>& argv, int keepFd = -1) {
    // The pointers borrow the strings of `argv`. The list is built before the fork, so the child
    // need not allocate, and execvp needs the null at its end.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // This pipe tells whether the exec worked. Both ends close on exec, so a program that starts
    // gives the parent end of file, while a failed exec writes one byte.
    int check[2];
    if (::pipe2(check, O_CLOEXEC) != 0) return 0;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return 0;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, no death signal would ever come. A changed
        // parent id shows that case.
        if (::getppid() != parent) ::_exit(127);
        // Close-on-exec is cleared in the child alone, so the parent's own descriptor keeps its
        // flag.
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execvp(args[0], args.data());
        const char failed = 1;
        (void)!::write(check[1], &failed, 1);
        ::_exit(127);
    }
    ::close(check[1]);
    // The parent's write end has to be closed by now, otherwise the read below would never see end
    // of file and would block.
    char failed = 0;
    const bool execFailed = ::read(check[0], &failed, 1) == 1;
    ::close(check[0]);
    // The child that could not exec has exited with 127. Waiting for it here leaves no zombie.
    if (execFailed) {
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    return pid;
}

// Asks with SIGTERM, polls for up to about 2 seconds (100 rounds of 20 ms), then kills. Either way
// the process is reaped and `pid` becomes 0.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        // With WNOHANG the result is 0 while the process still runs, and its id once it has ended
        // and been reaped.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = 0;
}

// Starts Xvfb on a display it chooses itself (-displayfd) and waits for its number.
QString startXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return QStringLiteral("no pipe for Xvfb: %1").arg(std::strerror(errno));
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    // spawn() keeps the write end open in Xvfb under the same number that -displayfd names. The
    // parent then closes its own copy, so the read below ends if Xvfb dies without answering.
    g_xserver = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                       "-nolisten", "tcp", "-noreset"},
                      fds[1]);
    ::close(fds[1]);
    if (g_xserver == 0) {
        ::close(fds[0]);
        return QStringLiteral("Xvfb cannot be started (install the package xvfb)");
    }
    // The number arrives as text ending in a newline: "99\n" gives "99" and later DISPLAY=":99".
    // If Xvfb exits first, the read meets end of file and the string stays empty.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
        stop(g_xserver);
        return QStringLiteral("Xvfb started but named no display");
    }
    // Set in this process's environment, so that openbox, xprop, xdotool and QApplication, which
    // all start later, find this display.
    qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
    return {};
}

// Returns an empty string on success, otherwise the reason to skip. It needs DISPLAY, so
// startXServer() comes first.
QString startWindowManager() {
    g_wm = spawn({"openbox", "--sm-disable"});
    if (g_wm == 0) return QStringLiteral("openbox cannot be started (install the package openbox)");
    // The window manager is ready once it has claimed the root window.
    QElapsedTimer t;
    t.start();
    // The limit is checked between rounds. A round may itself wait 3 seconds for xprop, so the
    // whole can run somewhat past 10 seconds.
    while (t.elapsed() < 10000) {
        QProcess p;
        p.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (p.waitForFinished(3000) && p.readAll().contains("window id")) return {};
        ::usleep(50000);
    }
    return QStringLiteral("openbox did not take over the screen");
}

}  // namespace

const QString& skipReason() {
    return g_skipReason;
}

bool withWindowManager() {
    return g_windowManager;
}

// ---- The program around the tests -----------------------------------------------------------

int runAll(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QString wm = QStringLiteral("openbox");
    // InitGoogleTest has already taken its own flags out of argv, so this loop sees what is left.
    // The prefix is 17 characters long: "--window-manager=none" gives "none".
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--window-manager=")) wm = QString::fromLatin1(a.mid(17));
    }
    g_windowManager = wm != u"none";
    // Listing the tests needs neither servers nor a QApplication, so it works on a machine without
    // the tools.
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    if (!listing) {
        // The loop does not stop at the first missing tool, so the reason names the last one
        // missing.
        for (const char* tool : {"Xvfb", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                g_skipReason = QStringLiteral("%1 is not installed (scripts/setup installs it)")
                                   .arg(QLatin1String(tool));
        if (g_windowManager && QStandardPaths::findExecutable(wm).isEmpty())
            g_skipReason =
                QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(wm);
        if (g_skipReason.isEmpty()) g_skipReason = startXServer();
        if (g_skipReason.isEmpty() && g_windowManager) g_skipReason = startWindowManager();
    }
    // Created after DISPLAY is set and destroyed before the X server stops, because it holds a
    // connection to that server.
    std::unique_ptr<QApplication> app;
    if (g_skipReason.isEmpty() && !listing) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        // QApplication keeps references to argc and argv for its whole life, so they must outlive
        // this block.
        static int qargc = 1;
        static char name[] = "demo";
        static char* qargv[] = {name, nullptr};
        app = std::make_unique<QApplication>(qargc, qargv);
        QApplication::setApplicationName(QStringLiteral("demo"));
        engine::initializeClasses();
    } else if (!listing) {
        // One line that the test runner reads to count the whole program as skipped.
        std::printf("desktop tests skipped: %s\n", qPrintable(g_skipReason));
    }
    // Runs in the skipped case too: the fixtures then skip their tests with the stored reason.
    const int result = RUN_ALL_TESTS();
    // The order matters: first the program's X connection goes, then the window manager, then the
    // server they both used.
    app.reset();
    stop(g_wm);
    stop(g_xserver);
    return result;
}

// ---- Real input -----------------------------------------------------------------------------

void xdotool(const QStringList& args) {
    // This program handles no window events while it waits here. The keys and clicks sent are
    // processed once events run again, so callers follow with waitUntil().
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << args.join(u' ').toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
}

void key(const QString& name) {
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), name});
}

void typeText(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void click(QWidget* widget) {
    // The position is taken at the moment of the call, so the widget must already be shown and in
    // its final place.
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// The condition is tested before the time, so one that already holds returns true without running
// any events. A condition that is always false makes this a plain wait with events running.
bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(5000);
    }
    return true;
}

void whenever(const std::function<bool()>& condition, std::function<void()> action, int ms,
              QObject* context) {
    // Returns at once; the timer does the rest. Without a context it belongs to the application
    // and can outlive the caller, so whatever the two functions capture must live as long.
    auto* timer = new QTimer(context ? context : qApp);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [=, action = std::move(action)] {
        if (!condition()) {
            // Until `ms` is reached the timer simply tries again 20 ms later. After that a failure
            // is recorded and the timer ends without running the action.
            if (elapsed->elapsed() < ms) return;
            ADD_FAILURE() << "a condition the test waited for never held";
        } else {
            action();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

QWidget* activeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window can exist before the window system has made it active. Keys sent in that gap
    // would go elsewhere, so it counts as none until then.
    if (!modal || QApplication::activeWindow() != modal) return nullptr;
    return modal;
}

// ---- The screen -----------------------------------------------------------------------------

Screen::Screen() {
    // A modal window that the test does not answer would wait for a person for ever: after a
    // while it is the test's failure, and it is closed.
    watchdog_ = new QTimer(qApp);
    watchdog_->setInterval(250);
    QObject::connect(watchdog_, &QTimer::timeout, watchdog_, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // Any change of the modal window, including to none, restarts the clock. A window first
        // seen at one tick is reported at the first tick 15 seconds or more later.
        if (modal != lastModal_) {
            lastModal_ = modal;
            modalSince_.start();
            return;
        }
        if (!modal || modalSince_.elapsed() < 15000) return;
        ADD_FAILURE() << "the modal window \"" << modal->windowTitle().toStdString() << "\" ("
                      << modal->metaObject()->className() << ") was left open";
        // reject() ends a dialog's exec() with the cancelled result, so the code waiting for it
        // goes on.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    // Running before the window is created, so a modal window that appears during the start is
    // watched too.
    watchdog_->start();
    // The copy keeps the sample folder's name, so the window is titled as the sample's is.
    QDir().mkpath(folder());
    // Only the files directly in the sample folder are copied, not subfolders. The tests work on
    // the copy in the temporary folder.
    const QDir sample(QStringLiteral(YFL_SOURCE_DIR "/examples/qorda"));
    for (const QString& name : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(name), QDir(folder()).filePath(name));
    // Installed before the window exists, so messages during its start already use these dialogs.
    // The destructor puts the previous ones back.
    previous_ = ui::Dialogs::install(
        std::make_shared<engine::ModalDialogs>(std::make_shared<ui::QtDialogs>()));
    window_ = new engine::DemoWindow(folder());
    window_->show();
    // As the demo program does: without a window manager nobody else gives the window the focus.
    window_->activateWindow();
    // The start and the activation finish through events, so both are waited for. `window_` is
    // tested first because the pointer turns null if the window is deleted meanwhile.
    const bool ready = waitUntil([&] {
        return window_ && window_->document()->started() &&
               QApplication::activeWindow() == window_.data();
    });
    if (!ready) ADD_FAILURE() << "the demo window did not start and become active";
}

Screen::~Screen() {
    // The watchdog goes first: its callback uses this object, and its parent is the application,
    // which would keep it running after the Screen is gone.
    delete watchdog_;
    delete window_.data();
    // A fixed 100 ms of event handling lets the closing of the window settle before the next test
    // opens its own.
    waitUntil([] { return false; }, 100);
    ui::Dialogs::install(previous_);
}

engine::YEngine& Screen::document() const {
    return *window_->document();
}

QWidget* Screen::widget(const QString& name) const {
    ui::ExtenderRef ext = document().controls()->find(name);
    if (!ext) {
        ADD_FAILURE() << "no control " << name.toStdString();
        return nullptr;
    }
    // For a field the editor inside it is returned, since that is what takes clicks and keys.
    if (auto* field = dynamic_cast<yflControls::yField*>(ext->control().get()))
        return field->TextBox();
    // A command button is its surface, which paints the button until something needs it.
    return ext->control()->surface();
}

automation::Object& Screen::control(const QString& name) const {
    // The name must be that of an existing control; unlike widget(), no test failure is recorded
    // here for an unknown one.
    return *document().controls()->find(name);
}

void Screen::addCode(const QString& code) const {
    // Statements outside a procedure run at once, which tests use to set a property or a starting
    // value.
    document().scriptControl()->call(u"AddCode", {automation::Variant(code)});
}

automation::Variant Screen::eval(const QString& expression) const {
    return document().scriptControl()->call(u"Eval", {automation::Variant(expression)});
}

void Screen::focus(const QString& name) const {
    QWidget* w = widget(name);
    // A button is given the focus (a click would press it); a field is clicked.
    if (qobject_cast<yflControls::CommandSurface*>(w))
        w->setFocus(Qt::TabFocusReason);
    else
        click(w);
    // The focus may land on a child of the widget, so a descendant counts as well. A click comes
    // back through the X server, hence the wait.
    if (!waitUntil([&] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == w || w->isAncestorOf(f));
        }))
        ADD_FAILURE() << name.toStdString() << " did not get the focus";
}

QString Screen::focused() const {
    QWidget* focus = QApplication::focusWidget();
    // Walks outwards from the focused widget until one is some control's surface, so focus on an
    // inner editor still gives the control's name. With no focus the loop does not run.
    for (QWidget* w = focus; w; w = w->parentWidget())
        for (const auto& ext : document().controls()->controls())
            if (ext->control()->hasSurface() && ext->control()->surface() == w) return ext->name();
    return {};
}

QString screenShot(const QString& fileName, const QRect& area) {
    const QString dir = qEnvironmentVariableIsSet("YFL_SHOTS_DIR")
                            ? qEnvironmentVariable("YFL_SHOTS_DIR")
                            : QDir::currentPath();
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(fileName);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Clipped to the screen: on 1280x1024 an area of 200x100 at (1200, 1000) becomes 80x24. An
    // empty area stands for the whole screen.
    const QRect part = area.isEmpty() ? QRect() : area.intersected(screen->geometry());
    QPixmap shot = part.isEmpty()
                       ? screen->grabWindow(0)
                       : screen->grabWindow(0, part.x(), part.y(), part.width(), part.height());
    if (shot.isNull() || !shot.save(path, "PNG"))
        ADD_FAILURE() << "cannot save " << path.toStdString();
    return path;
}

}  // namespace desktoptest

int main(int argc, char** argv) {
    return desktoptest::runAll(argc, argv);
}
