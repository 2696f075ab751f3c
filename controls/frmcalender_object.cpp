// The calendar pop-up's members for scripts.
#include "frmcalender_object.h"

#include <QCalendarWidget>
#include <QDialog>

#include "frmcalender.h"

namespace yflControls {

using automation::Variant;

frmCalenderObject::frmCalenderObject() : mForm(std::make_unique<frmCalender>()) {}
// Defaulted here and not in the header, which only forward-declares frmCalender: unique_ptr needs
// the complete type to delete the form.
frmCalenderObject::~frmCalenderObject() = default;

const automation::ClassInfo& frmCalenderObject::classInfo() const {
    using M = automation::Members<frmCalenderObject>;
    // Built on the first call and shared by every object, so the handlers capture nothing and take
    // the object as a parameter.
    static const automation::ClassInfo info(
        QStringLiteral("frmCalender"),
        {M::method(
             QStringLiteral("ShowCalendar"),
             [](frmCalenderObject& o, automation::Args) {
                 // Blocks the script until the window goes; the pick is not returned here but
                 // waits for a read of Value.
                 o.mForm->ShowCalendar();
                 return Variant();
             },
             0, uint8_t(automation::CallKind::Method)),
         M::property(
             QStringLiteral("Value"), [](frmCalenderObject& o) { return o.mForm->Value(); },
             [](frmCalenderObject& o, const Variant& v) { o.mForm->SetValue(v); }, true)});
    return info;
}

}  // namespace yflControls
