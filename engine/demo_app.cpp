// The data folder, class registration and the main window of the demo program.
#include "demo_app.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollArea>

#include "registration.h"
#include "ui/startup.h"
#include "modal_dialogs.h"
#include "yengine.h"

namespace engine {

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

int runDemo(QApplication& app, const QString& folder) {
    initializeClasses();
    // A person answers the dialogs; their thinking time is not script time.
    ui::Dialogs::install(std::make_shared<ModalDialogs>(std::make_shared<ui::QtDialogs>()));
    auto* window = new DemoWindow(folder);
    window->show();
    return app.exec();
}

}  // namespace engine
