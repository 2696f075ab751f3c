// The run of a screen scenario: the screen shown with the scenario's dialogs in place of a
// person, the scenario's own script host, and the report of how it ended.
#include "scenario.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "automation/error.h"
#include "automation/text_codec.h"
#include "demo_app.h"
#include "scenario_dialogs.h"
#include "scenario_keys.h"
#include "scenario_screen.h"
#include "scenario_wscript.h"
#include "script/script_control.h"
#include "script/script_error.h"
#include "ui/dialogs.h"
#include "yengine.h"

namespace engine {

using namespace scenario;

namespace {

void printError(const QString& text) {
    std::fflush(stdout);
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

QString positioned(const QString& file, const script::ScriptError& e) {
    const QString where = QStringLiteral("%1(%2, %3)").arg(file).arg(e.line()).arg(e.column());
    if (e.number() == kScenarioFailure)
        return QStringLiteral("%1 failed: %2").arg(where, e.description());
    return QStringLiteral("%1 error %2: %3").arg(where).arg(e.number()).arg(e.description());
}

// A modal window that does not go through the dialogs seam (the zoom editor, the calendar)
// has no one to answer it in a scenario: it is the scenario's failure, and it is closed as
// soon as its event loop runs, so that the scenario ends instead of waiting.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(ScenarioDialogs& dialogs) : dialogs_(dialogs) {
        qApp->installEventFilter(this);
    }
    // The scenario's Screen, which may take a window it was told of (Screen.Within).
    void setScreen(std::shared_ptr<Screen> screen) { screen_ = std::move(screen); }
    ~ModalWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Show || !object->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(object);
        if (!w->isWindow() || !w->isModal()) return false;
        if (screen_ && screen_->windowOpened(w)) return false;
        const QString name = w->objectName().isEmpty()
                                 ? QString::fromLatin1(w->metaObject()->className())
                                 : w->objectName();
        dialogs_.fail(QStringLiteral("the window \"%1\" (%2) opened; a scenario cannot answer it")
                          .arg(w->windowTitle(), name));
        QPointer<QWidget> window = w;
        QMetaObject::invokeMethod(
            this,
            [window] {
                if (!window) return;
                if (auto* d = qobject_cast<QDialog*>(window.data()))
                    d->reject();
                else
                    window->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    ScenarioDialogs& dialogs_;
    std::shared_ptr<Screen> screen_;
};

// The offscreen platform says for every window that it cannot raise it or pass on its size
// hints; that is the nature of a screen without a display, not news for the scenario's author.
QtMessageHandler previousHandler = nullptr;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        printError(qFormatLogMessage(type, context, message));
}

// The window in front with the focus in it, as a person finds it.
void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    window.raise();
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != &window && waited.elapsed() < 5000) settle();
    if (QApplication::activeWindow() != &window)
        printError(QStringLiteral(
            "demo: warning: the screen's window did not become active; focus steps may fail"));
}

}  // namespace

int runScenario(const QString& folder, const QString& scenarioPath, const QStringList& arguments) {
    QFile file(scenarioPath);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("demo: cannot open the scenario \"%1\": %2")
                       .arg(scenarioPath, file.errorString()));
        return 2;
    }
    const QString source = automation::decodeScriptText(file.readAll());

    previousHandler = qInstallMessageHandler(quietOffscreen);
    initializeClasses();
    // Printouts without a PrintTo go here and are dropped with the run.
    QTemporaryDir scratch;
    int printouts = 0;
    auto dialogs = std::make_shared<ScenarioDialogs>(
        [&] { return scratch.filePath(QStringLiteral("printout-%1.pdf").arg(++printouts)); });
    std::shared_ptr<ui::Dialogs> previous = ui::Dialogs::install(dialogs);
    ModalWatch watch(*dialogs);

    auto window = std::make_unique<DemoWindow>(folder);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    activate(*window);
    YEngine& document = *window->document();
    const bool started = document.startUp();
    settle();

    int code = 0;
    if (!started) {
        // Start-up reports its trouble in a message box, before any answer could be queued.
        QString why = dialogs->messages().empty()
                          ? dialogs->failure()
                          : QStringLiteral("\"%1\"").arg(dialogs->messages().front().text);
        printError(QStringLiteral("%1: the screen of \"%2\" did not start: %3")
                       .arg(scenarioPath, folder, why));
        code = 1;
    } else {
        script::ScriptControl host;
        host.SetTimeout(-1);  // a scenario takes as long as its steps; the test runner bounds it
        auto screen = std::make_shared<Screen>(document, *dialogs);
        host.AddObject(QStringLiteral("Screen"), screen);
        watch.setScreen(screen);
        host.AddObject(QStringLiteral("WScript"),
                       std::make_shared<ScenarioWScript>(scenarioPath, arguments));
        bool ended = false;
        try {
            host.AddCode(source);
            ended = true;
        } catch (const QuitRequest& q) {
            code = q.code;
            ended = true;
        } catch (const script::ScriptError& e) {
            printError(positioned(scenarioPath, e));
            code = 1;
        } catch (const automation::Error& e) {
            printError(QStringLiteral("%1 error %2: %3")
                           .arg(scenarioPath)
                           .arg(e.number())
                           .arg(e.description()));
            code = 1;
        }
        if (ended && code == 0) {
            // A dialog that went unanswered in the scenario's last step, or an answer that no
            // dialog took, means the screen did not do what the scenario says.
            if (!dialogs->failure().isEmpty()) {
                printError(QStringLiteral("%1 failed at its end: %2")
                               .arg(scenarioPath, dialogs->failure()));
                code = 1;
            } else if (const QStringList unused = dialogs->unusedAnswers(); !unused.isEmpty()) {
                printError(QStringLiteral("%1 failed at its end: no dialog took the answer(s) %2")
                               .arg(scenarioPath, unused.join(QStringLiteral(", "))));
                code = 1;
            } else if (const QStringList unused = screen->unusedVisits(); !unused.isEmpty()) {
                printError(QStringLiteral("%1 failed at its end: no window opened for %2")
                               .arg(scenarioPath, unused.join(QStringLiteral(", "))));
                code = 1;
            }
        }
    }
    watch.setScreen(nullptr);
    std::fflush(stdout);
    window.reset();
    settle();
    ui::Dialogs::install(previous);
    qInstallMessageHandler(previousHandler);
    return code;
}

}  // namespace engine
