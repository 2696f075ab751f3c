// The engine document's script host: a ScriptControl whose MsgBox and InputBox go through the
// desktop dialogs, and the hidden site that gives it its place among the document's children.
#pragma once

#include "automation/object.h"
#include "ui/user_control.h"

namespace engine {

// A new host: language "VBScript", time-out 10000 milliseconds.
automation::ObjectRef createScriptHost();

// The host as a child of the document, so that its name is taken like the other children's.
// It has no surface of its own to speak of and answers every member of the host.
class ScriptHostSite : public ui::UserControl {
public:
    explicit ScriptHostSite(automation::ObjectRef host) : host_(std::move(host)) {}
    const automation::ClassInfo& classInfo() const override { return host_->classInfo(); }
    int findMember(QStringView name) const override { return host_->findMember(name); }
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override {
        return host_->invoke(id, kind, args);
    }
    using Object::invoke;
    uint32_t byRefMask(int id) const override { return host_->byRefMask(id); }

private:
    automation::ObjectRef host_;
};

}  // namespace engine
