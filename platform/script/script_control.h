// ScriptControl: the script host as the engine document uses it, both as a C++ class and as
// an automation::Object (members Language, Timeout, AddObject, AddCode, Run, Eval,
// ExecuteStatement, Reset). Language is "VBScript", Timeout 10000 milliseconds by default.
#pragma once

#include "automation/object.h"
#include "engine.h"
#include "script_error.h"

namespace script {

class ScriptControl : public automation::Object {
public:
    explicit ScriptControl(const Runtime& runtime = Runtime::standard());

    const automation::ClassInfo& classInfo() const override;

    QString Language() const { return language_; }
    // Only "VBScript" (in any letter case); another language is error 380.
    void SetLanguage(const QString& language);
    int Timeout() const { return engine_.timeout(); }
    // Milliseconds; -1 for no time-out.
    void SetTimeout(int ms);

    void AddObject(const QString& name, automation::ObjectRef object, bool addMembers = false);
    // Compiles the text into the global scope and runs its top-level statements. A syntax or
    // run-time error is thrown as ScriptError with its line and column in `code`.
    void AddCode(const QString& code);
    // Runs a procedure of the global scope; error 13 when there is none, 450 when it needs
    // arguments that were not given.
    automation::Variant Run(const QString& name, automation::Args args = {});
    // As Run, but false at once (no error) when no procedure of that name exists. Event
    // forwarding calls this for every event of every control, most of which have no handler.
    bool RunIfDefined(const QString& name, automation::Args args = {});
    // Changes whenever AddCode, AddObject, ExecuteStatement or Reset may have changed which
    // procedures exist.
    uint32_t DefinitionGeneration() const { return engine_.definitionGeneration(); }
    automation::Variant Eval(const QString& expression);
    void ExecuteStatement(const QString& statement);
    void Reset();

    Engine& engine() { return engine_; }

private:
    QString language_ = QStringLiteral("VBScript");
    Engine engine_;
};

}  // namespace script
