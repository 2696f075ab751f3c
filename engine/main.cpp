// demo: opens the screen of a data folder (layout demo.xml, settings demo.ini) in a window.
//   demo [--folder DIR] [--check] [--watch] [--run SCENARIO.vbs [ARGS...]]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

#include "demo_app.h"
#include "layout_check.h"
#include "scenario/scenario.h"

namespace {

// main does not query this option: it is registered so that the parser accepts it and the help
// lists it, while the check itself runs in the branch chosen by wantsInformationOnly.
const QCommandLineOption kCheck(
    QStringLiteral("check"),
    QStringLiteral("Checks the layout and its scripts without showing the screen; "
                   "lists every problem and exits non-zero when there is one."));

// The exit code is 1 only when at least one problem is an error; a layout with nothing but
// warnings has them listed and gives 0.
int check(const QString& folder) {
    const std::vector<engine::LayoutProblem> problems = engine::checkLayout(folder);
    for (const engine::LayoutProblem& p : problems)
        std::fprintf(stderr, "%s\n", engine::formatProblem(p).toUtf8().constData());
    if (problems.empty()) std::printf("%s: no problems found\n", qPrintable(folder));
    return engine::hasErrors(problems) ? 1 : 0;
}

const QCommandLineOption kWatch(
    QStringLiteral("watch"),
    QStringLiteral("Rebuilds the screen whenever the layout file changes, keeping the values "
                   "typed into fields that still exist, and prints the check's report each "
                   "time; a layout that does not load leaves the last good screen up with its "
                   "problems in a bar at the bottom."));

const QCommandLineOption kRun(
    QStringLiteral("run"),
    QStringLiteral("Runs a screen scenario on the screen, offscreen unless a platform is "
                   "chosen; the words after it are the scenario's WScript.Arguments. "
                   "Exits non-zero when the scenario fails."),
    QStringLiteral("SCENARIO.vbs"));

// A scenario needs no display: it runs offscreen unless the caller chose a platform.
void chooseScenarioPlatform(int argc, char** argv) {
    // The raw arguments are scanned by hand because the parser runs only once an application
    // object exists, and by then QApplication has already loaded its platform.
    bool run = false, platform = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // Both spellings the parser takes for a long option with a value count: "--run a.vbs" and
        // "--run=a.vbs".
        run = run || a == "--run" || a.startsWith("--run=");
        platform = platform || a == "-platform" || a == "--platform";
    }
    // A platform named on the command line or in the environment wins. So "demo --run a.vbs" goes
    // offscreen, but with QT_QPA_PLATFORM=xcb set it opens on the display.
    if (run && !platform && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Both branches of main use this, so --help in the one describes exactly the options that the
// other parses.
void describe(QCommandLineParser& cli, QCommandLineOption& folder) {
    cli.setApplicationDescription(QStringLiteral(
        "Shows the data-entry screen of a data folder: the layout DIR/demo.xml with its "
        "scripts, the settings DIR/demo.ini."));
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption(folder);
    cli.addOption(kCheck);
    cli.addOption(kWatch);
    cli.addOption(kRun);
}

}  // namespace

int main(int argc, char** argv) {
    QCommandLineOption folder(QStringList{QStringLiteral("f"), QStringLiteral("folder")},
                              QStringLiteral("The data folder (else $QORDA_FOLDER, else ~/qorda)."),
                              QStringLiteral("DIR"));
    QCommandLineParser cli;
    // The choice has to fall before any application object is made, since a process has one at a
    // time. QCoreApplication loads no platform plugin, so this branch works on a machine without a
    // display.
    if (engine::wantsInformationOnly(argc, argv)) {
        QCoreApplication info(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("demo"));
        QCoreApplication::setApplicationVersion(QStringLiteral(YFL_VERSION));
        describe(cli, folder);
        cli.process(info);  // --help and --version print and exit here
        return check(engine::dataFolder(cli.value(folder)));
    }
    // This must stay ahead of the QApplication constructor, which reads QT_QPA_PLATFORM; setting
    // it later has no effect.
    chooseScenarioPlatform(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("demo"));
    QApplication::setApplicationVersion(QStringLiteral(YFL_VERSION));
    describe(cli, folder);
    // QApplication has already taken out the arguments meant for Qt, such as -platform, so the
    // parser does not meet them as unknown options.
    cli.process(app);
    // This comes before the test for stray arguments because here they belong to the scenario. It
    // also means that --watch has no effect together with --run.
    if (cli.isSet(kRun))
        return engine::runScenario(engine::dataFolder(cli.value(folder)), cli.value(kRun),
                                   cli.positionalArguments());
    if (!cli.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "demo: unexpected argument '%s'\n%s",
                     qPrintable(cli.positionalArguments().first()), qPrintable(cli.helpText()));
        // A usage error gives 2, apart from the 1 of a check that found errors.
        return 2;
    }
    return engine::runDemo(app, engine::dataFolder(cli.value(folder)), cli.isSet(kWatch));
}
