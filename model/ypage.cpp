// yPage's member table: Name, Value (the default member).
#include "ypage.h"

#include "automation/conversions.h"

namespace yflparser {

using automation::Variant;

// Publishes a page setting by member name through one table shared by all pages. Name is converted
// to text when set, so a Null is refused with an error, while Value is passed on without
// conversion.
const automation::ClassInfo& yPage::classInfo() const {
    using M = automation::Members<yPage>;
    static const automation::ClassInfo info(
        QStringLiteral("yPage"),
        {
            M::property(
                QStringLiteral("Name"), [](yPage& s) { return Variant(s.Name()); },
                [](yPage& s, const Variant& v) { s.SetName(automation::toText(v)); }),
            M::property(
                QStringLiteral("Value"), [](yPage& s) { return s.Value(); },
                [](yPage& s, const Variant& v) { s.SetValue(v); }, true),
        });
    return info;
}

}  // namespace yflparser
