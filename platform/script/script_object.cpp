// Script class instances, procedure references and For Each iteration.
#include "script_object.h"

#include "engine_core.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::Variant;

ScriptInstance::ScriptInstance(std::shared_ptr<ScriptClass> cls, std::weak_ptr<EngineCore> core)
    : cls_(std::move(cls)), core_(std::move(core)) {
    auto c = core_.lock();
    coreSerial_ = c ? c->serial() : 0;
}

namespace {
// Variables of instances being released while another instance is released: a long chain
// of objects (a linked list) is taken apart in a loop, not by nested destructors.
thread_local int releasing = 0;
thread_local std::vector<std::vector<Variant>> pendingFields;

void release(std::vector<Variant>&& fields) {
    if (releasing > 0) {
        pendingFields.push_back(std::move(fields));
        return;
    }
    ++releasing;
    std::vector<Variant> mine = std::move(fields);
    mine.clear();
    while (!pendingFields.empty()) {
        std::vector<Variant> next = std::move(pendingFields.back());
        pendingFields.pop_back();
        next.clear();
    }
    --releasing;
}
}  // namespace

ScriptInstance::~ScriptInstance() {
    auto core = terminated || !cls_->terminate ? nullptr : core_.lock();
    if (!core || core->isShutDown()) {
        release(std::move(fields));
        return;
    }
    // The instance is past saving, so Class_Terminate runs on a twin that takes over its
    // variables; Me in Class_Terminate is that twin.
    try {
        auto twin = std::make_shared<ScriptInstance>(cls_, core_);
        twin->fields = std::move(fields);
        twin->terminated = true;
        core->terminate(twin);
    } catch (...) {
        // A failing Class_Terminate has nobody to report to.
    }
}

EngineCore* ScriptInstance::core() const {
    auto c = core_.lock();
    return c && !c->isShutDown() ? c.get() : nullptr;
}

bool ScriptInstance::belongsTo(const EngineCore* core) const {
    // Asked by the engine that runs: it is alive, so comparing serials is enough.
    return core && core->serial() == coreSerial_;
}

int ScriptInstance::findMember(QStringView name) const {
    if (name.isEmpty()) return cls_->defaultMember;
    EngineCore* c = core();
    if (!c) return -1;
    int id = c->globals().find(name);
    int m = id < 0 ? -1 : cls_->find(id);
    return m >= 0 && cls_->members[m].isPublic ? m : -1;
}

Variant ScriptInstance::invoke(int id, CallKind kind, Args args) {
    EngineCore* c = core();
    if (!c)
        throw automation::Error(automation::errc::NotSupported,
                                QStringLiteral("The script engine of this object has shut down"));
    if (id < 0 || id >= static_cast<int>(cls_->members.size()))
        throw automation::Error(automation::errc::NotSupported);
    return c->invokeInstance(*this, id, kind, args);
}

uint32_t ScriptInstance::byRefMask(int id) const {
    if (id < 0 || id >= static_cast<int>(cls_->members.size())) return 0;
    const ClassMember& m = cls_->members[id];
    const Proto* p = m.method ? m.method.get() : m.get ? m.get.get() : m.let.get();
    return p ? p->byRefMask : 0;
}

const automation::ClassInfo& ProcedureRef::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("Object"), {});
    return info;
}

Variant ProcedureRef::invoke(int id, CallKind, Args args) {
    if (id != 0) throw automation::Error(automation::errc::NotSupported);
    auto core = core_.lock();
    if (!core || core->isShutDown()) throw automation::Error(automation::errc::NotSupported);
    return core->callFromHost(*proc_, nullptr, args);
}

const automation::ClassInfo& Iteration::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("Enumerator"), {});
    return info;
}

bool Iteration::next(Variant& out) {
    if (array_) {
        if (index_ >= array_->size()) return false;
        out = (*array_)[index_++];
        return true;
    }
    return enumerator_ && enumerator_->next(out);
}

}  // namespace script
