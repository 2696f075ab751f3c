// The calendar pop-up as scripts make it, CreateObject("yflControls.frmCalender"): one window
// per object, with the form's interface (ShowCalendar, Value), so that a layout's script can
// offer a calendar, for example on a date field's double-click:
//
//   Set c = CreateObject("yflControls.frmCalender")
//   If Not IsEmpty(hiredate_1.Value) Then c.Value = hiredate_1.Value
//   c.ShowCalendar
//   v = c.Value
//   If Not IsEmpty(v) Then hiredate_1.Value = v
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"

namespace yflControls {

class frmCalender;

class frmCalenderObject : public automation::Object {
public:
    static inline const QString kProgId = QStringLiteral("yflControls.frmCalender");

    frmCalenderObject();
    ~frmCalenderObject() override;
    const automation::ClassInfo& classInfo() const override;

    frmCalender& form() { return *mForm; }

private:
    std::unique_ptr<frmCalender> mForm;
};

}  // namespace yflControls
