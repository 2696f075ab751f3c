// The CP932 (Windows Shift-JIS) codec on glibc's iconv, with errors that name what failed.
//
// glibc's "CP932" table is the Windows one where it matters to this system: 0x5C and 0x7E are
// the ASCII backslash and tilde, 0x815F is U+FF3C, 0x8160 is U+FF5E (not the wave dash U+301C of
// plain Shift-JIS), 0x8161 is U+2225, 0x817C is U+FF0D, the NEC row 13 and the IBM extensions
// decode, and text is written back with the same preferences as Windows (an NEC-selected IBM
// character such as 0xED40 comes back as its IBM form 0xFA5C). So no fix-up is applied on top.
// Writing also accepts the JIS-table forms that input methods produce for the same marks (U+301C,
// U+2212, U+2016, U+2014, U+00A2, U+00A3, U+00AC, U+00A5, U+203E) and stores their CP932 code;
// they read back in the Windows form. Single bytes 0x80, 0xA0 and 0xFD to 0xFF, which Windows
// passes through as control or private characters, are not text and are refused.
#include "text_codec.h"

#include <errno.h>
#include <iconv.h>

#include <QStringDecoder>
#include <QSysInfo>
#include <algorithm>

#include "error.h"

namespace automation::cp932 {

namespace {

constexpr const char* kUtf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(errc::InvalidProcedureCall,
                        QStringLiteral("The Shift-JIS code page CP932 is not available"));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The descriptor back in its initial state (a failed call may leave it mid-sequence).
    iconv_t reset() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& encoder() {
    thread_local Converter c("CP932", kUtf16);
    return c;
}

Converter& decoder() {
    thread_local Converter c(kUtf16, "CP932");
    return c;
}

struct Outcome {
    QByteArray bytes;
    qsizetype failedAt = -1;  // position of the first unit that did not convert
    bool truncated = false;   // the input ended inside a sequence
};

// Runs `cd` over the whole input; the output grows when iconv asks for room.
Outcome run(iconv_t cd, const char* data, size_t size, qsizetype initialOut) {
    Outcome o;
    o.bytes.resize(std::max<qsizetype>(initialOut, 16));
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    size_t written = 0;
    while (inLeft > 0) {
        char* out = o.bytes.data() + written;
        size_t outLeft = size_t(o.bytes.size()) - written;
        size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        written = size_t(out - o.bytes.data());
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) {
            o.bytes.resize(o.bytes.size() * 2);
            continue;
        }
        o.failedAt = qsizetype(in - data);
        o.truncated = errno == EINVAL;
        break;
    }
    o.bytes.resize(qsizetype(written));
    return o;
}

Outcome tryEncode(QStringView text) {
    Outcome o = run(encoder().reset(), reinterpret_cast<const char*>(text.utf16()),
                    size_t(text.size()) * 2, text.size() * 2);
    if (o.failedAt >= 0) o.failedAt /= 2;  // bytes of UTF-16 to characters
    return o;
}

[[noreturn]] void unmappable(QStringView text, qsizetype at) {
    char32_t cp = text[at].unicode();
    bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    if (pair) cp = QChar::surrogateToUcs4(text[at], text[at + 1]);
    QString name = QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
    // Only a visible character is worth quoting; a lone surrogate, a space or a format mark is
    // named by its code alone.
    bool printable = (pair || !text[at].isSurrogate()) && QChar::isPrint(cp) && !QChar::isSpace(cp);
    QString shown =
        printable ? QStringLiteral(" (\"%1\")").arg(text.mid(at, pair ? 2 : 1)) : QString();
    throw Error(errc::InvalidProcedureCall,
                QStringLiteral("The character %1%2 at position %3 has no Shift-JIS form")
                    .arg(name, shown)
                    .arg(at + 1));
}

QString hexByte(uchar b) {
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

bool isLeadByte(uchar b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

QByteArray encode(QStringView text) {
    Outcome o = tryEncode(text);
    if (o.failedAt >= 0) unmappable(text, o.failedAt);
    return o.bytes;
}

QString decode(QByteArrayView bytes) {
    // Every CP932 character, one byte or two, is one UTF-16 unit.
    Outcome o = run(decoder().reset(), bytes.data(), size_t(bytes.size()), bytes.size() * 2);
    if (o.failedAt >= 0) {
        const qsizetype at = o.failedAt;
        const uchar first = uchar(bytes[at]);
        if (o.truncated)
            throw Error(errc::InvalidProcedureCall,
                        QStringLiteral("The Shift-JIS text ends inside a character: byte %1 at "
                                       "offset %2")
                            .arg(hexByte(first))
                            .arg(at));
        // A lead byte is named with the byte after it, since the pair is what has no character.
        QString shown = hexByte(first);
        if (isLeadByte(first) && at + 1 < bytes.size())
            shown += QLatin1Char(' ') + hexByte(uchar(bytes[at + 1]));
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("Invalid Shift-JIS bytes %1 at offset %2").arg(shown).arg(at));
    }
    return QString(reinterpret_cast<const QChar*>(o.bytes.constData()), o.bytes.size() / 2);
}

QChar characterOfByte(uchar b) {
    if (b == 0xA0) return QChar(char16_t(0xF8F0));
    if (b >= 0xFD) return QChar(char16_t(0xF8F1 + (b - 0xFD)));
    if (isLeadByte(b)) return QChar(char16_t(0xF700 + b));
    return QChar(char16_t(b));  // 0x80, and ASCII, stand for themselves
}

int byteOf(QChar c) {
    const char16_t u = c.unicode();
    if (u == 0x80) return 0x80;
    if (u >= 0xF8F0 && u <= 0xF8F3) return u == 0xF8F0 ? 0xA0 : 0xFD + (u - 0xF8F1);
    if (u > 0xF700 && u <= 0xF7FF && isLeadByte(uchar(u - 0xF700))) return u - 0xF700;
    return -1;
}

QString decodeBytewise(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    qsizetype from = 0;
    while (from < bytes.size()) {
        const QByteArrayView rest = bytes.sliced(from);
        Outcome o = run(decoder().reset(), rest.data(), size_t(rest.size()), rest.size() * 2);
        out += QStringView(reinterpret_cast<const QChar*>(o.bytes.constData()), o.bytes.size() / 2);
        if (o.failedAt < 0) break;
        // The byte that begins no character stands for itself; decoding goes on after it, so a
        // lead byte before a byte that is no trail keeps that byte.
        out += characterOfByte(uchar(rest[o.failedAt]));
        from += o.failedAt + 1;
    }
    return out;
}

int byteLength(QStringView text) {
    return int(encode(text).size());
}

bool canEncode(QStringView text) {
    return tryEncode(text).failedAt < 0;
}

}  // namespace automation::cp932

namespace automation {

QString decodeScriptText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                      : QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return cp932::decode(bytes);
}

}  // namespace automation
