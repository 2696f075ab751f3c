// EngineCore: the state of one script host (global scope, value stack, Err, settings) and the
// interpreter that runs compiled code on it. Internal to the script library; hosts use
// Engine (engine.h) or ScriptControl.
#pragma once

#include <QHash>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "automation/locale.h"
#include "bytecode.h"
#include "compiler.h"
#include "engine.h"
#include "global_scope.h"
#include "runtime.h"
#include "script_clock.h"
#include "script_error.h"

namespace script {

class ErrObject;
class ScriptInstance;

// One running procedure (or top-level text, or Eval text). Its slots start at `base`; its
// operand stack follows the slots.
struct Frame {
    const Proto* proto = nullptr;
    automation::Variant* base = nullptr;
    automation::Variant** refs = nullptr;  // by-reference parameters
    ScriptInstance* me = nullptr;
    Frame* outer = nullptr;  // the procedure an Eval/Execute text runs inside
    bool resumeNext = false;
};

// A script procedure that a script procedure called, run by the caller's loop instead of a loop
// of its own: the callee's frame and what the return needs to go back to the caller.
struct InlineCall {
    // Left unset: enterCall sets every member a call reads.
    InlineCall() {}
    Frame frame;
    automation::Variant* inlineRefs[8];
    Frame* caller;
    const CallSite* site;
    const uint32_t* returnIp;
    // A method's call: the caller's slot holding the object, below the arguments; it holds the
    // object for the whole call and takes the result when the call returns. Null for a
    // procedure, whose result goes where its first argument was.
    automation::Variant* self;
};

class EngineCore : public std::enable_shared_from_this<EngineCore> {
public:
    EngineCore(const Runtime& runtime, size_t stackSlots);
    ~EngineCore();
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    // ---- Host operations ---------------------------------------------------------------
    void addObject(const QString& name, automation::ObjectRef object, bool addMembers);
    void addCode(QStringView text);
    automation::Variant evaluate(QStringView expression);
    void executeGlobal(QStringView text);
    // The procedure cell of a name, null when there is none (cached for repeated lookups).
    GlobalCell* procedure(QStringView name);
    // Changes whenever a name of the global scope may have been defined or redefined.
    uint32_t definitionGeneration() const { return definitionGeneration_; }
    automation::Variant run(QStringView name, automation::Args args);
    automation::Variant call(GlobalCell& procedure, automation::Args args);
    // Releases what the scripts hold (Class_Terminate runs) and forgets all code.
    void reset();
    void shutdown();
    bool isShutDown() const { return shutDown_; }
    // Unique among all engines of the process (an address may be reused, a serial is not).
    uint64_t serial() const { return serial_; }

    // ---- Settings ----------------------------------------------------------------------
    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }
    void setStepLimit(uint64_t steps) { stepLimit_ = steps; }
    void setLimits(size_t maxArrayElements, qsizetype maxTextLength) {
        maxArrayElements_ = maxArrayElements;
        maxTextLength_ = maxTextLength;
    }
    HostHooks hooks;
    ErrObject& err() { return *err_; }
    const Runtime& runtime() const { return runtime_; }
    GlobalScope& globals() { return globals_; }

    // ---- For the runtime library and script objects ----------------------------------
    automation::Variant evalIn(Frame* caller, QStringView expression);
    void executeIn(Frame* caller, QStringView statements);
    void executeGlobalFrom(QStringView statements);  // ExecuteGlobal called by a script
    automation::ObjectRef procedureRef(QStringView name);
    automation::Variant invokeInstance(ScriptInstance& inst, int member, automation::CallKind kind,
                                       automation::Args args);
    automation::Variant callFromHost(const Proto& proc, ScriptInstance* me, automation::Args args);
    void terminate(const std::shared_ptr<ScriptInstance>& ghost);
    void checkTextLength(qsizetype n) const;
    // SetLocale: the locale this engine's scripts run under from now on, in place of the host's
    // (which every entry from the host gets back when it returns). Null: the host's.
    const automation::Locale* scriptLocale() const { return scriptLocale_; }
    // The locale of the host, which SetLocale 0 returns to.
    const automation::Locale& hostLocale() const {
        return hostLocale_ ? *hostLocale_ : automation::Locale::current();
    }
    void setScriptLocale(const automation::Locale& locale) {
        scriptLocale_ = &locale;
        automation::Locale::setCurrent(locale);
    }

private:
    friend class EntryGuard;

