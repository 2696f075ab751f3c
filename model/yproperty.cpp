// yProperty's member table: Name, Parent, Value (the default member).
#include "yproperty.h"

#include "automation/conversions.h"
#include "object_args.h"
#include "ycontrol.h"

namespace yflparser {

using automation::Variant;

// Publishes a property by member name through one table shared by all properties. Setting Value
// goes through SetValue, which marks the model as changed, so a control whose name depends on this
// property does not keep using a stale cached one.
const automation::ClassInfo& yProperty::classInfo() const {
    using M = automation::Members<yProperty>;
    static const automation::ClassInfo info(
        QStringLiteral("yProperty"),
        {
            M::property(
                QStringLiteral("Name"), [](yProperty& s) { return Variant(s.Name()); },
                [](yProperty& s, const Variant& v) { s.SetName(automation::toText(v)); }),
            detail::objectMember<yProperty>(
                QStringLiteral("Parent"),
                [](yProperty& s) { return detail::objectValue(s.Parent()); },
                [](yProperty& s, const Variant& v) {
                    // SetParent keeps only a weak pointer, so linking a property to its control
                    // does not extend the control's life.
                    s.SetParent(detail::objectArg<yControl>(v));
                }),
            M::property(
                QStringLiteral("Value"), [](yProperty& s) { return s.Value(); },
                [](yProperty& s, const Variant& v) { s.SetValue(v); }, true),
        });
    return info;
}

}  // namespace yflparser
