// Objects that the script host makes: instances of script classes, procedure references
// (GetRef) and the iteration state of For Each. Instances are automation::Objects, so hosts
// and other objects reach their public members by name like any other object's.
#pragma once

#include <memory>
#include <vector>

#include "automation/object.h"
#include "bytecode.h"

namespace script {

class EngineCore;

class ScriptInstance final : public automation::Object {
public:
    ScriptInstance(std::shared_ptr<ScriptClass> cls, std::weak_ptr<EngineCore> core);
    // Runs Class_Terminate when the class has one and its engine is still running.
    ~ScriptInstance() override;

    const automation::ClassInfo& classInfo() const override { return cls_->info(); }
    QString typeName() const override { return cls_->name(); }
    int findMember(QStringView name) const override;
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override;
    uint32_t byRefMask(int id) const override;

    ScriptClass& cls() const { return *cls_; }
    const std::shared_ptr<ScriptClass>& classRef() const { return cls_; }
    EngineCore* core() const;  // null once the engine has shut down
    bool belongsTo(const EngineCore* core) const;

    std::vector<automation::Variant> fields;
    bool terminated = false;  // Class_Terminate ran (or must not run)

private:
    std::shared_ptr<ScriptClass> cls_;
    std::weak_ptr<EngineCore> core_;
    uint64_t coreSerial_;
};

// GetRef("name"): an object whose default method calls the procedure.
class ProcedureRef final : public automation::Object {
public:
    ProcedureRef(std::shared_ptr<Proto> proc, std::weak_ptr<EngineCore> core)
        : proc_(std::move(proc)), core_(std::move(core)) {}

    const automation::ClassInfo& classInfo() const override;
    int findMember(QStringView name) const override { return name.isEmpty() ? 0 : -1; }
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override;
    uint32_t byRefMask(int) const override { return proc_->byRefMask; }

private:
    std::shared_ptr<Proto> proc_;
    std::weak_ptr<EngineCore> core_;
};

// The state of one For Each loop, kept in a hidden local of the procedure.
class Iteration final : public automation::Object {
public:
    explicit Iteration(automation::ArrayRef array) : array_(std::move(array)) {}
    explicit Iteration(std::unique_ptr<automation::Enumerator> e) : enumerator_(std::move(e)) {}

    const automation::ClassInfo& classInfo() const override;
    bool next(automation::Variant& out);
    bool overCollection() const { return enumerator_ != nullptr; }

private:
    automation::ArrayRef array_;  // a snapshot: the loop walks the elements it started with
    size_t index_ = 0;
    std::unique_ptr<automation::Enumerator> enumerator_;
};

}  // namespace script
