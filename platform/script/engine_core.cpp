// EngineCore: the host operations (AddObject, AddCode, Run, Eval, ExecuteGlobal), loading a
// compiled text into the global scope, frames for top-level code, the time-out and the
// calls that come from outside (hosts, objects, Class_Terminate).
#include "engine_core.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QTime>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "automation/conversions.h"
#include "automation/script_entry.h"
#include "err_object.h"
#include "parser.h"
#include "script_object.h"
#include "value_ops.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;
using namespace vops;

namespace {

// The fewest values an engine's stack holds, whatever it is asked for: room for a procedure
// with many locals.
constexpr size_t kMinStackSlots = 1024;
// Backward jumps and calls between two looks at the clock.
constexpr int32_t kTickInterval = 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackHeadroom = 2u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStackHeadroom = 2u << 20;
#else
constexpr size_t kStackHeadroom = 512u << 10;
#endif
#else
constexpr size_t kStackHeadroom = 512u << 10;
#endif

// The top of the main thread's stack: the kernel puts the program's file name (AT_EXECFN)
// last, just below the end of the stack's mapping, so the page after it ends the stack. Null
// when the process was started so that this does not hold (the name is not above us).
const char* mainStackTop(const char* here) {
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!name || name <= here) return nullptr;
    const uintptr_t end = reinterpret_cast<uintptr_t>(name) + std::strlen(name) + 1;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return reinterpret_cast<const char*>((end + page - 1) & ~(page - 1));
}

// The lowest address of the calling thread's stack and its size, as far as they can be known
// without reading the process's memory map: the main thread's from its top and the stack
// limit (the kernel grows it on demand up to that), any other thread's from its attributes.
bool findStackBounds(const char* here, const char*& low, size_t& size) {
    if (getpid() == gettid()) {
        const char* top = mainStackTop(here);
        rlimit limit{};
        if (top && getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            static_cast<size_t>(top - here) < limit.rlim_cur) {
            // The kernel keeps at least 128 MB below the stack free of other mappings, or the
            // limit at start if larger; a limit raised later may not have that room.
            size = std::min<size_t>(limit.rlim_cur, size_t(128) << 20);
            low = top - size;
            return true;
        }
    }
    // Other threads' attributes come from the thread itself; for the main thread this reads
    // /proc/self/maps, which only a process started in an unusual way gets here for.
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return false;
    void* addr = nullptr;
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    low = static_cast<const char*>(addr);
    return low != nullptr;
}

// The lowest address the interpreter may recurse down to on this thread (looked up once per
// thread).
const char* findStackLimit() {
    const char* here = reinterpret_cast<const char*>(__builtin_frame_address(0));
    const char* low = nullptr;
    size_t size = 0;
    if (findStackBounds(here, low, size) && size > kStackHeadroom && low < here &&
        static_cast<size_t>(here - low) <= size_t(1) << 30)
        return low + kStackHeadroom;
    return here - std::min<size_t>(size_t(1) << 20, reinterpret_cast<uintptr_t>(here) / 2);
}

const char* threadStackLimit() {
    thread_local const char* limit = findStackLimit();
    return limit;
}

}  // namespace

namespace {
std::atomic<uint64_t> nextSerial{1};
}

EngineCore::EngineCore(const Runtime& runtime, size_t stackSlots)
    : runtime_(runtime),
      globals_(runtime),
      serial_(nextSerial++),
      err_(std::make_shared<ErrObject>()) {
    stackSlots = std::max(stackSlots, kMinStackSlots);
    stackMemory_.reset(new unsigned char[stackSlots * sizeof(Variant)]);
    stack_ = reinterpret_cast<Variant*>(stackMemory_.get());
    stackEnd_ = stack_ + stackSlots;
}

EngineCore::~EngineCore() {
    shutDown_ = true;
    for (GlobalCell& c : globals_.cells()) {
        c.value.clear();
        c.proc.reset();
        c.cls.reset();
    }
}

// ---- Setup and entry --------------------------------------------------------------------

