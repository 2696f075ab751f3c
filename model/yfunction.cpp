// yFunction: NullToDefault and XML escaping.
#include "yfunction.h"

namespace yflparser {

using automation::Variant;

Variant NullToDefault(const Variant& Value, const Variant& Default) {
    if (Value.isNull() || Value.isEmpty())
        return Default.isMissing() ? Variant(QString()) : Default;
    return Value;
}

QString escapeXml(const QString& text, bool attribute) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                if (attribute) {
                    out += u"&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace yflparser
