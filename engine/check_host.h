// The script host of a layout check: a ScriptControl of its own on a runtime that makes no
// object able to write files or open windows, with stand-ins for the live controls and the
// document's service controls, so that top-level script code runs as start-up would run it
// while nothing is shown, answered or written.
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"

namespace script {
class ScriptControl;
}

namespace engine {

// The error a checked script meets when it asks for an object the check does not make
// (CreateObject of a class that could write files or open a window).
inline constexpr int kNotMadeByCheck = -2147220735;  // vbObjectError + 0x301

// A new host: VBScript, a short time-out, MsgBox answered with its first button without
// showing anything, InputBox cancelled.
std::unique_ptr<script::ScriptControl> createCheckHost();

// A stand-in for a live control of class `className` ("yField"): it keeps what scripts write
// to it and gives it back, Empty for what was never written; its methods do nothing.
automation::ObjectRef createStandIn(const QString& className);

}  // namespace engine
