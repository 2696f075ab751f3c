// demo --watch: the screen follows its layout file. When the file changes on disk the layout
// is checked, the check's report printed; a layout that loads rebuilds the screen, keeping
// the values of the fields that still exist (by name), and one that does not leaves the last
// good screen up with its problems in a bar at the bottom of the window.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <vector>

#include "layout_check.h"

class QLabel;

namespace engine {

class DemoWindow;

class LayoutWatch : public QObject {
public:
    explicit LayoutWatch(DemoWindow& window);

    // Checks the layout now and rebuilds the screen when it loads; false when it kept the
    // screen as it was because of the problems shown in the bar.
    bool reload();
    // Checks the layout, prints the report and shows it in the bar; the screen stays.
    std::vector<LayoutProblem> report();
    QLabel* problemsBar() const { return bar_; }

private:
    DemoWindow& window_;
    QFileSystemWatcher watcher_;
    QTimer settle_;  // editors write a file in several steps; one reload follows them all
    QLabel* bar_;
};

}  // namespace engine
