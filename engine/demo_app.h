// The demo program around the engine document: the data folder setting, the classes the
// document creates by identifier, and the main window.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QString>

namespace engine {

class YEngine;

// The data folder: the command line's, else $QORDA_FOLDER, else ~/qorda.
QString dataFolder(const QString& fromCommandLine);

// Whether the command line only asks for information (--help, --version, --check): such a run
// needs no window system.
bool wantsInformationOnly(int argc, char** argv);

// Registers the control and service classes and the model's creatable classes, and sets up the
// desktop layer (fonts, validation). Safe to call more than once.
void initializeClasses();

// The program's own icon (window and desktop entry).
QIcon applicationIcon();

// The window title that names a screen: its layout file and that file's folder,
// "demo.xml — qorda".
QString screenTitle(const QString& layoutPath);

// The window: titled with the screen it shows, the document inside a scroll area, sized to
// the page once start-up has shown it (as far as the screen allows). Closing it destroys the
// document. `layoutPath` names another layout than the folder's demo.xml.
class DemoWindow : public QMainWindow {
public:
    explicit DemoWindow(const QString& folder, const QString& layoutPath = {});
    YEngine* document() const { return document_; }
    // A new document of the same folder in place of the current one, shown but not yet
    // started; the old one goes with its controls.
    YEngine& replaceDocument();

protected:
    // Closing while an event procedure runs stops the script, and the window closes once the
    // procedure has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void watchDocument();
    void fitToPage();

    YEngine* document_;
    bool fitted_ = false;  // later documents (a rebuilt layout) keep the size the person has
};

// With `watch`, the screen follows changes of its layout file (layout_watch.h).
int runDemo(QApplication& app, const QString& folder, bool watch = false);

}  // namespace engine
