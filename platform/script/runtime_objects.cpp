// Creating the built-in objects by ProgID and class name, and the argument helpers of their
// member tables.
#include "runtime_objects.h"

#include "adodb_command.h"
#include "adodb_connection.h"
#include "adodb_recordset.h"
#include "adodb_stream.h"
#include "automation/conversions.h"
#include "automation/error.h"
#include "dictionary.h"
#include "file_system.h"
#include "regexp.h"

namespace script {

using automation::Args;
using automation::Error;
using automation::ObjectRef;
namespace errc = automation::errc;

// Creates built-in objects by name and gives member functions one way to read their arguments. The
// two creation functions match the whole name ignoring case and answer nullptr for one they don't
// know, which leaves the choice of error to the caller. The helpers in rt test an argument's
// presence before touching it, so an index past the end and an omitted argument are treated alike
// by the typed reads.
ObjectRef createRuntimeObject(QStringView progId) {
    auto is = [progId](QStringView name) { return progId.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"Scripting.Dictionary")) return std::make_shared<Dictionary>();
    if (is(u"Scripting.FileSystemObject")) return std::make_shared<FileSystemObject>();
    if (is(u"VBScript.RegExp")) return std::make_shared<RegExp>();
    if (is(u"ADODB.Stream")) return std::make_shared<AdodbStream>();
    if (is(u"ADODB.Connection")) return std::make_shared<AdodbConnection>();
    if (is(u"ADODB.Recordset")) return std::make_shared<AdodbRecordset>();
    if (is(u"ADODB.Command")) return std::make_shared<AdodbCommand>();
    return nullptr;
}

// Relies on isBuiltinClass for the match, so the answer to "does it exist" and the creation cannot
// disagree. A second class would need a branch here as well as there.
ObjectRef newBuiltinObject(QStringView className) {
    if (isBuiltinClass(className)) return std::make_shared<RegExp>();
    return nullptr;
}

bool isBuiltinClass(QStringView className) {
    return className.compare(u"RegExp", Qt::CaseInsensitive) == 0;
}

namespace rt {

void checkArgs(Args a, size_t min, size_t max) {
    if (a.size() > max) throw Error(errc::WrongNumberOfArguments);
    // Arguments are tested left to right and the first problem decides the error: with min 3, f(,
    // 2) gives 449 for the gap at index 0 before the short count is noticed, while f(1, 2) reaches
    // index 2 and gives 450.
    for (size_t i = 0; i < min; ++i)
        if (i >= a.size() || a[i].isMissing())
            throw Error(i >= a.size() ? errc::WrongNumberOfArguments : 449);
}

QString text(Args a, size_t i) {
    if (!given(a, i)) throw Error(449);
    return automation::toText(a[i]);
}

// The fallback replaces only an absent argument; one that was given is converted, whatever it
// holds.
QString text(Args a, size_t i, const QString& fallback) {
    return given(a, i) ? automation::toText(a[i]) : fallback;
}

int32_t longValue(Args a, size_t i) {
    if (!given(a, i)) throw Error(449);
    return automation::toLong(a[i]);
}

int32_t longValue(Args a, size_t i, int32_t fallback) {
    return given(a, i) ? automation::toLong(a[i]) : fallback;
}

bool boolValue(Args a, size_t i, bool fallback) {
    return given(a, i) ? automation::toBool(a[i]) : fallback;
}

automation::Variant applyArgs(automation::Variant value, Args a) {
    if (a.empty()) return value;
    if (value.isArray()) {
        // Each argument becomes one index, in order, so (1, 2) looks up the element at indices 1
        // and 2 of a two-dimensional array.
        std::vector<int32_t> indices;
        for (const automation::Variant& v : a) indices.push_back(automation::toLong(v));
        return value.arrayValue()->at(indices.data(), int(indices.size()));
    }
    // The empty name addresses the object's default member, which receives the arguments
    // unchanged.
    if (value.isObject())
        return automation::objectOf(value).invoke(u"", automation::CallKind::Get, a);
    throw Error(errc::WrongNumberOfArguments);
}

}  // namespace rt

}  // namespace script
