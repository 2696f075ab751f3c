// Rebuilding the screen when its layout changes.
#include "layout_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <cstdio>

#include "automation/error.h"
#include "demo_app.h"
#include "layout_check.h"
#include "yengine.h"

namespace engine {

namespace {

// The values of the document's fields, by name.
QHash<QString, automation::Variant> fieldValues(YEngine& document) {
    // Keys are lower-cased here and again at the lookup in reload, so a field renamed from "Hours"
    // to "HOURS" keeps its value. Of two fields with the same name in that sense, the later one's
    // value stays in the hash. A field whose Value cannot be read is left out, and reload then
    // does not touch it.
    QHash<QString, automation::Variant> values;
    for (const auto& ext : document.controls()->controls()) {
        if (ext->control()->typeName() != u"yField") continue;
        try {
            values.insert(ext->name().toLower(), ext->control()->get(u"Value"));
        } catch (const automation::Error&) {
        }
    }
    return values;
}

}  // namespace

LayoutWatch::LayoutWatch(DemoWindow& window)
    : QObject(&window), window_(window), bar_(new QLabel(&window)) {
    // The window is the parent of both the bar and this object, so neither needs deleting by hand.
    bar_->setObjectName(QStringLiteral("problemsBar"));
    bar_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar_->setStyleSheet(QStringLiteral("QLabel { background: #fde8e4; color: #8a1c0c; }"));
    window.statusBar()->addWidget(bar_, 1);
    window.statusBar()->hide();
    const QString path = QDir(window.document()->folder()).filePath(kLayoutFileName);
    watcher_.addPath(path);
    // The folder too: an editor that saves by replacing the file ends the file's watch.
    watcher_.addPath(QFileInfo(path).absolutePath());
    settle_.setSingleShot(true);
    // Each signal starts the timer again from zero: changes at 0, 50 and 120 ms give one reload,
    // about 320 ms after the first.
    settle_.setInterval(200);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, [this, path] {
        // After a save by replacement the path is no longer watched, and without adding it again
        // later writes in place would go unnoticed, since the folder's watch reports only entries
        // added, removed or renamed. While the file is absent this is skipped; its return changes
        // the folder and starts the timer again.
        if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
        reload();
    });
}

std::vector<LayoutProblem> LayoutWatch::report() {
    const QString folder = window_.document()->folder();
    const std::vector<LayoutProblem> problems = checkLayout(folder);
    QStringList lines;
    for (const LayoutProblem& p : problems) lines << formatProblem(p);
    for (const QString& line : lines) std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    if (problems.empty()) std::printf("%s: no problems found\n", qPrintable(folder));
    std::fflush(stdout);
    bar_->setText(lines.join(u'\n'));
    // Warnings show the bar too, even though reload goes on to rebuild the screen.
    window_.statusBar()->setVisible(!lines.isEmpty());
    return problems;
}

bool LayoutWatch::reload() {
    // Returning before anything is read or replaced is what leaves the current screen intact.
    if (hasErrors(report())) return false;
    // The values must be read before replaceDocument, because afterwards the window's document is
    // the fresh one, without what was typed.
    const auto values = fieldValues(*window_.document());
    YEngine& fresh = window_.replaceDocument();
    // Values go back only after start-up has succeeded. If it fails the result is still true,
    // because the screen has been replaced by then.
    if (fresh.startUp()) {
        for (const auto& ext : fresh.controls()->controls()) {
            auto it = values.constFind(ext->name().toLower());
            if (it == values.constEnd() || ext->control()->typeName() != u"yField") continue;
            try {
                // A value the new field refuses is dropped; that field keeps what start-up gave it
                // and the loop goes on.
                ext->control()->let(u"Value", *it);
            } catch (const automation::Error&) {
            }
        }
    }
    return true;
}

}  // namespace engine
