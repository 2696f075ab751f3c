// The built-in objects that scripts create (CreateObject and New), and the small argument
// helpers their member tables share: optional arguments, argument counts, typed reads.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>

#include "automation/object.h"

namespace script {

// A new object for a ProgID ("Scripting.Dictionary", "Scripting.FileSystemObject",
// "VBScript.RegExp", "ADODB.Stream"), compared without regard to letter case; nullptr when the
// ProgID is not one of the built-in objects.
automation::ObjectRef createRuntimeObject(QStringView progId);

// A new object for a class name used with New that is not a script class ("RegExp");
// nullptr when there is none.
automation::ObjectRef newBuiltinObject(QStringView className);
// Whether `New className` makes one of the language's own objects (RegExp).
bool isBuiltinClass(QStringView className);

namespace rt {

// Whether argument `i` was given: present and not the omitted-argument marker.
inline bool given(automation::Args a, size_t i) {
    return i < a.size() && !a[i].isMissing();
}

// Error 450 unless the call has between `min` and `max` arguments; error 449 when one of the
// first `min` arguments was left out (f(, 2)).
void checkArgs(automation::Args a, size_t min, size_t max);

// Typed reads of argument `i` with the platform's conversions; the `fallback` stands in for an
// omitted optional argument.
QString text(automation::Args a, size_t i);
QString text(automation::Args a, size_t i, const QString& fallback);
int32_t longValue(automation::Args a, size_t i);
int32_t longValue(automation::Args a, size_t i, int32_t fallback);
bool boolValue(automation::Args a, size_t i, bool fallback);

// A property read with arguments that it does not take itself: the arguments go to the default
// member of its value, or index it when it is an array, so m.SubMatches(0) reads
// m.SubMatches.Item(0). Without arguments the value is returned as it is.
automation::Variant applyArgs(automation::Variant value, automation::Args a);

// A read-only property whose value (a collection, an object, an array) may be indexed in the
// same expression.
template <class T>
automation::Member indexableProperty(QString name, std::function<automation::Variant(T&)> get) {
    return automation::Members<T>::method(
        std::move(name),
        [get = std::move(get)](T& self, automation::Args a) { return applyArgs(get(self), a); }, 0,
        uint8_t(automation::CallKind::Get));
}

}  // namespace rt

}  // namespace script
