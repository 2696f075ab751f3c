// yScript's member table: Name, Parent, Text.
#include "yscript.h"

#include "automation/conversions.h"
#include "object_args.h"
#include "ycontrol.h"

namespace yflparser {

using automation::Variant;

// Publishes a script text by member name through one table shared by all scripts. Name and Text
// are converted to text when set, so a number is stored as its text form and a Null raises an
// error.
const automation::ClassInfo& yScript::classInfo() const {
    using M = automation::Members<yScript>;
    // Built on the first call; later calls return the same object, so the reference stays valid
    // between calls.
    static const automation::ClassInfo info(
        QStringLiteral("yScript"),
        {
            M::property(
                QStringLiteral("Name"), [](yScript& s) { return Variant(s.Name()); },
                [](yScript& s, const Variant& v) { s.SetName(automation::toText(v)); }),
            detail::objectMember<yScript>(
                QStringLiteral("Parent"),
                [](yScript& s) { return detail::objectValue(s.Parent()); },
                [](yScript& s, const Variant& v) { s.SetParent(detail::objectArg<yControl>(v)); }),
            M::property(
                QStringLiteral("Text"), [](yScript& s) { return Variant(s.Text()); },
                [](yScript& s, const Variant& v) { s.SetText(automation::toText(v)); }),
        });
    return info;
}

}  // namespace yflparser
