// The table of built-in functions, constants and creatable classes.
#include "runtime.h"

#include "automation/error.h"

namespace script {

Builtin& Runtime::slot(const QString& name) {
    // Registering a name again keeps its entry (compiled code may point at it).
    auto& entry = builtins_[name.toLower()];
    if (!entry) entry = std::make_shared<Builtin>();
    entry->name = name;
    return *entry;
}

void Runtime::addFunction(const QString& name, int minArgs, int maxArgs, NativeFunction function,
                          uint32_t byRefMask) {
    Builtin& b = slot(name);
    b.minArgs = minArgs;
    b.maxArgs = maxArgs;
    b.byRefMask = byRefMask;
    b.function = std::move(function);
    b.constant.clear();
}

void Runtime::addConstant(const QString& name, automation::Variant value) {
    Builtin& b = slot(name);
    b.function = nullptr;
    b.constant = std::move(value);
    b.minArgs = b.maxArgs = 0;
    b.byRefMask = 0;
}

void Runtime::addCreatable(const QString& progId, ObjectFactory factory) {
    creatable_.insert(progId.toLower(), std::move(factory));
}

void Runtime::addCreatableLibrary(const QString& library, LibraryFactory factory) {
    libraries_.insert(library.toLower(), std::move(factory));
}

void Runtime::addClass(const QString& name, ObjectFactory factory) {
    classes_.insert(name.toLower(), std::move(factory));
}

const Builtin* Runtime::find(QStringView name) const {
    auto it = builtins_.constFind(name.toString().toLower());
    return it == builtins_.constEnd() ? nullptr : it.value().get();
}

automation::ObjectRef Runtime::create(QStringView progId) const {
    auto it = creatable_.constFind(progId.toString().toLower());
    automation::ObjectRef o;
    if (it != creatable_.constEnd()) {
        o = it.value()();
    } else if (const qsizetype dot = progId.indexOf(u'.'); dot > 0) {
        auto lib = libraries_.constFind(progId.left(dot).toString().toLower());
        if (lib != libraries_.constEnd()) o = lib.value()(progId);
    }
    if (!o)
        throw automation::Error(
            automation::errc::CannotCreateObject,
            automation::Error::standardText(automation::errc::CannotCreateObject) +
                QStringLiteral(": '") + progId.toString() + QLatin1Char('\''));
    return o;
}

bool Runtime::hasClass(QStringView name) const {
    return classes_.contains(name.toString().toLower());
}

automation::ObjectRef Runtime::instantiate(QStringView name) const {
    auto it = classes_.constFind(name.toString().toLower());
    return it == classes_.constEnd() ? nullptr : it.value()();
}

}  // namespace script
