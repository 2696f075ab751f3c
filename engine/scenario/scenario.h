// Screen scenarios: `demo --folder DIR --run SCENARIO.vbs [ARGS]` shows the screen of DIR
// (offscreen unless a platform was chosen), runs the scenario in a script host of its own with
// the objects Screen (scenario_screen.h) and WScript, and reports how it ended: a failure as
// "SCENARIO(LINE, COLUMN) failed: REASON" (or "... error NUMBER: TEXT" for an error of the
// scenario's own code) on standard error.
#pragma once

#include <QString>
#include <QStringList>

namespace engine {

// The exit code: 0 when the scenario ran to its end with every answer used, 1 when it failed
// (or the screen did not start), 2 when the scenario file cannot be read; WScript.Quit gives
// its own code.
int runScenario(const QString& folder, const QString& scenarioPath, const QStringList& arguments);

}  // namespace engine
