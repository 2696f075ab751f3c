// Event forwarding from a live control to its script procedures.
#include "ctrl_extender.h"

#include <cstdio>

#include "automation/conversions.h"
#include "automation/error.h"
#include "ctrl_extenders.h"
#include "script/script_control.h"
#include "script_watch.h"
#include "ui/extender.h"

namespace engine {

using automation::Args;
using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;

CtrlExtender::~CtrlExtender() {
    SetControlExtender(nullptr);
}

const automation::ClassInfo& CtrlExtender::classInfo() const {
    using M = automation::Members<CtrlExtender>;
    auto getExt = [](CtrlExtender& c) { return Variant(c.mControlExtender); };
    auto setExt = [](CtrlExtender& c, const Variant& v) {
        c.SetControlExtender(v.isObject() ? v.objectValue() : throw automation::Error(424));
    };
    static const automation::ClassInfo info(
        QStringLiteral("CtrlExtender"),
        {M::objectProperty(QStringLiteral("mControlExtender"), getExt, setExt),
         M::objectProperty(QStringLiteral("ControlExtender"), getExt, setExt),
         M::objectProperty(
             QStringLiteral("Parent"), [](CtrlExtender& c) { return Variant(c.Parent()); },
             [](CtrlExtender& c, const Variant& v) {
                 c.SetParent(v.isObject() ? v.objectValue() : throw automation::Error(424));
             })});
    return info;
}

void CtrlExtender::SetParent(const ObjectRef& parent) {
    mParent = parent;
    // The parent gives the script host: the events ignored so far may have a procedure now.
    automation::eventRoutesChanged();
}

void CtrlExtender::SetControlExtender(ObjectRef extender) {
    if (mControlExtender && mListener) mControlExtender->disconnectEvents(mListener);
    mListener = 0;
    mUnhandled.clear();
    mProceduresSerial = 0;
    mControlExtender = std::move(extender);
    if (mSite) mSite->setEventJudge(0, {});
    mSite = dynamic_cast<ui::Extender*>(mControlExtender.get());
    if (!mControlExtender) return;
    // The listener holds this object weakly: the control must not keep its forwarder alive.
    std::weak_ptr<Object> self = weak_from_this();
    mListener = mControlExtender->connectEvents([self](const QString& event, Args args) {
        auto me = std::static_pointer_cast<CtrlExtender>(self.lock());
        // The extender names its event in these letters: the exact comparison settles it.
        const bool objectEvent =
            event == u"ObjectEvent" || event.compare(u"ObjectEvent", Qt::CaseInsensitive) == 0;
        if (!me || !objectEvent || args.empty()) return;
        me->onObjectEvent(args[0]);
    });
    if (auto me = self.lock(); me && mSite)
        mSite->setEventJudge(mListener, std::static_pointer_cast<CtrlExtender>(me));
}

std::optional<bool> CtrlExtender::tableHasProcedure(const QString& event) {
    if (!mSite || event.contains(u'_')) return std::nullopt;
    // Held until the event is decided: the table is the collection's.
    const ObjectRef parent = Parent();
    auto* extenders = dynamic_cast<CtrlExtenders*>(parent.get());
    if (!extenders) return std::nullopt;
    const ObjectRef host = extenders->ScriptControl();
    auto* control = dynamic_cast<script::ScriptControl*>(host.get());
    if (!control) return std::nullopt;
    EventProcedures& table = extenders->eventProcedures();
    const uint32_t generation = control->DefinitionGeneration();
    if (!table.current(*control, generation))
        table.read(*control, generation, control->engine().procedureNames());
    if (mProceduresSerial != table.serial()) {
        mProcedureEvents = table.eventsOf(mSite->name());
        mProceduresSerial = table.serial();
    }
    return !mProcedureEvents.isEmpty() && mProcedureEvents.contains(event, Qt::CaseInsensitive);
}

bool CtrlExtender::ignores(const QString& event) {
    const std::optional<bool> has = tableHasProcedure(event);
    return has && !*has;
}

// An event without a procedure is ignored for the control that raised it, so that it is not
// raised again until a route changes, when the decision rested on nothing but the event's
// name: it came from a live control's extender, through the collection that built this
// forwarder (whose script host is read directly, and whose changes are route changes).
void CtrlExtender::ignoreIfDecidedByName(const Variant& info, const ObjectRef& host) {
    auto parent = Parent();
    if (!parent || !dynamic_cast<CtrlExtenders*>(parent.get())) return;
    if (!dynamic_cast<ui::Extender*>(mControlExtender.get())) return;
    if (!info.isObject() || !dynamic_cast<ui::EventInfo*>(info.objectValue().get())) return;
    if (host != static_cast<CtrlExtenders*>(parent.get())->ScriptControl()) return;
    automation::ignoreEvent();
}

// A control goes on with its own parameter values whatever the script does: the procedure gets
// no arguments, and any failure on the way (no parent yet, no such procedure, a procedure that
// needs arguments or fails while it runs) ends the forwarding silently.
void CtrlExtender::onObjectEvent(const Variant& info) {
    // The extender's own event object and the collection that built this forwarder are read
    // directly; anything else that stands in their place is asked by member name.
    QString eventName;
    auto* known =
        info.isObject() ? dynamic_cast<ui::EventInfo*>(info.objectValue().get()) : nullptr;
    try {
        if (known)
            eventName = known->name();
        else
            eventName = automation::toText(automation::objectOf(info).get(u"Name"));
    } catch (...) {
        return;
    }
    if (eventName.isEmpty()) return;

    // The usual case: the platform's extender names the control, and the collection's table
    // says whether the host has the procedure, with no name built.
    const std::optional<bool> has = tableHasProcedure(eventName);
    if (has && !*has) {
        // Decided by the name alone, as ignoreIfDecidedByName would find: the extender's own
        // event, through the collection that built this forwarder, to its host.
        if (known) automation::ignoreEvent();
        return;
    }

    ObjectRef host;
    const ObjectRef parent = Parent();
    auto* extenders = dynamic_cast<CtrlExtenders*>(parent.get());
    try {
        if (extenders)
            host = extenders->ScriptControl();
        else if (parent)
            host = parent->get(u"ScriptControl").objectValue();
    } catch (...) {
    }
    auto* control = dynamic_cast<script::ScriptControl*>(host.get());
    // Otherwise the table has the procedure, and it runs below.
    if (!has && control) {
        const uint32_t generation = control->DefinitionGeneration();
        if (mUnhandledHost.lock() != host || mUnhandledGeneration != generation) {
            mUnhandled.clear();
            mUnhandledHost = host;
            mUnhandledGeneration = generation;
        }
        if (mUnhandled.contains(eventName)) {
            ignoreIfDecidedByName(info, host);
            return;
        }
    }
    QString procedure;
    try {
        procedure = automation::toText(mControlExtender->get(u"Name")) + u'_' + eventName;
    } catch (...) {
    }
    ScriptWatch::EventRun run;
    try {
        if (control) {
            // Asked again only once the host's definitions change.
            if (!control->RunIfDefined(procedure)) {
                mUnhandled.insert(eventName);
                ignoreIfDecidedByName(info, host);
            }
        } else if (host) {
            host->call(u"Run", {Variant(procedure)});
        }
    } catch (const automation::Error& e) {
        // Still swallowed, but the layout's author learns why the control did nothing.
        std::fprintf(stderr, "demo: %s: %s\n", qPrintable(procedure), e.what());
    } catch (...) {
    }
}

}  // namespace engine
