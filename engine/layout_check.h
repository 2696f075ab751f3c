// The check of a screen for its author (demo --check): reads the layout, compiles every script
// without running anything, and lists every problem that start-up would meet, with the control
// and, for a script, the line.
#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// Every problem found in the layout of `folder`, in layout order; empty when none.
QStringList checkLayout(const QString& folder);

}  // namespace engine
