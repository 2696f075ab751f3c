// The standard runtime: the library and the built-in objects registered in one table.
#include "registry.h"

#include "objects/adodb/adodb_command.h"
#include "objects/adodb/adodb_connection.h"
#include "objects/adodb/adodb_recordset.h"
#include "objects/adodb/adodb_stream.h"
#include "objects/regexp/regexp.h"
#include "objects/scripting/dictionary.h"
#include "objects/scripting/file_system.h"
#include "script/library/library.h"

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

constexpr Creatable kCreatables[] = {
    {u"Scripting.Dictionary", make<Dictionary>},
    {u"Scripting.FileSystemObject", make<FileSystemObject>},
    {u"VBScript.RegExp", make<RegExp>},
    {u"ADODB.Stream", make<AdodbStream>},
    {u"ADODB.Connection", make<AdodbConnection>},
    {u"ADODB.Recordset", make<AdodbRecordset>},
    {u"ADODB.Command", make<AdodbCommand>},
};

}  // namespace

void registerBuiltinObjects(Runtime& runtime) {
    for (const Creatable& c : kCreatables) runtime.addCreatable(c.progId.toString(), c.factory);
    runtime.addClass(QStringLiteral("RegExp"), make<RegExp>);
}

ObjectRef createRuntimeObject(QStringView progId) {
    for (const Creatable& c : kCreatables)
        if (progId.compare(c.progId, Qt::CaseInsensitive) == 0) return c.factory();
    return nullptr;
}

ObjectRef newBuiltinObject(QStringView className) {
    if (className.compare(u"RegExp", Qt::CaseInsensitive) == 0) return make<RegExp>();
    return nullptr;
}

// The table every host starts from. The full library comes after the core: its functions
// replace the core's of the same name.
Runtime& Runtime::standard() {
    static Runtime* table = [] {
        auto* r = new Runtime;
        registerCoreLibrary(*r);
        registerStandardLibrary(*r);
        registerBuiltinObjects(*r);
        return r;
    }();
    return *table;
}

}  // namespace script
