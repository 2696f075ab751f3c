// The registry of everything a script finds that is not its own code: the runtime library's
// functions and constants and the objects that CreateObject and New make by name (Scripting,
// RegExp, ADODB). It is the one place that knows every library and object class; the language
// itself knows none of them and reaches them only through the Runtime table filled here.
#pragma once

#include <QStringView>

#include "automation/object.h"
#include "script/runtime.h"

namespace script {

// Fills `runtime` as the table every host starts from (Runtime::standard()) is filled: the
// runtime library and the built-in objects. A host with rules of its own (the layout check, a
// fuzzer) fills a table of its own this way, then replaces what it restricts.
void registerStandardRuntime(Runtime& runtime);

// Registers the built-in objects in `runtime`: their ProgIDs ("Scripting.Dictionary",
// "Scripting.FileSystemObject", "VBScript.RegExp", "ADODB.Stream", "ADODB.Connection",
// "ADODB.Recordset", "ADODB.Command") for CreateObject and "RegExp" for New.
void registerBuiltinObjects(Runtime& runtime);

// A new built-in object for a ProgID, compared without regard to letter case; nullptr when the
// ProgID is not one of them.
automation::ObjectRef createRuntimeObject(QStringView progId);

// A new built-in object for a class name used with New that is not a script class ("RegExp");
// nullptr when there is none.
automation::ObjectRef newBuiltinObject(QStringView className);

}  // namespace script