void EngineCore::beginRun() {
    interrupted_ = false;
    budget_ = kTickInterval;
    steps_ = 0;
    hasDeadline_ = timeoutMs_ >= 0;
    runStart_ = std::chrono::steady_clock::now();
    pausedAtStart_ = clock::pausedUntil(runStart_);
    granted_ = {};
    cStackLimit_ = threadStackLimit();
}

void EngineCore::checkInterrupt() {
    if (interrupted_) {
        budget_ = 0;  // stays due, so every further check raises it again at once
        throw ScriptError::interrupt(errc::Timeout, automation::Error::standardText(errc::Timeout));
    }
    steps_ += static_cast<uint64_t>(kTickInterval - budget_);
    budget_ = kTickInterval;
    bool over = stepLimit_ && steps_ >= stepLimit_;
    if (!over && (hasDeadline_ || hooks.running)) {
        // Time in modal waits (the user reading a message box) is not the script's.
        auto now = std::chrono::steady_clock::now();
        auto ran = now - runStart_ - (clock::pausedUntil(now) - pausedAtStart_);
        if (hooks.running)
            over = !hooks.running(std::chrono::duration_cast<std::chrono::milliseconds>(ran));
        if (!over && hasDeadline_ && ran - granted_ >= std::chrono::milliseconds(timeoutMs_)) {
            // The host may ask whether to go on; going on grants another time-out from now.
            over = !(hooks.timedOut && hooks.timedOut());
            if (!over) {
                auto after = std::chrono::steady_clock::now();
                granted_ = after - runStart_ - (clock::pausedUntil(after) - pausedAtStart_);
            }
        }
    }
    if (over) {
        interrupted_ = true;
        budget_ = 0;
        throw ScriptError::interrupt(errc::Timeout, automation::Error::standardText(errc::Timeout));
    }
}

Variant* EngineCore::entryBase() const {
    if (!currentFrame_) return stack_;
    return currentFrame_->base + currentFrame_->proto->nslots + currentFrame_->proto->maxStack;
}

Variant EngineCore::runFrame(const Proto& proto, ScriptInstance* me, Frame* outer) {
    Variant* base = entryBase();
    if (base + proto.nslots + proto.maxStack > stackEnd_) fail(serr::OutOfStackSpace);
    for (int i = 0; i < proto.nslots; ++i) new (&base[i]) Variant();
    Frame f;
    f.proto = &proto;
    f.base = base;
    f.me = me;
    f.outer = outer;
    Variant result;
    {
        struct Restore {
            Frame*& cur;
            Frame* saved;
            ~Restore() { cur = saved; }
        } restore{currentFrame_, currentFrame_};
        struct Slots {
            Variant* b;
            int n;
            ~Slots() {
                for (int i = 0; i < n; ++i) destroy(b + i);
            }
        } slotGuard{base, proto.nslots};
        currentFrame_ = &f;
        automation::runWorkBeforeScripts();
        execute(f);
        if (proto.resultSlot >= 0) result.swap(base[proto.resultSlot]);
    }
    return result;
}

void EngineCore::load(CompiledChunk& chunk) {
    for (auto& [cell, cls] : chunk.classes) {
        if (cell->cls) retiredClasses_.push_back(cell->cls);
        if (cell->proc) retired_.push_back(cell->proc);
        cell->kind = CellKind::Class;
        cell->cls = cls;
        cell->proc.reset();
        cell->value.clear();
    }
    for (auto& [cell, proc] : chunk.procedures) {
        if (cell->proc) retired_.push_back(cell->proc);
        cell->kind = CellKind::Procedure;
        cell->proc = proc;
        cell->value.clear();
    }
    for (GlobalCell* cell : chunk.variables) {
        if (cell->kind != CellKind::Variable) {
            if (cell->proc) retired_.push_back(cell->proc);
            cell->proc.reset();
            cell->kind = CellKind::Variable;
            cell->value.clear();
        }
    }
    for (auto& [cell, value] : chunk.constants) {
        cell->kind = CellKind::Constant;
        cell->value = value;
    }
    definitionsChanged();
}

// ---- Host operations --------------------------------------------------------------------

