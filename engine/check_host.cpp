// The layout check's script host: its runtime, its dialogs and the stand-in controls.
#include "check_host.h"

#include <QHash>
#include <vector>

#include "automation/conversions.h"
#include "automation/error.h"
#include "model/registry.h"
#include "objects/registry.h"
#include "script/runtime.h"
#include "script/script_control.h"

namespace engine {

using automation::Args;
using automation::CallKind;
using automation::Error;
using automation::Variant;

namespace {

// The classes a checked script may make: they hold values and nothing else. Everything else
// (files, streams, database connections, windows) is refused with kNotMadeByCheck.
bool madeByCheck(const QString& progId) {
    const QString id = progId.toLower();
    return id == u"scripting.dictionary" || id == u"vbscript.regexp" ||
           id.startsWith(u"yflparser.");
}

const script::Runtime& checkRuntime() {
    static script::Runtime* runtime = [] {
        auto* r = new script::Runtime;
        script::registerStandardRuntime(*r);
        yflparser::registerClasses([r](const QString& progId, yflparser::ClassFactory factory) {
            r->addCreatable(progId, std::move(factory));
        });
        r->addFunction(QStringLiteral("CreateObject"), 1, 2, [](script::CallContext& c, Args a) {
            const QString progId = automation::toText(a[0]);
            if (!madeByCheck(progId))
                throw Error(kNotMadeByCheck, QStringLiteral("CreateObject(\"%1\") is not made by "
                                                            "the check: it could write files or "
                                                            "open a window")
                                                 .arg(progId));
            return Variant(c.createObject(progId));
        });
        return r;
    }();
    return *runtime;
}

// The first button of the set a MsgBox asks for, as Enter would answer it.
int firstButton(int buttons) {
    switch (buttons & 7) {
        case 2:  // Abort, Retry, Ignore
            return 3;
        case 3:  // Yes, No, Cancel
        case 4:  // Yes, No
            return 6;
        case 5:  // Retry, Cancel
            return 4;
        default:
            return 1;
    }
}

class StandIn : public automation::Object {
public:
    explicit StandIn(QString className) : info_(std::move(className), {}) {}
    const automation::ClassInfo& classInfo() const override { return info_; }

    int findMember(QStringView name) const override {
        const QString key = name.isEmpty() ? QStringLiteral("value") : name.toString().toLower();
        auto it = ids_.constFind(key);
        if (it != ids_.constEnd()) return *it;
        ids_.insert(key, int(values_.size()));
        values_.emplace_back();
        return int(values_.size()) - 1;
    }
    Variant invoke(int id, CallKind kind, Args args) override {
        if (id < 0 || size_t(id) >= values_.size()) throw Error(automation::errc::NotSupported);
        if ((kind == CallKind::Let || kind == CallKind::Set) && !args.empty()) {
            values_[size_t(id)] = args.back();
            return {};
        }
        return kind == CallKind::Method ? Variant() : values_[size_t(id)];
    }
    using Object::invoke;

private:
    automation::ClassInfo info_;
    // Members come into being as scripts name them, so the table grows on lookups too.
    mutable QHash<QString, int> ids_;
    mutable std::vector<Variant> values_;
};

}  // namespace

std::unique_ptr<script::ScriptControl> createCheckHost() {
    auto host = std::make_unique<script::ScriptControl>(checkRuntime());
    // Long enough for any honest start-up code, short enough that a loop that never ends
    // does not hold the author up.
    host->SetTimeout(3000);
    script::HostHooks hooks;
    hooks.messageBox = [](const QString&, int buttons, const QString&) {
        return firstButton(buttons);
    };
    hooks.inputBox = [](const QString&, const QString&, const QString&) -> std::optional<QString> {
        return std::nullopt;
    };
    host->engine().setHooks(std::move(hooks));
    return host;
}

automation::ObjectRef createStandIn(const QString& className) {
    return std::make_shared<StandIn>(className);
}

}  // namespace engine