    template <class F>
    auto atCaller(F&& f) -> decltype(f());

    // ---- Running -----------------------------------------------------------------------
    void load(CompiledChunk& chunk);
    // Procedures or host objects came or went: whatever was decided from the definitions
    // (the run cache, and the events that hosts found no procedure for) is decided again.
    void definitionsChanged() {
        ++definitionGeneration_;
        automation::eventRoutesChanged();
    }
    automation::Variant runFrame(const Proto& proto, ScriptInstance* me, Frame* outer);
    automation::Variant* entryBase() const;
    void beginRun();
    void tick() {
        if (--budget_ <= 0) checkInterrupt();
    }
    void checkInterrupt();

    // ---- The interpreter (interpreter.cpp) ---------------------------------------------
    void execute(Frame& entry);
    // A call of the script procedure `p` from the site `s` of `caller`, made a frame on top of
    // calls_ for the caller's loop to run; null when it needs callProc (more than eight
    // parameters, or a call that fails: the same checks then say why). The arguments are the
    // callee's from here, as for callProc.
    Frame* enterCall(Frame& caller, const CallSite& s, const Proto& p, automation::Variant* args,
                     const uint32_t* returnIp, ScriptInstance* me = nullptr,
                     automation::Variant* self = nullptr);
    // The same for obj.member(args) with `self` holding obj: a Sub, Function or Property Get
    // of a script object of this engine that the caller may call; null for anything else.
    Frame* enterMethod(Frame& caller, const CallSite& s, automation::Variant* self,
                       const uint32_t* returnIp);
    // Ends the call on top of calls_: with its result in the caller's args[0] when `returned`,
    // else (an error unwinding) dropping its slots. Returns the caller's frame.
    Frame* leaveCall(bool returned);
    // Calls that follow one convention: the callee owns args[0..argc) from the moment it is
    // called (it destroys them, also when it fails) and leaves its result in args[0].
    void callProc(const Proto& p, ScriptInstance* me, automation::Variant* args, int argc,
                  Frame* caller, const CallSite* site, automation::Args* hostArgs = nullptr);
    void callName(Frame& f, const CallSite& s, automation::Variant* args);
    void callMember(Frame& f, const CallSite& s, automation::Variant* obj);
    void setMember(Frame& f, const CallSite& s, automation::Variant* obj, bool writeBackOnly);
    void callValue(Frame& f, automation::Variant* target, int argc, automation::CallKind kind);
    void callNative(Frame& f, const Builtin& b, const CallSite* s, automation::Variant* args,
                    int argc);
    // The caller holds a reference to `o` for the whole call: the member may drop the
    // script's last one (Set x = Nothing from an event it raises).
    void invokeHost(Frame* f, automation::Object& o, int id, automation::CallKind kind,
                    const CallSite* s, automation::Variant* args, int argc);
    void invokeScript(Frame* f, ScriptInstance& inst, int member, automation::CallKind kind,
                      const CallSite* s, automation::Variant* args, int argc,
                      automation::Args* hostArgs = nullptr);
    void indexValue(Frame* f, const automation::Variant& target, automation::Variant* args,
                    int argc, automation::CallKind kind, const CallSite* s);
    void writeBack(Frame& f, const CallSite& s, automation::Variant* args, int argc, uint32_t mask);

    // Variables.
    automation::Variant* varPtr(Frame& f, VarRef r, bool define);
    void loadVar(Frame& f, VarRef r, automation::Variant* out);
    void storeVar(Frame& f, VarRef r, automation::Variant* value, StoreMode mode);
    void loadGlobal(Frame& f, GlobalCell& c, int implicitSlot, automation::Variant* out);
    // `scratch`: a raw slot at the top of f's operand stack for calls the store makes.
    void storeGlobal(Frame& f, GlobalCell& c, int implicitSlot, automation::Variant value,
                     StoreMode mode, automation::Variant* scratch);
    // variable(args) for Get, the result in args[0]; consumes args.
    void indexVar(Frame& f, VarRef r, automation::Variant* args, int argc);
    void storeIndexVar(Frame& f, VarRef r, automation::Variant* args, int argc, StoreMode mode);
    void storeElementPath(Frame& f, VarRef r, automation::Variant* args, const uint32_t* counts,
                          int levels, StoreMode mode);
    void storeIndexed(Frame* f, automation::Variant& target, automation::Variant* args, int argc,
                      StoreMode mode);
    bool findMemberSource(GlobalCell& c);

