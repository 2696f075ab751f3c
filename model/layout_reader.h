// The layout document read one element at a time: a control element into a yControl, a page
// setting into a yPage. LoadLayout reads with these and stops at the first failure; the
// author's check reads with the same rules and goes on, told of each part that failed.
#pragma once

#include <functional>
#include <memory>

#include "automation/error.h"
#include "xml/dom.h"

namespace yflparser {

class yControl;
class yPage;

// Told of a part of a control element (an attribute or a child element) that cannot be read;
// reading goes on with the next part, and the part is left out of the control.
using LayoutReadFailure = std::function<void(const xml::Node& where, const automation::Error& e)>;

// The control of a "yfl:control" element. Without `onFailure` the first failure is thrown.
std::shared_ptr<yControl> readLayoutControl(const xml::Node& element,
                                            const LayoutReadFailure& onFailure = {});
// The page setting of one element inside "extras": named by its first attribute, the value a
// number. Throws what it cannot read.
std::shared_ptr<yPage> readLayoutPage(const xml::Node& entry);

}  // namespace yflparser
