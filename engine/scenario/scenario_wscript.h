// The WScript object of a screen scenario: Echo to standard output, Arguments (the words after
// the scenario on the command line), Quit [code], ScriptName and ScriptFullName.
#pragma once

#include <QStringList>

#include "automation/object.h"

namespace engine::scenario {

// WScript.Quit ends the scenario with an exit code; it travels as this (not an error, so no
// On Error handler stops it).
struct QuitRequest {
    int code;
};

class ScenarioWScript : public automation::Object {
public:
    ScenarioWScript(QString scenarioPath, QStringList arguments);
    const automation::ClassInfo& classInfo() const override;

private:
    QString path_;
    automation::ObjectRef arguments_;
};

}  // namespace engine::scenario
