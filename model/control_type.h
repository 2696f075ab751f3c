// ControlTypeName: the kind of a layout control, as the layout document's "type" names it.
#pragma once

#include <cstdint>

namespace yflparser {

enum ControlTypeName : int32_t {
    ect_Unknown = 0,
    ect_Label = 1,
    ect_TextBox = 2,
    ect_CommandButton = 3,
    ect_Line = 4,
};

}  // namespace yflparser
