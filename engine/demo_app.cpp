// The data folder, class registration and the main window of the demo program.
#include "demo_app.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QScrollArea>

#include "layout_watch.h"
#include "modal_dialogs.h"
#include "registration.h"
#include "script_watch.h"
#include "ui/startup.h"
#include "yengine.h"

namespace engine {

bool wantsInformationOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help" || a == "-?" || a == "--help-all" || a == "-v" ||
            a == "--version" || a == "--check")
            return true;
    }
    return false;
}

QString dataFolder(const QString& fromCommandLine) {
    if (!fromCommandLine.isEmpty()) return QFileInfo(fromCommandLine).absoluteFilePath();
    const QString env = qEnvironmentVariable("QORDA_FOLDER");
    if (!env.isEmpty()) return QFileInfo(env).absoluteFilePath();
    return QDir::home().filePath(QStringLiteral("qorda"));
}

void initializeClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    ui::initialize();
    registerLibraryClasses();
}

QIcon applicationIcon() {
    return QIcon(QStringLiteral(":/formengine/formengine.png"));
}

QString screenTitle(const QString& layoutPath) {
    const QFileInfo layout(layoutPath);
    return QStringLiteral("%1 — %2").arg(layout.fileName(), layout.absoluteDir().dirName());
}

DemoWindow::DemoWindow(const QString& folder, const QString& layoutPath) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(applicationIcon());
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Base);
    // The keyboard belongs to the screen's controls: the frame around the page takes none, so
    // the window's first focus lands in the first control, as a person expects to type there.
    scroll->setFocusPolicy(Qt::NoFocus);
    document_ = new YEngine(folder);
    if (!layoutPath.isEmpty()) document_->setLayoutPath(layoutPath);
    setWindowTitle(screenTitle(document_->layoutPath()));
    scroll->setWidget(document_);
    setCentralWidget(scroll);
    // Until the page is known; start-up then fits the window to it.
    resize(1024, 768);
    watchDocument();
}

YEngine& DemoWindow::replaceDocument() {
    auto* scroll = static_cast<QScrollArea*>(centralWidget());
    const QString folder = document_->folder();
    // The old document is deleted here, before the new one registers its script classes.
    delete scroll->takeWidget();
    document_ = new YEngine(folder);
    scroll->setWidget(document_);
    watchDocument();
    return *document_;
}

void DemoWindow::watchDocument() {
    connect(document_, &YEngine::pageShown, this, [this] {
        if (fitted_) return;
        fitted_ = true;
        fitToPage();
    });
}

void DemoWindow::fitToPage() {
    if (isMaximized() || isFullScreen()) return;
    auto* scroll = static_cast<QScrollArea*>(centralWidget());
    // The whole page without scroll bars: the document, the scroll area's frame, and whatever
    // the window holds around its central widget.
    const int frame = 2 * scroll->frameWidth();
    QSize wanted = document_->size() + QSize(frame, frame) + (size() - scroll->size());
    // Never larger than the screen's free area less the window manager's frame: the scroll
    // bars take over from there.
    if (QScreen* where = screen()) {
        const QSize decoration = frameGeometry().size() - geometry().size();
        wanted = wanted.boundedTo(where->availableGeometry().size() - decoration);
    }
    resize(wanted);
}

void DemoWindow::closeEvent(QCloseEvent* event) {
    if (ScriptWatch::instance().eventRunning()) {
        event->ignore();
        ScriptWatch::instance().stopThenClose(this);
        return;
    }
    QMainWindow::closeEvent(event);
}

int runDemo(QApplication& app, const QString& folder, bool watch) {
    initializeClasses();
    // Message boxes and dialogs carry the program's icon too, and desktops that match windows
    // to their entry find the installed one.
    app.setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("formengine-demo"));
    // A person answers the dialogs; their thinking time is not script time.
    ui::Dialogs::install(std::make_shared<ModalDialogs>(std::make_shared<ui::QtDialogs>()));
    auto* window = new DemoWindow(folder);
    if (watch) (new LayoutWatch(*window))->report();
    window->show();
    // The window takes the keyboard; without a window manager nobody else would give it.
    window->activateWindow();
    return app.exec();
}

}  // namespace engine
