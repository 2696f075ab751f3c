// yScript: one script text of a layout control.
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"

namespace yflparser {

// Holds a named script text together with a link back to the control it belongs to; the setters
// store what they get and do not mark the model as changed.
class yControl;

class yScript : public automation::Object {
public:
    static std::shared_ptr<yScript> create() { return std::make_shared<yScript>(); }
    const automation::ClassInfo& classInfo() const override;

    const QString& Name() const { return mvarName; }
    void SetName(QString v) { mvarName = std::move(v); }
    // Gives a null pointer once the control is gone or when none was set.
    std::shared_ptr<yControl> Parent() const { return mvarParent.lock(); }  // a back link
    void SetParent(const std::shared_ptr<yControl>& v) { mvarParent = v; }
    const QString& Text() const { return mvarText; }
    void SetText(QString v) { mvarText = std::move(v); }

private:
    QString mvarName;
    // Weak because a control holds its scripts through shared pointers; a shared link back would
    // form a cycle that is never freed.
    std::weak_ptr<yControl> mvarParent;
    QString mvarText;
};

}  // namespace yflparser