    // Values.
    automation::Variant newInstance(Frame& f, const std::shared_ptr<ScriptClass>& cls);
    void letValue(automation::Variant& v);
    static void requireObject(const automation::Variant& v);
    automation::Variant defaultValue(const automation::Variant& v);
    bool truth(const automation::Variant& v);
    void slowBinary(Op op, automation::Variant* a, automation::Variant* b);
    void slowCompare(Op op, automation::Variant* a, automation::Variant* b, uint32_t rule);
    automation::Variant binaryGeneral(Op op, const automation::Variant& a,
                                      const automation::Variant& b);
    void slowUnary(Op op, automation::Variant* a);
    bool forContinues(const automation::Variant& counter, const automation::Variant& end,
                      const automation::Variant& step);
    // Subscripts as Longs; up to eight without allocating.
    struct Indices {
        int32_t small[8];
        std::vector<int32_t> large;
        int32_t* data = small;
    };
    void indicesOf(automation::Variant* args, int argc, Indices& out);
    std::vector<automation::SafeArray::Bound> boundsOf(automation::Variant* args, int n);

    [[noreturn]] static void fail(int number, const QString& name = {});

    const Runtime& runtime_;
    GlobalScope globals_;
    uint64_t serial_;
    std::shared_ptr<ErrObject> err_;
    std::vector<automation::ObjectRef> memberSources_;
    uint32_t memberGeneration_ = 1;
    uint32_t definitionGeneration_ = 1;
    QHash<QString, GlobalCell*> runCache_;  // exact spelling -> procedure cell (or null)
    uint32_t runCacheGeneration_ = 0;
    std::vector<std::shared_ptr<Proto>> retired_;  // replaced procedures that may still run
    std::vector<std::shared_ptr<ScriptClass>> retiredClasses_;

    // The value stack: raw storage, slots constructed as frames use them.
    std::unique_ptr<unsigned char[]> stackMemory_;
    automation::Variant* stack_ = nullptr;
    automation::Variant* stackEnd_ = nullptr;
    Frame* currentFrame_ = nullptr;
    // Frames of procedures run by a caller's loop, last on top. Its room is reserved at the
    // first call, for half as many calls as the value stack has slots, and never grows: a frame
    // stays where it is while calls come and go above it.
    std::vector<InlineCall> calls_;

    int depth_ = 0;
    int timeoutMs_ = 10000;
    uint64_t stepLimit_ = 0;
    uint64_t steps_ = 0;
    int32_t budget_ = 0;
    bool interrupted_ = false;
    bool shutDown_ = false;
    std::chrono::steady_clock::time_point runStart_;
    std::chrono::steady_clock::duration pausedAtStart_{0};
    // Script time already granted by the host past the time-out ("keep waiting").
    std::chrono::steady_clock::duration granted_{0};
    bool hasDeadline_ = false;
    const char* cStackLimit_ = nullptr;
    size_t maxArrayElements_ = size_t(1) << 26;
    qsizetype maxTextLength_ = qsizetype(1) << 30;
    const automation::Locale* scriptLocale_ = nullptr;
    const automation::Locale* hostLocale_ = nullptr;
};

// Marks one entry from the host into the engine; the outermost one starts the clock.
class EntryGuard {
public:
    explicit EntryGuard(EngineCore& c) : core_(c), keep_(c.shared_from_this()) {
        clock::enterScript();
        if (core_.depth_++ == 0) {
            core_.beginRun();
            core_.hostLocale_ = &automation::Locale::current();
            if (core_.scriptLocale_) automation::Locale::setCurrent(*core_.scriptLocale_);
        }
    }
    ~EntryGuard() {
        if (--core_.depth_ == 0) automation::Locale::setCurrent(*core_.hostLocale_);
        clock::leaveScript();
    }
    EntryGuard(const EntryGuard&) = delete;
    EntryGuard& operator=(const EntryGuard&) = delete;

private:
    EngineCore& core_;
    std::shared_ptr<EngineCore> keep_;
};

}  // namespace script
