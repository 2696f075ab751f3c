// The data document writer (XML get): the department and up to ten employee rows read from
// the live controls under fixed keys, one element per line, CR LF between lines.
#include "automation/conversions.h"
#include "automation/error.h"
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
    auto dept = controls->itemByKey(QStringLiteral("deptno_1"));
    if (isBlank(liveValue(*dept))) return QString();

    QString out = QStringLiteral("<DEPT deptno=\"") +
                  escapeXml(automation::toText(liveValue(*dept)), true) + QStringLiteral("\">") +
                  kCrLf;
    out += dept->XMLText() + kCrLf;
    out += controls->itemByKey(QStringLiteral("dname_1"))->XMLText() + kCrLf;
    for (int k = 1; k <= kRows; ++k) {
        QString suffix = u'_' + QString::number(k);
        auto emp = controls->itemByKey(QStringLiteral("empno") + suffix);
        if (isBlank(liveValue(*emp))) continue;
        out += QStringLiteral("<EMP empno=\"") +
               escapeXml(automation::toText(liveValue(*emp)), true) + QStringLiteral("\">") + kCrLf;
        out += emp->XMLText() + kCrLf;
        for (const char16_t* field : {u"ename", u"job", u"mgr", u"hiredate"})
            out += controls->itemByKey(QString::fromUtf16(field) + suffix)->XMLText() + kCrLf;
        out += QStringLiteral("</EMP>") + kCrLf;
    }
    out += QStringLiteral("</DEPT>");
    return out;
}

}  // namespace yflparser
