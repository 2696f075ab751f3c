// The standard runtime: the library and the built-in objects registered in one table.
#include "registry.h"

#include "objects/scripting/dictionary.h"
#include "objects/scripting/file_system.h"
#include "script/library/library.h"

#ifdef YFL_OBJECTS_ON_DEMAND
#include "objects/module_loader.h"
#else
#include "objects/adodb/adodb_objects.h"
#include "objects/regexp/regexp.h"
#endif

namespace script {

using automation::ObjectRef;

namespace {

template <class T>
ObjectRef make() {
    return std::make_shared<T>();
}

struct Creatable {
    QStringView progId;
    ObjectRef (*factory)();
};

constexpr QStringView kRegExpProgId = u"VBScript.RegExp";

// RegExp comes with PCRE2; a host that starts often and seldom matches a pattern (yscript)
// loads it as a module on the first RegExp it makes.
ObjectRef makeRegExp() {
#ifdef YFL_OBJECTS_ON_DEMAND
    static const LibraryFactory library = onDemandLibrary(QStringLiteral("yfl-regexp"));
    return library(kRegExpProgId);
#else
    return make<RegExp>();
#endif
}

constexpr Creatable kCreatables[] = {
    {u"Scripting.Dictionary", make<Dictionary>},
    {u"Scripting.FileSystemObject", make<FileSystemObject>},
    {kRegExpProgId, makeRegExp},
};

// The database objects come with the drivers they need; a host that starts often and seldom
// opens a database (yscript) loads them as a module on the first CreateObject("ADODB.*").
const LibraryFactory& adodbLibrary() {
#ifdef YFL_OBJECTS_ON_DEMAND
    static const LibraryFactory library = onDemandLibrary(QStringLiteral("yfl-adodb"));
#else
    static const LibraryFactory library = createAdodbObject;
#endif
    return library;
}

}  // namespace

void registerBuiltinObjects(Runtime& runtime) {
    for (const Creatable& c : kCreatables) runtime.addCreatable(c.progId.toString(), c.factory);
    runtime.addCreatableLibrary(QStringLiteral("ADODB"), adodbLibrary());
    runtime.addClass(QStringLiteral("RegExp"), makeRegExp);
}

ObjectRef createRuntimeObject(QStringView progId) {
    for (const Creatable& c : kCreatables)
        if (progId.compare(c.progId, Qt::CaseInsensitive) == 0) return c.factory();
    if (progId.startsWith(u"ADODB.", Qt::CaseInsensitive)) return adodbLibrary()(progId);
    return nullptr;
}

ObjectRef newBuiltinObject(QStringView className) {
    if (className.compare(u"RegExp", Qt::CaseInsensitive) == 0) return makeRegExp();
    return nullptr;
}

// The core, then the families of the library, then the objects.
void registerStandardRuntime(Runtime& runtime) {
    registerCoreLibrary(runtime);
    registerStandardLibrary(runtime);
    registerBuiltinObjects(runtime);
}

Runtime& Runtime::standard() {
    static Runtime* table = [] {
        auto* r = new Runtime;
        registerStandardRuntime(*r);
        return r;
    }();
    return *table;
}

}  // namespace script
