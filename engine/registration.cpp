// Registration of the libraries' classes with the class registry and the script runtime.
#include "registration.h"

#include "controls/frmcalender_object.h"
#include "controls/mcommon.h"
#include "controls/register_lcb.h"
#include "model/registry.h"
#include "script/runtime.h"
#include "services/ycommon.h"

namespace engine {

void registerLibraryClasses() {
    yflControls::mCommon::RegisterControls();
    yflControls::RegisterLabelComboButton();
    yflObjects::yCommon::RegisterControls();
    // The model hands over its identifiers and factories through this callback, so a class added
    // to its list becomes creatable by scripts without a change here.
    yflparser::registerClasses([](const QString& progId, yflparser::ClassFactory factory) {
        script::Runtime::standard().addCreatable(progId, std::move(factory));
    });
    // This class is not in the model's list and is added by hand; each creation makes a new
    // object.
    script::Runtime::standard().addCreatable(yflControls::frmCalenderObject::kProgId, [] {
        return std::make_shared<yflControls::frmCalenderObject>();
    });
}

}  // namespace engine
