// yControl: one control of the layout (kind, names, place, extra properties, script texts),
// and the bridge to its live control through Entity.
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"
#include "control_type.h"
#include "model_generation.h"

namespace yflparser {

class yProperties;
class yProperty;
class yScripts;

class yControl : public automation::Object {
public:
    yControl();
    ~yControl() override;
    static std::shared_ptr<yControl> create() { return std::make_shared<yControl>(); }
    const automation::ClassInfo& classInfo() const override;

    // Made when first asked for: most controls of a layout carry no script.
    const std::shared_ptr<yScripts>& Scripts() const;
    void SetScripts(std::shared_ptr<yScripts> v) {
        mvarScripts = std::move(v);
        scriptsGiven_ = true;
    }
    // Whether the control holds a script text, without making its collection.
    bool hasScripts() const;
    const std::shared_ptr<yProperties>& Properties() const { return mvarProperties; }
    void SetProperties(std::shared_ptr<yProperties> v) {
        mvarProperties = std::move(v);
        nameCache_.valid = false;
        detail::modelChanged();
    }
    const std::shared_ptr<yProperty>& Property() const { return mvarProperty; }
    void SetProperty(std::shared_ptr<yProperty> v) { mvarProperty = std::move(v); }
    ControlTypeName ControlType() const { return mvarControlType; }
    void SetControlType(int32_t v) {
        mvarControlType = ControlTypeName(v);
        detail::modelChanged();
    }
    const QString& ControlName() const { return mvarControlName; }
    void SetControlName(QString v) {
        mvarControlName = std::move(v);
        detail::modelChanged();
    }
    // The stored layout name with "_" and the occurrence property appended when the control
    // has properties; a control with properties but no occurrence fails (not found).
    QString Name() const;
    // Whether Name() would give the cached name, without reading anything that may run code.
    bool nameIsCached() const {
        return nameCache_.valid && nameCache_.generation == detail::modelGeneration();
    }
    void SetName(QString v) {
        mvarName = std::move(v);
        nameCache_.valid = false;
        detail::modelChanged();
    }
    double Height() const { return mvarHeight; }
    void SetHeight(double v) { mvarHeight = v; }
    double Left() const { return mvarLeft; }
    void SetLeft(double v) { mvarLeft = v; }
    double Top() const { return mvarTop; }
    void SetTop(double v) { mvarTop = v; }
    double Width() const { return mvarWidth; }
    void SetWidth(double v) { mvarWidth = v; }
    const automation::ObjectRef& Entity() const { return mvarEntity; }
    void SetEntity(automation::ObjectRef v) { mvarEntity = std::move(v); }

    // Read from the live control: a label's Caption, a text box's Value or Text; other kinds
    // give Empty or "" without touching Entity.
    automation::Variant Value() const;
    QString Text() const;
    // The control's element in a data document ("<ename>A &amp; B</ename>", "<ename/>"). A
    // value that XML cannot carry is an error that names the field (`fieldName`, else the
    // control's name) and the character.
    QString XMLText() const { return xmlElement(mvarControlName); }
    QString xmlElement(const QString& fieldName) const;

    // The live control; the missing-object error when Entity is not set.
    automation::Object& entity() const;

    // A hint for readers that go through many controls: starts loading the cached name's
    // characters and the live control, which a lookup by name and a write will need.
    void prefetch() const {
        __builtin_prefetch(nameCache_.name.constData());
        if (const auto* live = mvarEntity.get()) {
            __builtin_prefetch(live);
            __builtin_prefetch(reinterpret_cast<const char*>(live) + 64);
        }
    }

private:
    // What a lookup by name and a write of a value read comes first, so that it shares the
    // control's first cache lines.
    ControlTypeName mvarControlType = ect_Unknown;
    // The suffixed name as last computed, reused while nothing in the model has changed since
    // (setting the name or the properties is a change): the data reader asks every text box
    // for its name on every call, and checking touches nothing but the control.
    struct NameCache {
        bool valid = false;
        uint64_t generation = 0;
        QString name;
    };
    mutable NameCache nameCache_;
    automation::ObjectRef mvarEntity;

    mutable std::shared_ptr<yScripts> mvarScripts;
    // Set once Scripts has been made or given (Nothing included), so that a collection taken
    // away is not made again.
    mutable bool scriptsGiven_ = false;
    std::shared_ptr<yProperties> mvarProperties;
    std::shared_ptr<yProperty> mvarProperty;
    QString mvarControlName;
    QString mvarName;
    double mvarHeight = 0;
    double mvarLeft = 0;
    double mvarTop = 0;
    double mvarWidth = 0;
};

}  // namespace yflparser
