// yProperty: one extra property of a layout control (caption, occurrence, fieldtype, ...).
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"
#include "model_generation.h"

namespace yflparser {

class yControl;

class yProperty : public automation::Object {
public:
    static std::shared_ptr<yProperty> create() { return std::make_shared<yProperty>(); }
    const automation::ClassInfo& classInfo() const override;

    const QString& Name() const { return mvarName; }
    void SetName(QString v) { mvarName = std::move(v); }
    // A back link: it does not keep the control alive, and reads as none once it is gone.
    std::shared_ptr<yControl> Parent() const { return mvarParent.lock(); }
    void SetParent(const std::shared_ptr<yControl>& v) { mvarParent = v; }
    const automation::Variant& Value() const { return mvarValue; }
    void SetValue(automation::Variant v) {
        mvarValue = std::move(v);
        detail::modelChanged();
    }

private:
    QString mvarName;
    std::weak_ptr<yControl> mvarParent;
    automation::Variant mvarValue;
};

}  // namespace yflparser
