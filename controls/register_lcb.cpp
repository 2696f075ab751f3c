// Registration of yLabel, yComboBox and yCommandButton.
#include "register_lcb.h"

#include "ui/class_registry.h"
#include "ycombobox.h"
#include "ycommandbutton.h"
#include "ylabel.h"

namespace yflControls {

// Registers one factory for each class under that class's own kClassId; each factory call makes a
// new control held by a shared_ptr. The field control is registered separately, by
// mCommon::RegisterControls.
void RegisterLabelComboButton() {
    ui::ClassRegistry::registerClass(yLabel::kClassId, [] { return std::make_shared<yLabel>(); });
    ui::ClassRegistry::registerClass(yComboBox::kClassId,
                                     [] { return std::make_shared<yComboBox>(); });
    ui::ClassRegistry::registerClass(yCommandButton::kClassId,
                                     [] { return std::make_shared<yCommandButton>(); });
}

}  // namespace yflControls
