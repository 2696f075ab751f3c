// yPage: one page setting of a layout (pageheight, pagewidth, ...).
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"

namespace yflparser {

class yPage : public automation::Object {
public:
    static std::shared_ptr<yPage> create() { return std::make_shared<yPage>(); }
    const automation::ClassInfo& classInfo() const override;

    const QString& Name() const { return mvarName; }
    void SetName(QString v) { mvarName = std::move(v); }
    const automation::Variant& Value() const { return mvarValue; }
    void SetValue(automation::Variant v) { mvarValue = std::move(v); }

private:
    QString mvarName;
    automation::Variant mvarValue{QString()};  // a zero-length text until set, not Empty
};

}  // namespace yflparser
