// Registration of the label, combo box and command button classes with the host's class
// registry, so that documents create them by class identifier.
#pragma once

namespace yflControls {

// Makes "yflControls.yLabel", "yflControls.yComboBox" and "yflControls.yCommandButton"
// creatable. Safe to call more than once.
void RegisterLabelComboButton();

}  // namespace yflControls
