// The escaping of text written into XML and the check for characters XML cannot carry.
#include "xml_text.h"

#include "automation/error.h"

namespace xml {

namespace {

bool isUnwritableUnit(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

qsizetype findUnwritable(QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isUnwritableUnit(c)) return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c)) return i;
    }
    return -1;
}

namespace {

[[noreturn]] void refuse(QStringView text, qsizetype at, QStringView subject) {
    throw automation::Error(
        automation::errc::InvalidProcedureCall,
        QStringLiteral("The value of \"%1\" holds the character U+%2 (at position %3), which "
                       "an XML document cannot carry; nothing is written")
            .arg(subject, QString::number(text[at].unicode(), 16).toUpper().rightJustified(4, u'0'))
            .arg(at + 1));
}

}  // namespace

QString escape(QStringView text, QStringView subject, bool attribute) {
    QString out;
    const qsizetype n = text.size();
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Most characters need nothing: everything from "?" up to the surrogates.
        if (c > u'>' && c < 0xD800) {
            out += QChar(c);
            continue;
        }
        switch (c) {
            case u'&':
                out += u"&amp;";
                continue;
            case u'<':
                out += u"&lt;";
                continue;
            case u'>':
                out += u"&gt;";
                continue;
            case u'\r':
                out += u"&#13;";
                continue;
            case u'"':
                out += attribute ? QStringView(u"&quot;") : QStringView(u"\"");
                continue;
            case u'\t':
                out += attribute ? QStringView(u"&#9;") : QStringView(u"\t");
                continue;
            case u'\n':
                out += attribute ? QStringView(u"&#10;") : QStringView(u"\n");
                continue;
            default:
                break;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += QChar(c);
            out += text[++i];
            continue;
        }
        if (isUnwritableUnit(c) || QChar::isSurrogate(c)) refuse(text, i, subject);
        out += QChar(c);
    }
    return out;
}

}  // namespace xml
