// Engine: one VBScript host for C++ callers. Code added with addCode compiles into the one
// global scope and its top-level statements run at once; procedures run with run(). Errors
// come as ScriptError (an automation::Error with the line and column in the text).
//
//   script::Engine e;
//   e.addObject("Form", form, true);   // Form's members are reachable without "Form."
//   e.addCode(u"Sub btnSave_Click : Form.Caption = \"saved\" : End Sub");
//   e.runIfDefined(u"btnSave_Click");
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "automation/object.h"
#include "runtime.h"
#include "script_clock.h"

namespace script {

class EngineCore;

// What the host offers to MsgBox and InputBox (the dialogs seam). Unset, the prompt goes to
// standard error and the answer is OK (or the default text).
struct HostHooks {
    std::function<int(const QString& prompt, int buttons, const QString& title)> messageBox;
    std::function<std::optional<QString>(const QString& prompt, const QString& title,
                                         const QString& defaultText)>
        inputBox;
    // Called now and then while a call from the host runs, with the time it has run so far
    // (modal waits left out), so that the host can show it is busy and keep its windows
    // painted; false stops the script as the time-out does.
    std::function<bool(std::chrono::milliseconds ran)> running;
    // Called at the time-out: true lets the script run another time-out (the person chose to
    // keep waiting), false stops it. Unset, the script stops.
    std::function<bool()> timedOut;
};

class Engine {
public:
    // The values that the running procedures of one engine may hold at once (their locals and
    // temporaries): recursion deeper than they allow ends with "Out of stack space".
    static constexpr size_t kDefaultStackSlots = size_t(1) << 18;

    // `stackSlots` below the default suits hosts that make many short-lived engines (a fuzzer
    // makes one per input), which then cost little more than their scripts.
    explicit Engine(const Runtime& runtime = Runtime::standard(),
                    size_t stackSlots = kDefaultStackSlots);
    // Releases what the scripts still hold, running the Class_Terminate of their objects.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Makes the object reachable under `name`; with addMembers its members are reachable by
    // their own names too (a script's own names and the runtime's functions come first).
    // A name already in use is error 457.
    void addObject(const QString& name, automation::ObjectRef object, bool addMembers = false);
    void addCode(QStringView code);
    automation::Variant eval(QStringView expression);
    void executeGlobal(QStringView statements);

    bool hasProcedure(QStringView name);
    // Changes whenever code or objects are added or forgotten: what hasProcedure answered
    // holds for as long as this stays the same.
    uint32_t definitionGeneration() const;
    // The procedures of the global scope, each name in lower case, as they stand at
    // definitionGeneration(): a host deciding many names at once reads them here once instead
    // of asking hasProcedure for each.
    std::vector<QString> procedureNames() const;
    // Calls a procedure of the global scope. An unknown name is error 13, a wrong number of
    // arguments error 450; by-reference parameters write back into `args`.
    automation::Variant run(QStringView name, automation::Args args = {});
    // As run(), but a procedure that does not exist is no error: false comes back at once
    // (the cheap path for events that most scripts do not handle).
    bool runIfDefined(QStringView name, automation::Args args = {},
                      automation::Variant* result = nullptr);

    // Milliseconds a call from the host may run (10000 by default; negative: no limit).
    // A script past it stops with an error that no On Error handler can swallow.
    void setTimeout(int ms);
    int timeout() const;
    // For fuzzing: the number of loop turns and calls after which a run stops (0: none).
    void setStepLimit(uint64_t steps);
    // Caps on what one script may allocate (array elements, text length).
    void setLimits(size_t maxArrayElements, qsizetype maxTextLength);
    void setHooks(HostHooks hooks);

    // The script's Err object.
    automation::ObjectRef errObject();
    // Forgets all code, variables and objects.
    void reset();

private:
    std::shared_ptr<EngineCore> core_;
};

}  // namespace script