void EngineCore::addObject(const QString& name, ObjectRef object, bool addMembers) {
    if (name.isEmpty() || !object) throw automation::Error(errc::InvalidProcedureCall);
    GlobalCell* c = globals_.cell(globals_.intern(name), name);
    if (c->kind != CellKind::None)
        throw automation::Error(errc::DuplicateKey,
                                QStringLiteral("The name '%1' is already in use").arg(name));
    c->kind = CellKind::Object;
    c->value = Variant(object);
    if (addMembers) {
        memberSources_.push_back(std::move(object));
        ++memberGeneration_;
    }
    definitionsChanged();
}

void EngineCore::addCode(QStringView text) {
    EntryGuard entry(*this);
    ast::Chunk tree = parseProgram(text);
    CompiledChunk chunk = compileProgram(tree, globals_);
    load(chunk);
    std::shared_ptr<Proto> main = chunk.main;
    runFrame(*main, nullptr, nullptr);
}

void EngineCore::executeGlobal(QStringView text) {
    addCode(text);
}

Variant EngineCore::evaluate(QStringView expression) {
    EntryGuard entry(*this);
    ast::ExprPtr tree = parseExpression(expression);
    std::shared_ptr<Proto> proto = compileExpression(*tree, globals_);
    return runFrame(*proto, nullptr, nullptr);
}

GlobalCell* EngineCore::procedure(QStringView name) {
    if (runCacheGeneration_ != definitionGeneration_) {
        runCache_.clear();
        runCacheGeneration_ = definitionGeneration_;
    }
    QString key = name.toString();
    auto it = runCache_.constFind(key);
    if (it != runCache_.constEnd()) return it.value();
    int id = globals_.find(name);
    GlobalCell* c = id < 0 ? nullptr : globals_.findCell(id);
    if (c && c->kind != CellKind::Procedure) c = nullptr;
    // The cache is bounded by the names hosts ask for; a host asking for ever new names
    // (which none does) only costs memory until the next definition.
    if (runCache_.size() > 4096) runCache_.clear();
    runCache_.insert(key, c);
    return c;
}

Variant EngineCore::run(QStringView name, Args args) {
    GlobalCell* c = procedure(name);
    if (!c) fail(errc::TypeMismatch, name.toString());
    return call(*c, args);
}

Variant EngineCore::call(GlobalCell& procedure, Args args) {
    return callFromHost(*procedure.proc, nullptr, args);
}

Variant EngineCore::callFromHost(const Proto& proc, ScriptInstance* me, Args args) {
    EntryGuard entry(*this);
    Variant* base = entryBase();
    int argc = static_cast<int>(args.size());
    if (base + argc + 1 > stackEnd_) fail(serr::OutOfStackSpace);
    for (int i = 0; i < argc; ++i) construct(base + i, args[i]);
    callProc(proc, me, base, argc, nullptr, nullptr, &args);
    return take(base);
}

Variant EngineCore::invokeInstance(ScriptInstance& inst, int member, CallKind kind, Args args) {
    EntryGuard entry(*this);
    ObjectRef keep = inst.weak_from_this().lock();
    Variant* base = entryBase();
    int argc = static_cast<int>(args.size());
    if (base + argc + 1 > stackEnd_) fail(serr::OutOfStackSpace);
    for (int i = 0; i < argc; ++i) construct(base + i, args[i]);
    invokeScript(nullptr, inst, member, kind, nullptr, base, argc, &args);
    return take(base);
}

void EngineCore::terminate(const std::shared_ptr<ScriptInstance>& twin) {
    if (shutDown_ || !twin->cls().terminate) return;
    std::shared_ptr<Proto> keep = twin->cls().terminate;
    callFromHost(*keep, twin.get(), {});
}

// An error in a text that Eval or Execute runs is reported at the statement that ran it:
// the text has no lines of the script's own.
template <class F>
auto EngineCore::atCaller(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (ScriptError& e) {
        e.setPosition(0, 0);
        throw;
    }
}

