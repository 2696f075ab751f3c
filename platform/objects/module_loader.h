// Libraries of objects that a host loads only when a script first creates one of their classes,
// so that a script that never opens a database does not pay for loading the database drivers.
// A module is a shared object beside the program (../lib/formengine/NAME.so, or ../lib/NAME.so
// in the build tree) that exports one entry point made with YFL_MODULE_ENTRY; it resolves what
// it uses of the value and script layers against the program, which exports them, so there is
// one copy of every piece of state. A loaded module stays loaded for the life of the process:
// its objects' code lives in it.
#pragma once

#include <QString>
#include <QStringView>

#include "automation/object.h"
#include "script/runtime.h"

namespace script {

// The entry point every module exports: the object for a ProgID, or nullptr in `out`.
using ModuleEntry = void (*)(const QStringView* progId, automation::ObjectRef* out);
inline constexpr const char* kModuleEntryName = "yfl_module_create";

// A library factory that loads the module `name` (without ".so") on its first use and asks it
// for every object after that. A module that cannot be loaded raises 429 with the reason.
LibraryFactory onDemandLibrary(const QString& name);

}  // namespace script

// Defines the module's entry point over a function `ObjectRef f(QStringView progId)`.
#define YFL_MODULE_ENTRY(factory)                                             \
    extern "C" __attribute__((visibility("default"))) void yfl_module_create( \
        const QStringView* progId, automation::ObjectRef* out) {              \
        *out = factory(*progId);                                              \
    }
