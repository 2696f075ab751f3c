// CtrlExtenders: builds the live control of each layout control on the drawing surface,
// registers it and its scripts with the script host, and keeps a CtrlExtender for every
// control that has events.
#pragma once

#include "automation/keyed_collection.h"
#include "automation/object.h"
#include "event_procedures.h"

namespace engine {

class CtrlExtender;

// Class identifiers of the live controls, by layout kind.
inline const QString kLabelClass = QStringLiteral("yflControls.yLabel");
inline const QString kFieldClass = QStringLiteral("yflControls.yField");
inline const QString kButtonClass = QStringLiteral("yflControls.yCommandButton");

// The live control's place, size, font and the properties the layout carries for its kind
// (steps 6-7 of building it), as the screen and the designer both show it. `type` is the
// layout kind (1 label, 2 text box, 3 command button).
void applyLayoutLook(automation::Object& control, automation::Object& pControl, int32_t type);
// A line's end points from the layout control's place and size.
void applyLineLook(automation::Object& line, automation::Object& pControl);

class CtrlExtenders : public automation::Object {
public:
    CtrlExtenders();
    ~CtrlExtenders() override;
    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override { return mItems.enumerate(); }

    const std::shared_ptr<CtrlExtender>& ActiveControl() const { return mvarActiveControl; }
    void SetActiveControl(std::shared_ptr<CtrlExtender> v) { mvarActiveControl = std::move(v); }
    int Count() const { return mItems.count(); }
    automation::Variant Item(const automation::Variant& vntIndexKey) const {
        return mItems.item(vntIndexKey);
    }
    const automation::ObjectRef& ScriptControl() const { return mScriptControl; }
    void SetScriptControl(automation::ObjectRef host);
    const automation::ObjectRef& SubForm() const { return mSubForm; }
    void SetSubForm(automation::ObjectRef v) { mSubForm = std::move(v); }
    const automation::ObjectRef& UserDoc() const { return mUserDoc; }
    void SetUserDoc(automation::ObjectRef v) { mUserDoc = std::move(v); }

    // Builds the live control for the layout control `pControl`; returns its CtrlExtender, or
    // none for a line. Catches nothing: what was done before a failure stays done.
    std::shared_ptr<CtrlExtender> Add(const automation::ObjectRef& pControl,
                                      const QString& sKey = {});
    void Init(automation::ObjectRef pUserDocument, automation::ObjectRef pSubForm,
              automation::ObjectRef pScriptControl);
    void Remove(const automation::Variant& vntIndexKey) { mItems.remove(vntIndexKey); }

    // The event procedures of the script host, for the forwarders this collection built.
    EventProcedures& eventProcedures() { return mEventProcedures; }

private:
    automation::ObjectRef createControl(const QString& classId, const QString& name);
    void registerWithHost(const automation::ObjectRef& control);
    void addLine(automation::Object& pControl);

    automation::KeyedCollection mItems;
    automation::ObjectRef mUserDoc;
    automation::ObjectRef mSubForm;
    automation::ObjectRef mScriptControl;
    std::shared_ptr<CtrlExtender> mvarActiveControl;
    EventProcedures mEventProcedures;
};

}  // namespace engine
