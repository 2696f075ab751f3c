// The data folder, class registration and the main window of the demo program.
#include "demo_app.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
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

DemoWindow::DemoWindow(const QString& folder, const QString& layoutPath) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QDir::toNativeSeparators(folder));
    auto* scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Base);
    document_ = new YEngine(folder);
    if (!layoutPath.isEmpty()) document_->setLayoutPath(layoutPath);
    scroll->setWidget(document_);
    setCentralWidget(scroll);
    resize(1024, 768);
}

YEngine& DemoWindow::replaceDocument() {
    auto* scroll = static_cast<QScrollArea*>(centralWidget());
    const QString folder = document_->folder();
    // The old document is deleted here, before the new one registers its script classes.
    delete scroll->takeWidget();
    document_ = new YEngine(folder);
    scroll->setWidget(document_);
    return *document_;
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
