// The data document writer (XML get): the department and up to ten employee rows read from
// the live controls under fixed keys, one element per line, CR LF between lines.
#include "automation/conversions.h"
#include "automation/error.h"
#include "xml/xml_text.h"
#include "ycollections.h"
#include "yfunction.h"
#include "yparser.h"

namespace yflparser {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

namespace {

constexpr int kRows = 10;
const QString kCrLf = QStringLiteral("\r\n");

Variant liveValue(const yControl& control) {
    return control.entity().get(u"Value");
}

bool isBlank(const Variant& v) {
    return automation::toText(NullToDefault(v)).isEmpty();
}

}  // namespace

QString yParser::XML() const {
    // The reads of each field's Value happen in a fixed order that scripts see as DecodeValue
    // events: the emptiness test, the attribute, then the two reads inside XMLText.
    auto controls = mvarControls;
    if (!controls) throw Error(errc::MissingObject);
    const QString deptKey = QStringLiteral("deptno_1");
    auto dept = controls->itemByKey(deptKey);
    if (isBlank(liveValue(*dept))) return QString();

    // Every value goes through the one rule for text in XML: a value that XML cannot carry
    // fails the whole document, naming the field, so that no saved file is unreadable.
    QString out = QStringLiteral("<DEPT deptno=\"") +
                  xml::escape(automation::toText(liveValue(*dept)), deptKey, true) +
                  QStringLiteral("\">") + kCrLf;
    out += dept->xmlElement(deptKey) + kCrLf;
    const QString dnameKey = QStringLiteral("dname_1");
    out += controls->itemByKey(dnameKey)->xmlElement(dnameKey) + kCrLf;
    for (int k = 1; k <= kRows; ++k) {
        QString suffix = u'_' + QString::number(k);
        const QString empKey = QStringLiteral("empno") + suffix;
        auto emp = controls->itemByKey(empKey);
        if (isBlank(liveValue(*emp))) continue;
        out += QStringLiteral("<EMP empno=\"") +
               xml::escape(automation::toText(liveValue(*emp)), empKey, true) +
               QStringLiteral("\">") + kCrLf;
        out += emp->xmlElement(empKey) + kCrLf;
        for (const char16_t* field : {u"ename", u"job", u"mgr", u"hiredate"}) {
            const QString key = QString::fromUtf16(field) + suffix;
            out += controls->itemByKey(key)->xmlElement(key) + kCrLf;
        }
        out += QStringLiteral("</EMP>") + kCrLf;
    }
    out += QStringLiteral("</DEPT>");
    return out;
}

}  // namespace yflparser
