// How the model's object-typed members take their values: an object of the expected class, or
// Nothing where a reference may be cleared.
#pragma once

#include <memory>

#include "automation/error.h"
#include "automation/object.h"

namespace yflparser::detail {

// The object in `v` as a T: Nothing gives a null pointer, another class is a type mismatch, a
// value that is not an object needs one.
template <class T>
std::shared_ptr<T> objectArg(const automation::Variant& v) {
    if (!v.isObject()) throw automation::Error(automation::errc::ObjectRequired);
    if (!v.objectValue()) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(v.objectValue());
    if (!t) throw automation::Error(automation::errc::TypeMismatch);
    return t;
}

inline automation::Variant objectValue(const std::shared_ptr<automation::Object>& o) {
    return automation::Variant(o);
}

// An object property as scripts use it. A read with arguments hands them to the default
// member of the object read, so that p.Controls(1) and p.Pages("pagewidth") reach Item.
template <class T>
automation::Member objectMember(QString name, std::function<automation::Variant(T&)> get,
                                std::function<void(T&, const automation::Variant&)> set = {},
                                bool isDefault = false) {
    using automation::CallKind;
    uint8_t kinds = uint8_t(CallKind::Get) | (set ? uint8_t(CallKind::Set) : 0);
    return automation::Members<T>::raw(
        std::move(name), kinds,
        [get = std::move(get), set = std::move(set)](T& self, CallKind kind,
                                                     automation::Args args) -> automation::Variant {
            if (kind == CallKind::Set || kind == CallKind::Let) {
                set(self, args.back());
                return {};
            }
            automation::Variant value = get(self);
            if (args.empty()) return value;
            return automation::objectOf(value).invoke(u"", CallKind::Get, args);
        },
        0, isDefault);
}

// Argument `i` of a call, or a missing-argument error.
inline const automation::Variant& arg(automation::Args args, size_t i) {
    if (args.size() <= i || args[i].isMissing())
        throw automation::Error(automation::errc::WrongNumberOfArguments);
    return args[i];
}

}  // namespace yflparser::detail