Variant EngineCore::evalIn(Frame* caller, QStringView expression) {
    return atCaller([&] {
        EntryGuard entry(*this);
        ast::ExprPtr tree = parseExpression(expression);
        OuterScope outer{caller ? caller->proto : nullptr};
        std::shared_ptr<Proto> proto = compileExpression(*tree, globals_, &outer);
        bool local = caller && caller->proto->kind != ProtoKind::Main;
        return runFrame(*proto, caller ? caller->me : nullptr, local ? caller : nullptr);
    });
}

void EngineCore::executeIn(Frame* caller, QStringView statements) {
    atCaller([&] {
        EntryGuard entry(*this);
        ast::Chunk tree = parseProgram(statements);
        OuterScope outer{caller ? caller->proto : nullptr};
        CompiledChunk chunk = compileProgram(tree, globals_, &outer);
        load(chunk);
        std::shared_ptr<Proto> main = chunk.main;
        bool local = caller && caller->proto->kind != ProtoKind::Main;
        runFrame(*main, caller && local ? caller->me : nullptr, local ? caller : nullptr);
    });
}

void EngineCore::executeGlobalFrom(QStringView statements) {
    atCaller([&] { addCode(statements); });
}

automation::ObjectRef EngineCore::procedureRef(QStringView name) {
    GlobalCell* c = procedure(name);
    if (!c) fail(errc::InvalidProcedureCall, name.toString());
    return std::make_shared<ProcedureRef>(c->proc, weak_from_this());
}

void EngineCore::reset() {
    scriptLocale_ = nullptr;  // a SetLocale lasts for the script it ran in
    // The script's own variables go first, while procedures and added objects are still
    // there for the Class_Terminate they run; a Class_Terminate may assign variables again,
    // hence the second round.
    for (int round = 0; round < 2; ++round) {
        std::vector<Variant> released;
        for (GlobalCell& c : globals_.cells()) {
            if (c.kind == CellKind::Object) continue;
            released.push_back(std::move(c.value));
            c.value.clear();
        }
    }
    std::vector<Variant> objects;
    for (GlobalCell& c : globals_.cells()) {
        objects.push_back(std::move(c.value));
        c.value.clear();
    }
    memberSources_.clear();
    objects.clear();
    for (GlobalCell& c : globals_.cells()) {
        if (c.proc) retired_.push_back(c.proc);
        if (c.cls) retiredClasses_.push_back(c.cls);
        c.value.clear();
        c.kind = CellKind::None;
        c.proc.reset();
        c.cls.reset();
        c.memberGeneration = 0;
    }
    ++memberGeneration_;
    definitionsChanged();
    err_->clear();
}

void EngineCore::shutdown() {
    if (shutDown_) return;
    reset();
    shutDown_ = true;
}

// ---- CallContext ------------------------------------------------------------------------

Variant CallContext::eval(QStringView expression) {
    return core_.evalIn(frame_, expression);
}
void CallContext::execute(QStringView statements) {
    core_.executeIn(frame_, statements);
}
void CallContext::executeGlobal(QStringView statements) {
    core_.executeGlobalFrom(statements);
}
ObjectRef CallContext::procedureRef(QStringView name) {
    return core_.procedureRef(name);
}
ObjectRef CallContext::createObject(QStringView progId) {
    return core_.runtime().create(progId);
}
ErrObject& CallContext::err() {
    return core_.err();
}

int CallContext::messageBox(const QString& prompt, int buttons, const QString& title) {
    ModalWait wait;
    if (core_.hooks.messageBox) return core_.hooks.messageBox(prompt, buttons, title);
    std::fprintf(stderr, "%s\n", prompt.toLocal8Bit().constData());
    return 1;
}

std::optional<QString> CallContext::inputBox(const QString& prompt, const QString& title,
                                             const QString& defaultText) {
    ModalWait wait;
    if (core_.hooks.inputBox) return core_.hooks.inputBox(prompt, title, defaultText);
    std::fprintf(stderr, "%s\n", prompt.toLocal8Bit().constData());
    return defaultText;
}

double CallContext::secondsSinceMidnight() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace script
