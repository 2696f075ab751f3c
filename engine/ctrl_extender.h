// CtrlExtender: forwards every event of one live control to the script procedure named after
// the control and the event (btnSave_Click), with no arguments, swallowing every failure.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "automation/object.h"
#include "ui/extender.h"

namespace engine {

class CtrlExtender : public automation::Object, public ui::EventJudge {
public:
    CtrlExtender() = default;
    ~CtrlExtender() override;
    const automation::ClassInfo& classInfo() const override;

    // The platform's control extender; setting it connects its ObjectEvent to this object,
    // setting none disconnects.
    const automation::ObjectRef& ControlExtender() const { return mControlExtender; }
    void SetControlExtender(automation::ObjectRef extender);

    // The collection that built this object (a back link); null until the control is finished.
    automation::ObjectRef Parent() const { return mParent.lock(); }
    void SetParent(const automation::ObjectRef& parent);

    // The control's event has no procedure, as the collection's table of procedures says:
    // the extender then makes no event object for it.
    bool ignores(const QString& event) override;

private:
    void onObjectEvent(const automation::Variant& info);
    // Whether the control has a procedure for `event`, read from the table of the collection
    // that built this forwarder; nothing when that table does not decide it.
    std::optional<bool> tableHasProcedure(const QString& event);
    void ignoreIfDecidedByName(const automation::Variant& info, const automation::ObjectRef& host);

    automation::ObjectRef mControlExtender;
    // The same object when it is the platform's extender, which names the control directly.
    ui::Extender* mSite = nullptr;
    std::weak_ptr<automation::Object> mParent;
    int mListener = 0;
    // The events of this control that have no procedure in the script host, as its
    // definitions stood at that generation: most events of most controls have none, and
    // each is then decided by one lookup here instead of a name built and searched for.
    std::weak_ptr<automation::Object> mUnhandledHost;
    uint32_t mUnhandledGeneration = 0;
    QSet<QString> mUnhandled;
    // The events this control has a procedure for, from the collection's table as of the
    // read with that serial (0: not taken yet).
    uint64_t mProceduresSerial = 0;
    QStringList mProcedureEvents;
};

}  // namespace engine
