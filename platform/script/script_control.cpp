// ScriptControl's members.
#include "script_control.h"

#include "automation/conversions.h"

namespace script {

using automation::Args;
using automation::Variant;

// Puts a script engine behind a small set of members that both C++ callers and scripts can use. A
// call by name goes through the member table, which checks the argument count, converts the values
// and then calls the same C++ method a direct caller would use. Those methods pass the work to the
// engine, which holds the code, objects and time-out; the control itself keeps only the language
// name.
ScriptControl::ScriptControl(const Runtime& runtime) : engine_(runtime) {}

const automation::ClassInfo& ScriptControl::classInfo() const {
    using M = automation::Members<ScriptControl>;
    // Built on the first call and shared by every control, so the handlers capture nothing and
    // receive the control they act on as a parameter.
    static const automation::ClassInfo info(
        QStringLiteral("ScriptControl"),
        {M::property(
             QStringLiteral("Language"), [](ScriptControl& s) { return Variant(s.Language()); },
             [](ScriptControl& s, const Variant& v) { s.SetLanguage(automation::toText(v)); }),
         M::property(
             QStringLiteral("Timeout"),
             [](ScriptControl& s) { return Variant(int32_t(s.Timeout())); },
             [](ScriptControl& s, const Variant& v) { s.SetTimeout(automation::toLong(v)); }),
         M::method(QStringLiteral("AddObject"),
                   [](ScriptControl& s, Args a) {
                       // Must come before the reads of a[0] and a[1], which have no presence check
                       // of their own.
                       if (a.size() < 2)
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       // The size test guards a[2]; a third argument that is absent or left out
                       // counts as False.
                       bool members = a.size() > 2 && !a[2].isMissing() && automation::toBool(a[2]);
                       // shared_from_this turns the reference into a shared owner, so the engine
                       // can keep the object after the caller's variant is gone.
                       s.AddObject(automation::toText(a[0]),
                                   automation::objectOf(a[1]).shared_from_this(), members);
                       return Variant();
                   }),
         M::method(QStringLiteral("AddCode"),
                   [](ScriptControl& s, Args a) {
                       if (a.size() != 1)
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       s.AddCode(automation::toText(a[0]));
                       return Variant();
                   }),
         M::method(QStringLiteral("Run"),
                   [](ScriptControl& s, Args a) {
                       if (a.empty())
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       // The first argument names the procedure and the rest are its own:
                       // Run("Add", 2, 3) calls Add with 2 and 3.
                       return s.Run(automation::toText(a[0]), a.subspan(1));
                   }),
         M::method(QStringLiteral("Eval"),
                   [](ScriptControl& s, Args a) {
                       if (a.size() != 1)
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       return s.Eval(automation::toText(a[0]));
                   }),
         M::method(QStringLiteral("ExecuteStatement"),
                   [](ScriptControl& s, Args a) {
                       if (a.size() != 1)
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       s.ExecuteStatement(automation::toText(a[0]));
                       return Variant();
                   }),
         M::method(QStringLiteral("Reset"), [](ScriptControl& s, Args) {
             s.Reset();
             return Variant();
         })});
    return info;
}

void ScriptControl::SetLanguage(const QString& language) {
    if (language.compare(u"VBScript", Qt::CaseInsensitive) != 0)
        throw automation::Error(automation::errc::InvalidPropertyValue,
                                QStringLiteral("Unsupported script language: '%1'").arg(language));
    // Stores one fixed spelling, so setting "vbscript" reads back as "VBScript". A rejected name
    // has thrown by now and leaves the old value in place.
    language_ = QStringLiteral("VBScript");
}

void ScriptControl::SetTimeout(int ms) {
    // -1 and 0 pass and -2 throws, before the engine's current time-out is touched.
    if (ms < -1) throw automation::Error(automation::errc::InvalidPropertyValue);
    engine_.setTimeout(ms);
}

void ScriptControl::AddObject(const QString& name, automation::ObjectRef object, bool addMembers) {
    engine_.addObject(name, std::move(object), addMembers);
}

void ScriptControl::AddCode(const QString& code) {
    engine_.addCode(code);
}

Variant ScriptControl::Run(const QString& name, Args args) {
    return engine_.run(name, args);
}

// Has no entry in the member table, so it is reachable from C++ only. The result tells whether a
// procedure was found, and the procedure's own return value is not passed back.
bool ScriptControl::RunIfDefined(const QString& name, Args args) {
    return engine_.runIfDefined(name, args);
}

Variant ScriptControl::Eval(const QString& expression) {
    return engine_.eval(expression);
}

void ScriptControl::ExecuteStatement(const QString& statement) {
    engine_.executeGlobal(statement);
}

// Resets the engine only; language_ keeps its value.
void ScriptControl::Reset() {
    engine_.reset();
}

}  // namespace script
