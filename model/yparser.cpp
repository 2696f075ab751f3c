// yParser's life and member table; the algorithms are in layout_loader.cpp, data_reader.cpp
// and data_writer.cpp.
#include "yparser.h"

#include "automation/conversions.h"
#include "object_args.h"
#include "ycollections.h"

namespace yflparser {

using automation::Variant;

// Connects callers that use member names to the parser's typed methods. Controls and Pages start
// as null pointers and can be replaced from outside, XML converts what it is given to text, and
// the two load methods pass their first argument on unconverted.
yParser::yParser() = default;
yParser::~yParser() = default;

const automation::ClassInfo& yParser::classInfo() const {
    using M = automation::Members<yParser>;
    using automation::Args;
    static const automation::ClassInfo info(
        QStringLiteral("yParser"),
        {
            detail::objectMember<yParser>(
                QStringLiteral("Controls"),
                [](yParser& s) { return detail::objectValue(s.Controls()); },
                [](yParser& s, const Variant& v) {
                    // SetControls marks the model as changed, so control names cached earlier are
                    // worked out again; SetPages does not.
                    s.SetControls(detail::objectArg<yControls>(v));
                }),
            detail::objectMember<yParser>(
                QStringLiteral("Pages"), [](yParser& s) { return detail::objectValue(s.Pages()); },
                [](yParser& s, const Variant& v) { s.SetPages(detail::objectArg<yPages>(v)); }),
            M::property(
                QStringLiteral("XML"), [](yParser& s) { return Variant(s.XML()); },
                [](yParser& s, const Variant& v) { s.SetXML(automation::toText(v)); }),
            M::method(QStringLiteral("LoadXML"),
                      [](yParser& s, Args a) {
                          // No beforeWriting callback is passed, so callers by name get no hook
                          // between the check of the document and the writes.
                          s.LoadXML(detail::arg(a, 0));
                          return Variant();
                      }),
            M::method(QStringLiteral("LoadLayout"),
                      [](yParser& s, Args a) {
                          s.LoadLayout(detail::arg(a, 0));
                          // An Empty variant stands for "no result".
                          return Variant();
                      }),
        });
    return info;
}

}  // namespace yflparser
