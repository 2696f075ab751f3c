// The core of the runtime: what reaches into the script host itself (Err, CreateObject, Eval,
// Execute, ExecuteGlobal, GetRef). The families of the library register the rest next to it.
#include "automation/conversions.h"
#include "library.h"
#include "script/err_object.h"
#include "script/runtime.h"

namespace script {

using automation::Args;
using automation::Variant;

namespace {

QString text(const Variant& v) {
    return automation::toText(v.isObject() ? automation::valueOf(v) : v);
}

}  // namespace

void registerCoreLibrary(Runtime& r) {
    r.addFunction(QStringLiteral("Err"), 0, 0,
                  [](CallContext& c, Args) { return Variant(c.err().weak_from_this().lock()); });
    r.addFunction(QStringLiteral("CreateObject"), 1, 2,
                  [](CallContext& c, Args a) { return Variant(c.createObject(text(a[0]))); });
    r.addFunction(QStringLiteral("Eval"), 1, 1,
                  [](CallContext& c, Args a) { return c.eval(text(a[0])); });
    r.addFunction(QStringLiteral("Execute"), 1, 1, [](CallContext& c, Args a) {
        c.execute(text(a[0]));
        return Variant();
    });
    r.addFunction(QStringLiteral("ExecuteGlobal"), 1, 1, [](CallContext& c, Args a) {
        c.executeGlobal(text(a[0]));
        return Variant();
    });
    r.addFunction(QStringLiteral("GetRef"), 1, 1,
                  [](CallContext& c, Args a) { return Variant(c.procedureRef(text(a[0]))); });
}

}  // namespace script
