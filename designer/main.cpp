// designer: draws the layout of a data-entry screen.
//   designer [FILE.xml | --folder DIR] [--check] [--select NAME] [--shot PICTURE.png]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "automation/error.h"
#include "demo_app.h"
#include "designer_window.h"
#include "layout_problems.h"
#include "layout_source.h"
#include "modal_dialogs.h"
#include "ui/dialogs.h"
#include "yengine.h"

namespace {

// The four options are shared constants: describe() registers them, and layoutPath() and main()
// look values up through the same objects, so each option name is spelled in one place.
const QCommandLineOption kFolder(QStringList{QStringLiteral("f"), QStringLiteral("folder")},
                                 QStringLiteral("Opens the layout DIR/demo.xml of a data folder."),
                                 QStringLiteral("DIR"));
// No isSet() asks for this option here: main() reaches check() through
// engine::wantsInformationOnly(), which looks at the raw arguments. It is still registered,
// because process() ends the program on an option it does not know, and so that --help lists it.
const QCommandLineOption kCheck(
    QStringLiteral("check"),
    QStringLiteral("Checks the layout and its scripts as demo --check does, without opening "
                   "the designer; lists every problem and exits non-zero when there is one."));
const QCommandLineOption kSelect(QStringLiteral("select"),
                                 QStringLiteral("Selects the control of that name on opening (a "
                                                "field with its row: empno_1)."),
                                 QStringLiteral("NAME"));
const QCommandLineOption kShot(QStringLiteral("shot"),
                               QStringLiteral("Saves a picture of the designer window on the "
                                              "layout as PNG and exits."),
                               QStringLiteral("PICTURE.png"));

// Both branches of main() call this before process(), so the two accept the same command line and
// print the same help.
void describe(QCommandLineParser& cli) {
    cli.setApplicationDescription(QStringLiteral(
        "Draws the layout of a data-entry screen: FILE.xml, else the data folder's demo.xml "
        "(the folder of --folder, else $QORDA_FOLDER, else ~/qorda)."));
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption(kFolder);
    cli.addOption(kCheck);
    cli.addOption(kSelect);
    cli.addOption(kShot);
    cli.addPositionalArgument(QStringLiteral("FILE.xml"), QStringLiteral("The layout document."),
                              QStringLiteral("[FILE.xml]"));
}

// The layout named on the command line; null after printing why there is none.
std::optional<QString> layoutPath(QCommandLineParser& cli) {
    // Filled only once process() has parsed the command line, so layoutPath() must be called after
    // it.
    const QStringList files = cli.positionalArguments();
    // Two files are refused, and so is one file together with --folder, since each would name a
    // different layout; one of them alone, or neither, goes on.
    if (files.size() > 1 || (!files.isEmpty() && cli.isSet(kFolder))) {
        std::fprintf(stderr, "designer: give one layout file or one --folder\n%s",
                     qPrintable(cli.helpText()));
        return std::nullopt;
    }
    if (!files.isEmpty()) return QFileInfo(files.front()).absoluteFilePath();
    return QDir(engine::dataFolder(cli.value(kFolder))).filePath(engine::kLayoutFileName);
}

// Returns the exit code: 0 only when the layout loads and has no problems, 1 when it cannot be
// read or at least one problem is listed. Problems go to stderr, the all-clear to stdout.
int check(const QString& path) {
    std::vector<designer::LayoutProblem> problems;
    try {
        problems = designer::checkSource(designer::LayoutSource::load(path), path);
    } catch (const automation::Error& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(e.description()));
        return 1;
    }
    for (const auto& p : problems) std::fprintf(stderr, "%s\n", qPrintable(p.text));
    if (problems.empty()) std::printf("%s: no problems found\n", qPrintable(path));
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCommandLineParser cli;
    // Decided before an application object exists, because a process may have only one: this
    // branch makes a QCoreApplication, which needs no display, and the designer a QApplication.
    if (engine::wantsInformationOnly(argc, argv)) {
        QCoreApplication info(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("designer"));
        QCoreApplication::setApplicationVersion(QStringLiteral(YFL_VERSION));
        describe(cli);
        cli.process(info);  // --help and --version print and exit here
        const auto path = layoutPath(cli);
        // Exit code 2 stands for a command line that names no single layout, apart from the 1 that
        // check() returns.
        return path ? check(*path) : 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("designer"));
    QApplication::setApplicationVersion(QStringLiteral(YFL_VERSION));
    describe(cli);
    cli.process(app);
    const auto path = layoutPath(cli);
    if (!path) return 2;
    engine::initializeClasses();
    // A person answers the dialogs, of the designer and of the screens it runs.
    ui::Dialogs::install(std::make_shared<engine::ModalDialogs>(std::make_shared<ui::QtDialogs>()));
    auto* window = new designer::DesignerWindow(*path);
    // The window is on the heap and deletes itself when closed, so nothing here deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // An unknown name is only a warning; the designer stays open.
    if (cli.isSet(kSelect) && !window->select(cli.value(kSelect)))
        std::fprintf(stderr, "designer: warning: no control named '%s'\n",
                     qPrintable(cli.value(kSelect)));
    if (cli.isSet(kShot)) {
        const QString picture = cli.value(kShot);
        // The timer can fire only once exec() runs, which gives the window time to appear. With
        // the window as context, the call is dropped if the window is deleted first; the path is
        // captured by value because the local is gone by then.
        QTimer::singleShot(200, window, [window, picture] {
            const bool ok = window->grab().save(picture, "PNG");
            if (!ok) std::fprintf(stderr, "designer: cannot write %s\n", qPrintable(picture));
            // Ends exec() with this code, which main() returns: 0 for a saved picture, 1 for a
            // failed one.
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
