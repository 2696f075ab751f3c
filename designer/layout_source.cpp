// Reading a layout document's bytes into control, attribute and property positions, and the
// edits that patch those bytes. The reader follows the layout loader's rules (the first
// element named exactly "area"; its "extras" and "yfl:control" children compared in lower
// case), so that what the designer edits is what the screen loads.
#include "layout_source.h"

#include <algorithm>
#include <cmath>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/text_codec.h"
#include "objects/files/safe_file.h"
#include "xml/dom.h"
#include "xml/xml_text.h"

namespace designer {

using automation::Error;
namespace errc = automation::errc;

namespace {

// The one error for a document that the designer refuses to work on. parse, setPage and the insert
// functions throw it, and replace catches it as an Error to undo an edit.
Error badDocument(const QString& why) {
    return Error(errc::InvalidProcedureCall,
                 QStringLiteral("The layout cannot be edited: %1").arg(why));
}

// One pass from left to right. After a known reference the loop jumps to its semicolon, so the
// output is not read again: "&amp;lt;" yields "&" at i = 0, jumps to i = 4 and copies "lt;",
// giving "&lt;" and not "<".
QString resolveReferences(const QString& raw) {
    if (!raw.contains(u'&')) return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const qsizetype semi = raw[i] == u'&' ? raw.indexOf(u';', i) : -1;
        if (semi < 0) {
            out += raw[i];
            continue;
        }
        const QStringView ref = QStringView(raw).mid(i + 1, semi - i - 1);
        bool ok = true;
        if (ref == u"lt")
            out += u'<';
        else if (ref == u"gt")
            out += u'>';
        else if (ref == u"amp")
            out += u'&';
        else if (ref == u"quot")
            out += u'"';
        else if (ref == u"apos")
            out += u'\'';
        else if (ref.startsWith(u"#x") || ref.startsWith(u"#X")) {
            const uint code = ref.mid(2).toUInt(&ok, 16);
            if (ok) out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else if (ref.startsWith(u'#')) {
            const uint code = ref.mid(1).toUInt(&ok, 10);
            if (ok) out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            ok = false;
        }
        // An unknown name or a number that does not parse keeps its "&" as a plain character, and
        // the rest of the reference is copied by the following rounds.
        if (!ok) {
            out += raw[i];
            continue;
        }
        i = semi;
    }
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One element as the reader met it.
struct Element {
    QByteArray qname;
    std::vector<SourceAttribute> attributes;
    // Byte offsets into bytes_. contentBegin and contentEnd stay -1 for an element written as a
    // self-closed tag, which is how the edits tell it from an open and close pair with nothing
    // between.
    qsizetype begin = 0, attributesEnd = 0, contentBegin = -1, contentEnd = -1, end = 0;
    // Indexes into the reader's element list and not pointers, because that list grows while
    // elements are still open.
    std::vector<int> children;
    QString text;
    int cdataSections = 0;
    bool otherText = false;  // text outside CDATA that is not white space
};

}  // namespace

// The value of the first attribute, whatever that attribute is called; empty when the element has
// none.
QString SourceChild::scriptName() const {
    return attributes.empty() ? QString() : attributes.front().value;
}

// The pointer goes into this control's own list, so it is good only until the next edit, when
// parse builds the controls anew.
const SourceAttribute* SourceControl::attribute(QStringView name) const {
    // The last of that name: the loader compares names in lower case and the last one wins.
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) return &*it;
    return nullptr;
}

QString SourceControl::attributeValue(QStringView name) const {
    const SourceAttribute* a = attribute(name);
    return a ? a->value : QString();
}

// A missing attribute and one that is not a number both give 0.0; use attribute() where the
// difference matters.
double SourceControl::number(QStringView name) const {
    bool ok = false;
    const double v = attributeValue(name).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Here the first match wins, unlike attribute(), where the last does. Script children are passed
// over, so a property lookup cannot return one.
const SourceChild* SourceControl::property(QStringView localName) const {
    for (const SourceChild& c : children)
        if (!c.script && c.localName.compare(localName, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString SourceControl::propertyText(QStringView localName) const {
    const SourceChild* c = property(localName);
    return c ? c->text : QString();
}

std::vector<const SourceChild*> SourceControl::scripts() const {
    std::vector<const SourceChild*> out;
    for (const SourceChild& c : children)
        if (c.script) out.push_back(&c);
    return out;
}

// Throws an Error when parse refuses the bytes, so a caller that gets a LayoutSource back has one
// that was read to its end.
LayoutSource LayoutSource::fromBytes(QByteArray bytes) {
    LayoutSource s;
    s.bytes_ = std::move(bytes);
    s.parse();
    return s;
}

LayoutSource LayoutSource::load(const QString& path) {
    return fromBytes(script::readWholeFile(path));
}

void LayoutSource::save(const QString& path) const {
    script::writeFileSafely(path, bytes_);
}

// An entry of the right name whose text is not a number is passed over and the search goes on; the
// fallback is returned when no entry of that name holds a number.
double LayoutSource::pageValue(QStringView name, double fallback) const {
    for (const SourcePage& p : pages_) {
        bool ok = false;
        const double v = p.text.trimmed().toDouble(&ok);
        if (p.name.compare(name, Qt::CaseInsensitive) == 0 && ok) return v;
    }
    return fallback;
}

int LayoutSource::lineOf(qsizetype position) const {
    return int(QByteArrayView(bytes_).first(std::min(position, bytes_.size())).count('\n')) + 1;
}

QString LayoutSource::decode(QByteArrayView raw) const {
    if (cp932_) return automation::cp932::decode(raw);
    if (encoding_ == u"iso-8859-1" || encoding_ == u"us-ascii") return QString::fromLatin1(raw);
    return QString::fromUtf8(raw);
}

// With allowReferences false, a character that does not fit throws instead. CDATA content needs
// this, since a reference inside a section would be read back as its literal letters.
QByteArray LayoutSource::encode(const QString& text, bool allowReferences) const {
    const bool utf8 = !cp932_ && encoding_ != u"iso-8859-1" && encoding_ != u"us-ascii";
    if (utf8) return text.toUtf8();
    auto fits = [&](QStringView piece) {
        if (cp932_) return automation::cp932::canEncode(piece);
        const char16_t limit = encoding_ == u"us-ascii" ? 0x7F : 0xFF;
        for (QChar c : piece)
            if (c.unicode() > limit) return false;
        return true;
    };
    auto plain = [&](QStringView piece) {
        return cp932_ ? automation::cp932::encode(piece) : piece.toLatin1();
    };
    if (fits(text)) return plain(text);
    // A character the document's encoding cannot hold is written as a character reference,
    // which the reader turns back into the same character.
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one piece, so a character beyond U+FFFF becomes a single
        // reference and not two halves, neither of which is a character in XML.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView piece = QStringView(text).mid(i, n);
        if (fits(piece)) {
            out += plain(piece);
        } else if (!allowReferences) {
            throw Error(errc::InvalidProcedureCall,
                        QStringLiteral("The character U+%1 cannot be written in %2 inside a "
                                       "script section")
                            .arg(piece.toUcs4().value(0), 4, 16, QChar(u'0'))
                            .arg(encoding_));
        } else {
            // For example U+20AC in an iso-8859-1 document is written as "&#x20AC;".
            out += "&#x" + QByteArray::number(piece.toUcs4().value(0), 16).toUpper() + ';';
        }
        i += n;
    }
    return out;
}

// quote is the mark the value stands between in the file, or 0 for element content. Passing the
// mark actually found there lets setAttribute leave the file's quoting style alone.
QByteArray LayoutSource::escaped(const QString& text, char quote) const {
    // The program's one rule for text in XML (CR and the characters XML cannot carry
    // included); a value kept between single quotes also needs its own quotation mark escaped.
    QString t = xml::escape(text, QStringLiteral("the layout's text"), quote != 0);
    // This comes after xml::escape, because the "&" it adds would otherwise be escaped in its
    // turn.
    if (quote == '\'') t.replace(u'\'', QStringLiteral("&apos;"));
    return encode(t);
}

// One CR LF anywhere is enough for inserted lines to end in CR LF.
QByteArray LayoutSource::newline() const {
    return bytes_.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
}

// The blanks between the start of the line and the position. When something else stands before
// them on that line the result is empty, so callers cannot take a gap between two elements for an
// indent.
QByteArray LayoutSource::indentBefore(qsizetype position) const {
    qsizetype i = position;
    while (i > 0 && (bytes_[i - 1] == ' ' || bytes_[i - 1] == '\t')) --i;
    if (i > 0 && bytes_[i - 1] != '\n') return {};
    return bytes_.mid(i, position - i);
}

// Rebuilds the controls, page settings and offsets from bytes_. The offsets are absolute, so a
// change of one byte can make those behind it stale; that is why replace runs this after an edit.
// References and pointers into controls_ or pages_ do not survive it.
void LayoutSource::parse() {
    controls_.clear();
    pages_.clear();
    areaContentBegin_ = areaContentEnd_ = lastAreaChildEnd_ = -1;
    areaEnd_ = 0;
    // The reader below compares single bytes, which cannot work on text with two bytes to a
    // letter.
    if (bytes_.startsWith("\xFE\xFF") || bytes_.startsWith("\xFF\xFE"))
        throw badDocument(QStringLiteral("documents in UTF-16 are not supported"));
    {
        // The full parser goes first, so the reader below may rely on a well-formed document: it
        // takes attribute values to be quoted and does not compare an end tag's name with its
        // start tag's. The block frees this second tree before the reading begins.
        xml::Document check;
        if (!check.loadBytes(bytes_)) throw badDocument(check.parseError());
    }
    // The byte order mark is stepped over but stays in bytes_, so offsets count it and save writes
    // it back.
    qsizetype p = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    encoding_ = QStringLiteral("utf-8");
    if (bytes_.mid(p, 5) == "<?xml") {
        const qsizetype close = bytes_.indexOf("?>", p);
        const QByteArray decl = bytes_.mid(p, close - p);
        const qsizetype at = decl.indexOf("encoding");
        if (at >= 0) {
            qsizetype q = decl.indexOf('=', at) + 1;
            while (q < decl.size() && isSpace(decl[q])) ++q;
            // The declaration may use either quotation mark, so the one found here is also the one
            // searched for as the end.
            const char quote = q < decl.size() ? decl[q] : '"';
            const qsizetype qe = decl.indexOf(quote, q + 1);
            encoding_ = QString::fromLatin1(decl.mid(q + 1, qe - q - 1)).toLower();
        }
    }
    cp932_ = encoding_ == u"shift_jis" || encoding_ == u"shift-jis" || encoding_ == u"sjis" ||
             encoding_ == u"x-sjis" || encoding_ == u"windows-31j" || encoding_ == u"cp932" ||
             encoding_ == u"ms_kanji";
    // Other spellings are folded into one name each, because decode, encode and the test below
    // compare with just those names.
    if (encoding_ == u"utf8") encoding_ = QStringLiteral("utf-8");
    if (encoding_ == u"latin1" || encoding_ == u"iso_8859-1")
        encoding_ = QStringLiteral("iso-8859-1");
    if (encoding_ == u"ascii") encoding_ = QStringLiteral("us-ascii");
    if (!cp932_ && encoding_ != u"utf-8" && encoding_ != u"iso-8859-1" && encoding_ != u"us-ascii")
        throw badDocument(QStringLiteral("the encoding \"%1\" is not supported").arg(encoding_));

    const qsizetype n = bytes_.size();
    const char* b = bytes_.constData();
    // A two-byte character of code page 932 may end in a byte that looks like "]", so the
    // searches step over whole characters.
    auto step = [&](qsizetype i) {
        const auto c = static_cast<unsigned char>(b[i]);
        // For example 0x83 0x5D is one character though 0x5D alone is "]". A lead byte at the very
        // end gives n + 1, so callers cap the result at n.
        return cp932_ && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? i + 2 : i + 1;
    };
    auto find = [&](qsizetype from, const char* needle) {
        const qsizetype len = qsizetype(qstrlen(needle));
        for (qsizetype i = from; i + len <= n; i = std::min(step(i), n))
            if (memcmp(b + i, needle, size_t(len)) == 0) return i;
        throw badDocument(QStringLiteral("\"%1\" is not closed").arg(QLatin1String(needle)));
    };

    std::vector<Element> elements;
    std::vector<int> open;
    // Each round takes one token at p and moves p behind it. The order of the tests matters: a
    // comment and a CDATA section also begin with "<!", so both must be tried before the
    // declaration branch. The open stack holds the indexes of the elements not yet closed,
    // innermost last.
    while (p < n) {
        if (b[p] != '<') {
            qsizetype e = p;
            while (e < n && b[e] != '<') e = std::min(step(e), n);
            if (!open.empty()) {
                Element& el = elements[size_t(open.back())];
                const QString raw = decode(QByteArrayView(b + p, e - p));
                el.text += resolveReferences(raw);
                // The raw text is tested and not the resolved one, so a blank written as "&#32;"
                // counts as text somebody put there.
                if (!raw.trimmed().isEmpty()) el.otherText = true;
            }
            p = e;
        } else if (bytes_.mid(p, 4) == "<!--") {
            p = find(p + 4, "-->") + 3;
        } else if (bytes_.mid(p, 9) == "<![CDATA[") {
            const qsizetype e = find(p + 9, "]]>");
            if (!open.empty()) {
                Element& el = elements[size_t(open.back())];
                // References are not resolved here, as a CDATA section holds its characters
                // literally. Sections and plain text are joined in document order, so code that
                // was split over two sections is one string again.
                el.text += decode(QByteArrayView(b + p + 9, e - p - 9));
                ++el.cdataSections;
            }
            p = e + 3;
        } else if (bytes_.mid(p, 2) == "<?") {
            p = find(p + 2, "?>") + 2;
        } else if (bytes_.mid(p, 2) == "<!") {
            // A ">" inside quotes or inside the square brackets of a DOCTYPE does not end it. The
            // loop therefore tracks the open quotation mark and the bracket depth, and stops at
            // the first ">" outside both.
            int depth = 0;
            char quote = 0;
            for (p += 2; p < n; ++p) {
                if (quote) {
                    if (b[p] == quote) quote = 0;
                } else if (b[p] == '"' || b[p] == '\'') {
                    quote = b[p];
                } else if (b[p] == '[') {
                    ++depth;
                } else if (b[p] == ']') {
                    --depth;
                } else if (b[p] == '>' && depth <= 0) {
                    break;
                }
            }
            ++p;
        } else if (bytes_.mid(p, 2) == "</") {
            const qsizetype e = bytes_.indexOf('>', p);
            if (open.empty() || e < 0) throw badDocument(QStringLiteral("an end tag has no start"));
            Element& el = elements[size_t(open.back())];
            // The content ends where the end tag starts, while end lies just behind its ">".
            // Replacing the first range keeps both tags; removing up to end takes the whole
            // element.
            el.contentEnd = p;
            el.end = e + 1;
            open.pop_back();
            p = e + 1;
        } else {
            Element el;
            el.begin = p;
            qsizetype q = p + 1;
            while (q < n && !isSpace(b[q]) && b[q] != '/' && b[q] != '>') ++q;
            el.qname = bytes_.mid(p + 1, q - p - 1);
            bool empty = false;
            for (;;) {
                const qsizetype afterLast = q;
                while (q < n && isSpace(b[q])) ++q;
                if (q >= n) throw badDocument(QStringLiteral("a start tag is not closed"));
                if (b[q] == '/' || b[q] == '>') {
                    // This is the place right after the last attribute, or after the name, before
                    // blanks that precede the closing mark. A new attribute inserted here joins
                    // the others instead of landing behind those blanks.
                    el.attributesEnd = afterLast;
                    empty = b[q] == '/';
                    q = bytes_.indexOf('>', q) + 1;
                    break;
                }
                const qsizetype nameBegin = q;
                while (q < n && b[q] != '=' && !isSpace(b[q])) ++q;
                SourceAttribute a;
                a.name = QString::fromUtf8(bytes_.mid(nameBegin, q - nameBegin));
                while (q < n && b[q] != '"' && b[q] != '\'') ++q;
                a.quote = b[q];
                // The range leaves out both quotation marks, so an edit of the value cannot
                // disturb them.
                a.valueBegin = q + 1;
                a.valueEnd = bytes_.indexOf(a.quote, q + 1);
                a.value = resolveReferences(
                    decode(QByteArrayView(b + a.valueBegin, a.valueEnd - a.valueBegin)));
                el.attributes.push_back(std::move(a));
                q = el.attributes.back().valueEnd + 1;
            }
            // The index is the place the element gets in the push_back below, so the parent can
            // note it first. Numbering follows the start tags, which the search for the area
            // depends on.
            const int index = int(elements.size());
            if (!open.empty()) elements[size_t(open.back())].children.push_back(index);
            if (empty) {
                el.end = q;
            } else {
                el.contentBegin = q;
                open.push_back(index);
            }
            elements.push_back(std::move(el));
            p = q;
        }
    }

    // The first element named exactly "area", in document order: elements were numbered as
    // their start tags were met.
    int area = -1;
    for (size_t i = 0; i < elements.size() && area < 0; ++i)
        if (elements[i].qname == "area") area = int(i);
    // A document without an area still loads, with no controls and no page settings; it is
    // insertionPoint that refuses it later.
    if (area < 0) return;
    const Element& a = elements[size_t(area)];
    areaContentBegin_ = a.contentBegin;
    areaContentEnd_ = a.contentEnd;
    areaEnd_ = a.end;
    bool prefixTaken = false;
    for (int ci : a.children) {
        const Element& c = elements[size_t(ci)];
        // Set for children of whatever name, so that insertionPoint can place a first control
        // after the last of them.
        lastAreaChildEnd_ = c.end;
        const QByteArray lower = c.qname.toLower();
        if (lower == "extras") {
            for (int pi : c.children) {
                const Element& pe = elements[size_t(pi)];
                SourcePage page;
                // A page setting is known by the value of its first attribute, not by its element
                // name.
                page.name = pe.attributes.empty() ? QString() : pe.attributes.front().value;
                page.text = pe.text;
                page.contentBegin = pe.contentBegin;
                page.contentEnd = pe.contentEnd;
                pages_.push_back(std::move(page));
            }
        } else if (lower == "yfl:control") {
            // The prefix is kept as the first control writes it, colon included, so new controls
            // and scripts match the file: "YFL:Control" gives "YFL:". controlPrefix_ is not
            // cleared by parse, so it outlives the removal of the last control.
            if (!prefixTaken) {
                controlPrefix_ = QString::fromUtf8(c.qname.left(c.qname.indexOf(':') + 1));
                prefixTaken = true;
            }
            SourceControl control;
            control.qualifiedName = QString::fromUtf8(c.qname);
            control.attributes = c.attributes;
            control.begin = c.begin;
            control.end = c.end;
            control.attributesEnd = c.attributesEnd;
            control.contentBegin = c.contentBegin;
            control.contentEnd = c.contentEnd;
            for (int ki : c.children) {
                const Element& k = elements[size_t(ki)];
                SourceChild child;
                child.qualifiedName = QString::fromUtf8(k.qname);
                // Without a colon indexOf gives -1, so mid(0) keeps the whole name; "yfl:script"
                // becomes "script".
                child.localName = child.qualifiedName.mid(child.qualifiedName.indexOf(u':') + 1);
                child.text = k.text;
                child.attributes = k.attributes;
                child.begin = k.begin;
                child.end = k.end;
                child.contentBegin = k.contentBegin;
                child.contentEnd = k.contentEnd;
                child.script = k.qname.toLower() == "yfl:script";
                // True for exactly one section with nothing but white space around it. Only then
                // can setProperty rewrite the content as one section without losing other text.
                child.cdata = k.cdataSections == 1 && !k.otherText;
                control.children.push_back(std::move(child));
            }
            controls_.push_back(std::move(control));
        }
    }
}

// The index counts from 0, but the message counts from 1. The reference is good until the next
// edit.
const SourceControl& LayoutSource::at(int control) const {
    if (control < 0 || control >= int(controls_.size()))
        throw Error(errc::SubscriptOutOfRange,
                    QStringLiteral("There is no control %1 in the layout").arg(control + 1));
    return controls_[size_t(control)];
}

// The edits of this class change bytes_ through here. The new text must be complete before the
// call, and the caller must not use its control, attribute or child afterwards, since parse has
// replaced them. On an Error the old bytes are parsed again before it is passed on, so offsets and
// bytes still agree.
void LayoutSource::replace(qsizetype begin, qsizetype end, const QByteArray& with) {
    QByteArray before = bytes_;
    bytes_.replace(begin, end - begin, with);
    try {
        parse();
    } catch (const Error&) {
        // An edit never leaves a document that cannot be read again.
        bytes_ = std::move(before);
        parse();
        throw;
    }
}

// At most two decimals, without trailing zeros: 12.5 goes through "12.50" to "12.5", and 10
// through "10.00" and "10." to "10". A value such as -0.001 rounds to minus zero, which the test
// below turns into 0.
QString LayoutSource::formatNumber(double value) {
    double r = std::round(value * 100.0) / 100.0;
    if (r == 0) r = 0;  // no "-0"
    QString t = QString::number(r, 'f', 2);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

void LayoutSource::setAttribute(int control, const QString& name, const QString& value) {
    const SourceControl& c = at(control);
    if (const SourceAttribute* a = c.attribute(name)) {
        // An unchanged value leaves the bytes as they are and saves a new parse.
        if (a->value == value) return;
        replace(a->valueBegin, a->valueEnd, escaped(value, a->quote));
        return;
    }
    replace(c.attributesEnd, c.attributesEnd,
            ' ' + encode(name) + "=\"" + escaped(value, '"') + '"');
}

void LayoutSource::setNumber(int control, const QString& name, double millimetres) {
    const QString text = formatNumber(millimetres);
    // The value as written stays when it means the same number ("10.0" for 10).
    const SourceControl& c = at(control);
    // Both numbers are compared after rounding, so "10.001" also stays for 10. ok keeps text that
    // is no number from passing as 0: "abc" converts to 0, yet is overwritten when 0 is set.
    if (const SourceAttribute* a = c.attribute(name)) {
        bool ok = false;
        if (formatNumber(a->value.trimmed().toDouble(&ok)) == text && ok) return;
    }
    setAttribute(control, name, text);
}

void LayoutSource::setProperty(int control, const QString& localName, const QString& text) {
    const SourceControl& c = at(control);
    if (const SourceChild* k = c.property(localName)) {
        if (k->text == text) return;
        if (k->contentBegin >= 0) {
            // A CDATA section stays one, unless the new text holds the mark that would end it
            // early; then the text is written escaped. Within a section a character that the
            // encoding lacks makes encode throw, before a byte has changed.
            const QByteArray content = k->cdata && !text.contains(QStringLiteral("]]>"))
                                           ? "<![CDATA[" + encode(text, false) + "]]>"
                                           : escaped(text, 0);
            replace(k->contentBegin, k->contentEnd, content);
        } else {
            // <caption/> becomes <caption>text</caption> with its attributes as written.
            QByteArray tag = bytes_.mid(k->begin, k->end - k->begin);
            // Drops the "/>" and then the blanks before it, so that ">" can follow the last
            // attribute directly.
            tag.chop(2);
            while (!tag.isEmpty() && isSpace(tag.back())) tag.chop(1);
            replace(k->begin, k->end,
                    tag + '>' + escaped(text, 0) + "</" + encode(k->qualifiedName) + '>');
        }
        return;
    }
    // A new property gets the bare local name, without the prefix that controls and scripts carry.
    const QByteArray element =
        '<' + encode(localName) + '>' + escaped(text, 0) + "</" + encode(localName) + '>';
    appendChild(c, element);
}

void LayoutSource::removeProperty(int control, const QString& localName) {
    const SourceControl& c = at(control);
    const SourceChild* k = c.property(localName);
    if (!k) return;
    // The element goes with the line it stands on, when it stands alone there.
    qsizetype begin = k->begin;
    const QByteArray indent = indentBefore(begin);
    if (begin - indent.size() > 0 && bytes_[begin - indent.size() - 1] == '\n') {
        // Takes the indent and the newline before it, then a CR if there is one. With the element
        // at 40 after CR LF and four blanks, begin goes to 35 and then to 34, so no empty line
        // remains.
        begin -= indent.size() + 1;
        if (begin > 0 && bytes_[begin - 1] == '\r') --begin;
    }
    replace(begin, k->end, {});
}

void LayoutSource::setScript(int control, const QString& scriptName, const QString& text) {
    const SourceControl& c = at(control);
    auto section = [&](const QString& t) {
        QString safe = t;
        // The mark that ends a section is cut in two: "a]]>b" is written as one section ending in
        // "]]" and a second starting with ">b". parse joins the two, so the script reads back
        // unchanged.
        safe.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
        return "<![CDATA[" + encode(safe, false) + "]]>";
    };
    for (const SourceChild* s : c.scripts()) {
        // Names are compared without regard to case, and the first script that matches is the one
        // edited; a later one of the same name stays as it is.
        if (s->scriptName().compare(scriptName, Qt::CaseInsensitive) != 0) continue;
        if (s->text == text) return;
        // Code written as plain text stays plain until it contains "<" or "&"; from then on it
        // goes into a section, where it needs no escaping.
        const bool asSection = s->cdata || text.contains(u'<') || text.contains(u'&');
        const QByteArray content = asSection ? section(text) : escaped(text, 0);
        if (s->contentBegin >= 0) {
            replace(s->contentBegin, s->contentEnd, content);
        } else {
            QByteArray tag = bytes_.mid(s->begin, s->end - s->begin);
            tag.chop(2);
            while (!tag.isEmpty() && isSpace(tag.back())) tag.chop(1);
            replace(s->begin, s->end, tag + '>' + content + "</" + encode(s->qualifiedName) + '>');
        }
        return;
    }
    // A new script element, after the control's other children, written as a CDATA section
    // like the sample's, so that "<" and "&" of the code stay readable in the file.
    const QByteArray qname = encode(controlPrefix_) + "script";
    const QByteArray element = '<' + qname + " name=\"" + escaped(scriptName, '"') + "\">" +
                               section(text) + "</" + qname + '>';
    appendChild(c, element);
}

// A new child element after the control's other children, on a line of its own at their
// indent; an empty element opens, and what a childless control holds (a comment) stays.
void LayoutSource::appendChild(const SourceControl& c, const QByteArray& element) {
    const QByteArray nl = newline();
    const QByteArray indent = indentBefore(c.begin);
    // The first child sets the indent for new ones; a control without children uses its own indent
    // plus two blanks.
    const QByteArray childIndent =
        c.children.empty() ? indent + "  " : indentBefore(c.children.front().begin);
    if (c.contentBegin < 0) {
        // The replaced range runs from the last attribute to the end of the tag, so the "/>" goes
        // away and a separate end tag takes its place.
        replace(
            c.attributesEnd, c.end,
            '>' + nl + childIndent + element + nl + indent + "</" + encode(c.qualifiedName) + '>');
    } else if (!c.children.empty()) {
        const qsizetype after = c.children.back().end;
        replace(after, after, nl + childIndent + element);
    } else if (c.contentBegin == c.contentEnd) {
        // Nothing stood between the two tags, so the end tag is also moved to a line of its own.
        replace(c.contentBegin, c.contentBegin, nl + childIndent + element + nl + indent);
    } else {
        replace(c.contentBegin, c.contentBegin, nl + childIndent + element);
    }
}

// Changes existing settings only: an unknown name throws NotFound, and one written as a
// self-closed tag is refused because it has no content range to replace.
void LayoutSource::setPage(const QString& name, const QString& text) {
    for (const SourcePage& p : pages_) {
        if (p.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (p.text == text) return;
        if (p.contentBegin < 0)
            throw badDocument(
                QStringLiteral("the page setting \"%1\" is an empty element").arg(name));
        replace(p.contentBegin, p.contentEnd, escaped(text, 0));
        return;
    }
    throw Error(errc::NotFound, QStringLiteral("The layout has no page setting \"%1\"").arg(name));
}

// The controls behind this one move down by one index, so a caller removing several should go from
// the highest index to the lowest.
void LayoutSource::removeControl(int control) {
    const SourceControl& c = at(control);
    qsizetype begin = c.begin;
    const QByteArray indent = indentBefore(begin);
    if (begin - indent.size() > 0 && bytes_[begin - indent.size() - 1] == '\n') {
        begin -= indent.size() + 1;
        if (begin > 0 && bytes_[begin - 1] == '\r') --begin;
    }
    replace(begin, c.end, {});
}

// A result of 0 or more is a place to insert after. A negative one stands for "before the control
// at this offset" and is undone by the same formula: begin 120 gives -121, and -1 - (-121) is 120
// again. A position outside the list, such as -1, means after the last control.
qsizetype LayoutSource::insertionPoint(int position, QByteArray* indent) const {
    if (!hasArea()) throw badDocument(QStringLiteral("it has no \"area\" element"));
    if (areaContentBegin_ < 0)
        throw badDocument(QStringLiteral("its \"area\" element is empty (<area/>)"));
    if (position >= 0 && position < int(controls_.size())) {
        *indent = indentBefore(controls_[size_t(position)].begin);
        return -1 - controls_[size_t(position)].begin;  // before: negative marks "before"
    }
    if (!controls_.empty()) {
        *indent = indentBefore(controls_.back().begin);
        return controls_.back().end;
    }
    if (lastAreaChildEnd_ >= 0) {
        // After the page settings (or whatever comes last in the area), at their indentation.
        qsizetype begin = lastAreaChildEnd_;
        while (begin > 0 && bytes_[begin - 1] != '\n') --begin;
        qsizetype i = begin;
        while (i < bytes_.size() && (bytes_[i] == ' ' || bytes_[i] == '\t')) ++i;
        *indent = bytes_.mid(begin, i - begin);
        return lastAreaChildEnd_;
    }
    *indent = indentBefore(areaContentEnd_) + "  ";
    // The area has no child elements, so the control goes right behind the start tag, two blanks
    // deeper than the end tag's line.
    return areaContentBegin_;
}

// Returns the new control's index: the given position when inserted before a control, otherwise
// the last one. Controls from that position on move up by one.
int LayoutSource::insertControl(int position, const ControlDraft& draft) {
    QByteArray indent;
    const qsizetype point = insertionPoint(position, &indent);
    const QByteArray nl = newline();
    const QByteArray qname = encode(controlPrefix_) + "control";
    QByteArray element = '<' + qname + " type=\"" + escaped(draft.type, '"') + "\" name=\"" +
                         escaped(draft.name, '"') + "\" top=\"" +
                         formatNumber(draft.top).toLatin1() + "\" left=\"" +
                         formatNumber(draft.left).toLatin1() + "\" height=\"" +
                         formatNumber(draft.height).toLatin1() + "\" width=\"" +
                         formatNumber(draft.width).toLatin1() + '"';
    if (draft.properties.empty()) {
        element += "/>";
    } else {
        element += '>';
        for (const auto& [name, value] : draft.properties)
            element += nl + indent + "  <" + encode(name) + '>' + escaped(value, 0) + "</" +
                       encode(name) + '>';
        element += nl + indent + "</" + qname + '>';
    }
    const int before = int(controls_.size());
    if (point < 0) {
        const qsizetype at = -1 - point;
        // The blanks already in front of the old control now serve the new one, so the old control
        // gets a newline and the same indent after it.
        replace(at, at, element + nl + indent);
        return position;
    }
    replace(point, point, nl + indent + element);
    if (int(controls_.size()) != before + 1)
        throw badDocument(QStringLiteral("the new control was not read back"));
    return int(controls_.size()) - 1;
}

// The element exactly as the file has it, tags included and references unresolved, so
// insertControlText can put it back without escaping it again.
QString LayoutSource::controlText(int control) const {
    const SourceControl& c = at(control);
    return decode(QByteArrayView(bytes_).sliced(c.begin, c.end - c.begin));
}

int LayoutSource::insertControlText(int position, const QString& elementText) {
    QByteArray indent;
    const qsizetype point = insertionPoint(position, &indent);
    const QByteArray element = encode(elementText);
    const QByteArray nl = newline();
    const int before = int(controls_.size());
    // Kept in addition to the copy in replace, which helps only when the result cannot be read.
    // Text that reads well but holds no control, or two, is caught by the count below: with 3
    // controls before, two pasted ones make 5 instead of 4, and the old bytes return.
    const QByteArray old = bytes_;
    int index;
    if (point < 0) {
        const qsizetype at = -1 - point;
        replace(at, at, element + nl + indent);
        index = position;
    } else {
        replace(point, point, nl + indent + element);
        index = int(controls_.size()) - 1;
    }
    if (int(controls_.size()) != before + 1) {
        bytes_ = old;
        parse();
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("The pasted text is not one layout control element"));
    }
    return index;
}

}  // namespace designer
