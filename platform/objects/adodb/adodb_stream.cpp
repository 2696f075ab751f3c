// ADODB.Stream: the byte buffer with its position, text in the stream's character set with
// the byte-order marks of "Unicode" and "UTF-8", byte arrays for binary streams, and files.
#include "adodb_stream.h"

#include <QStringDecoder>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/text_codec.h"
#include "objects/files/safe_file.h"
#include "script/member_args.h"

namespace script {

using automation::Args;
using automation::Error;
using automation::Variant;
using automation::VarType;

namespace {

// The stream's own failures carry the numbers scripts see from it.
constexpr int kBadArgument = 3001;
// Raised by requireType when a text call meets a binary stream or the reverse.
constexpr int kNotInThisContext = 3219;
constexpr int kClosed = 3704;
constexpr int kAlreadyOpen = 3705;

// Marked as never returning, so that codecOf can end in a call to it without a return value.
[[noreturn]] void badArgument(const QString& what) {
    throw Error(kBadArgument,
                QStringLiteral("Arguments are of the wrong type, out of range, or in conflict "
                               "with one another: %1")
                    .arg(what));
}

// Gives scripts a one-dimensional Byte array with lower bound 0, the shape that bytesOf takes back
// on Write.
Variant byteArray(const QByteArray& bytes) {
    auto arr = std::make_shared<automation::SafeArray>(
        std::vector<automation::SafeArray::Bound>{{0, int32_t(bytes.size())}}, VarType::Byte);
    // The cast to uint8_t matters because char may be signed: the byte 0xFF must arrive as 255,
    // not as -1.
    for (qsizetype i = 0; i < bytes.size(); ++i) (*arr)[size_t(i)] = Variant(uint8_t(bytes[i]));
    return Variant(automation::ArrayRef(arr));
}

// A byte array from a script: the bytes a binary Read gave, or any one-dimensional array of
// numbers 0..255.
QByteArray bytesOf(const Variant& v) {
    Variant value = v.isObject() ? automation::valueOf(v) : v;
    // The order of the tests counts: a null array pointer is caught before dimensions() would be
    // called through it.
    if (!value.isArray() || !value.arrayValue() || value.arrayValue()->dimensions() != 1)
        badArgument(QStringLiteral("a binary stream writes arrays of bytes"));
    const auto& data = value.arrayValue()->data();
    QByteArray out;
    out.reserve(qsizetype(data.size()));
    // Each element goes through toByte, so an array of Variants or Longs works as well as one of
    // Bytes.
    for (const Variant& e : data) out.append(char(automation::toByte(e)));
    return out;
}

}  // namespace

// Names are compared trimmed and in lower case, so " UTF-8 " finds the same codec as "utf-8".
AdodbStream::Codec AdodbStream::codecOf(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == u"unicode" || n == u"utf-16" || n == u"utf-16le") return Codec::Utf16;
    if (n == u"utf-8") return Codec::Utf8;
    // Every name of Shift-JIS means code page 932 here.
    if (n == u"shift_jis" || n == u"shift-jis" || n == u"windows-31j" || n == u"x-sjis" ||
        n == u"sjis" || n == u"cp932")
        return Codec::Cp932;
    if (n == u"us-ascii" || n == u"ascii") return Codec::Ascii;
    if (n == u"iso-8859-1" || n == u"latin1") return Codec::Latin1;
    badArgument(QStringLiteral("the character set \"%1\" is not known").arg(name));
}

void AdodbStream::requireOpen() const {
    if (!open_)
        throw Error(kClosed, QStringLiteral("Operation is not allowed when the stream is closed"));
}

// The open check comes first, so a closed stream reports 3704 whatever its type, and 3219 is left
// for an open stream of the wrong type.
void AdodbStream::requireType(int type) const {
    requireOpen();
    if (type_ != type)
        throw Error(kNotInThisContext,
                    type == Text
                        ? QStringLiteral("Operation is not allowed here: the stream is binary")
                        : QStringLiteral("Operation is not allowed here: the stream is text"));
}

// A closed stream takes a new type at once. On an open one only the reading of the bytes changes;
// data_ itself is not converted.
void AdodbStream::setType(int type) {
    if (type != Binary && type != Text) badArgument(QStringLiteral("Type is 1 or 2"));
    // Switching between text and bytes is allowed at the start of the stream, so that text
    // written can be read back as bytes and bytes loaded can be read as text.
    if (open_ && pos_ != 0) badArgument(QStringLiteral("Type can change only at position 0"));
    type_ = type;
}

void AdodbStream::setCharset(const QString& name) {
    // The name is looked up before any member changes, so an unknown one throws and leaves codec_
    // and charset_ matching each other.
    Codec c = codecOf(name);
    if (open_ && pos_ != 0) badArgument(QStringLiteral("Charset can change only at position 0"));
    codec_ = c;
    charset_ = name;
}

// Unlike Type and Charset this may change at any position, because readText and writeText ask for
// the separator anew on each call.
void AdodbStream::setLineSeparator(int sep) {
    if (sep != CrLf && sep != Lf && sep != Cr)
        badArgument(QStringLiteral("LineSeparator is -1, 10 or 13"));
    lineSeparator_ = sep;
}

// The position counts bytes, not characters: after "A" is written to a new Unicode stream it is 4,
// two bytes of mark and two of text.
qsizetype AdodbStream::position() const {
    requireOpen();
    return pos_;
}

void AdodbStream::setPosition(qsizetype pos) {
    requireOpen();
    // The end itself is a valid position, where the next write appends. Keeping pos_ within 0 to
    // data_.size() is what lets put and read subtract the two without going negative.
    if (pos < 0 || pos > data_.size())
        badArgument(QStringLiteral("Position %1 is outside the stream of %2 bytes")
                        .arg(pos)
                        .arg(data_.size()));
    pos_ = pos;
}

qsizetype AdodbStream::size() const {
    requireOpen();
    return data_.size();
}

bool AdodbStream::eos() const {
    requireOpen();
    return pos_ >= data_.size();
}

// Only the content and the position start afresh; type, character set and line separator stay as
// set before, so a script can choose them first.
void AdodbStream::open() {
    if (open_)
        throw Error(kAlreadyOpen,
                    QStringLiteral("Operation is not allowed when the stream is open"));
    open_ = true;
    data_.clear();
    pos_ = 0;
}

// The content is dropped here, so a stream has to be saved before it is closed. Closing twice
// throws 3704.
void AdodbStream::close() {
    requireOpen();
    open_ = false;
    data_.clear();
    pos_ = 0;
}

// Codecs without a mark give an empty array. Callers must test for that, because every byte array
// starts with an empty one.
QByteArray AdodbStream::bom() const {
    switch (codec_) {
        case Codec::Utf16:
            return QByteArray("\xFF\xFE", 2);
        case Codec::Utf8:
            return QByteArray("\xEF\xBB\xBF", 3);
        default:
            return {};
    }
}

QString AdodbStream::separatorText() const {
    switch (lineSeparator_) {
        case Lf:
            return QStringLiteral("\n");
        case Cr:
            return QStringLiteral("\r");
        // Only CrLf comes here, since setLineSeparator lets no other value through.
        default:
            return QStringLiteral("\r\n");
    }
}

QByteArray AdodbStream::encode(QStringView text) const {
    switch (codec_) {
        case Codec::Utf16: {
            // The buffer may start uninitialized because the loop fills both bytes of every unit.
            QByteArray out(text.size() * 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i) {
                // The low byte goes first, in line with the mark FF FE: U+3042 becomes 42 30. A
                // character outside the basic plane is two units and so takes four bytes.
                out[2 * i] = char(text[i].unicode() & 0xFF);
                out[2 * i + 1] = char(text[i].unicode() >> 8);
            }
            return out;
        }
        case Codec::Utf8:
            return text.toUtf8();
        case Codec::Cp932:
            return automation::cp932::encode(text);
        case Codec::Ascii:
        case Codec::Latin1: {
            // The first code point that no longer fits: U+00E9 is below 0x100 and becomes the byte
            // E9 in Latin1, but is refused in Ascii, whose limit is 0x80.
            const char16_t limit = codec_ == Codec::Ascii ? 0x80 : 0x100;
            QByteArray out;
            out.reserve(text.size());
            for (QChar c : text) {
                // A character that does not fit stops the write instead of being replaced, so no
                // text is changed without the script's knowledge.
                if (c.unicode() >= limit)
                    throw Error(automation::errc::InvalidProcedureCall,
                                QStringLiteral("The character U+%1 has no form in %2")
                                    .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                    .toUpper()
                                    .arg(charset_));
                out.append(char(c.unicode()));
            }
            return out;
        }
    }
    return {};
}

QString AdodbStream::decode(QByteArrayView bytes) const {
    switch (codec_) {
        case Codec::Utf16: {
            // A trailing odd byte is half a character and is not text.
            qsizetype units = bytes.size() / 2;
            QString out(units, Qt::Uninitialized);
            // Read as unsigned bytes, since a signed 0x80 or above would spread its sign bit into
            // the upper half of the unit when the two are joined.
            const auto* p = reinterpret_cast<const uchar*>(bytes.data());
            for (qsizetype i = 0; i < units; ++i)
                out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
            return out;
        }
        case Codec::Utf8: {
            // Stateless makes a sequence cut off at the end of the bytes count as an error; a
            // decoder with state would hold it back and wait for more.
            QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // The call only prepares the conversion, and assigning it to a QString carries it out.
            // hasError() therefore has to be asked after this line.
            QString out = d(bytes);
            if (d.hasError())
                throw Error(automation::errc::InvalidProcedureCall,
                            QStringLiteral("The stream's bytes are not UTF-8"));
            return out;
        }
        case Codec::Cp932:
            return automation::cp932::decode(bytes);
        case Codec::Ascii:
        case Codec::Latin1: {
            QString out;
            out.reserve(bytes.size());
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                uchar b = uchar(bytes[i]);
                // Latin1 gives every byte a character, so only Ascii has bytes to refuse here.
                if (codec_ == Codec::Ascii && b >= 0x80)
                    throw Error(automation::errc::InvalidProcedureCall,
                                QStringLiteral("The byte 0x%1 at offset %2 is not %3")
                                    .arg(b, 2, 16, QLatin1Char('0'))
                                    .arg(i)
                                    .arg(charset_));
                out.append(QChar(char16_t(b)));
            }
            return out;
        }
    }
    return {};
}

void AdodbStream::put(QByteArrayView bytes) {
    // Bytes overwrite what lies at the position and extend the stream past its end.
    qsizetype over = std::min(bytes.size(), data_.size() - pos_);
    // With 5 bytes held and the position at 3, putting 4 bytes replaces the last 2 and adds 2: the
    // size becomes 7 and so does the position.
    data_.replace(pos_, over, bytes.data(), bytes.size());
    pos_ += bytes.size();
}

void AdodbStream::writeText(const QString& text, bool addLineSeparator) {
    requireType(Text);
    // Encoding comes before any change to the buffer, so a character the codec refuses leaves
    // content and position untouched, without even a mark written.
    QByteArray bytes = encode(addLineSeparator ? text + separatorText() : text);
    // Text at the start of a stream follows its byte-order mark; an empty stream gets one.
    QByteArray mark = bom();
    if (pos_ == 0 && !mark.isEmpty()) {
        // A mark already there is stepped over, so that the text lands behind it and the stream
        // keeps a single mark.
        if (data_.startsWith(mark))
            pos_ = mark.size();
        else
            put(mark);
    }
    // Writing "A" with a separator to an empty Unicode stream puts 2 bytes of mark and then 3
    // units of text, 8 bytes in all.
    put(bytes);
}

QString AdodbStream::readText(qsizetype count) {
    requireType(Text);
    // ReadLine, -2, is the lowest of the special amounts, so everything below it is refused.
    if (count < ReadLine) badArgument(QStringLiteral("a count of characters, -1 or -2"));
    QByteArray mark = bom();
    // The mark is skipped and never handed to the script as a character. This moves the position
    // even when the count is 0.
    if (pos_ == 0 && !mark.isEmpty() && data_.startsWith(mark)) pos_ = mark.size();
    if (pos_ >= data_.size() || count == 0) return {};
    // Everything up to the end is decoded, even for a single line, because the separator and the
    // count apply to characters, whose width in bytes can vary.
    QString rest = decode(QByteArrayView(data_).sliced(pos_));
    if (count == ReadAll) {
        pos_ = data_.size();
        return rest;
    }
    QString taken;
    qsizetype consumed = 0;
    // The separator is consumed but not returned: "ab\r\ncd" gives "ab" and consumes 4 characters,
    // and the next call gives "cd". A last line without a separator is returned whole.
    if (count == ReadLine) {
        QString sep = separatorText();
        qsizetype at = rest.indexOf(sep);
        taken = at < 0 ? rest : rest.left(at);
        consumed = at < 0 ? rest.size() : at + sep.size();
    } else {
        // The count is in UTF-16 units, as QString counts them. Asking for more than is left gives
        // what there is.
        taken = rest.left(count);
        consumed = taken.size();
    }
    // The bytes the characters came from: every character set here writes a character back
    // as as many bytes as it was read from.
    pos_ = std::min(data_.size(), pos_ + encode(QStringView(rest).left(consumed)).size());
    return taken;
}

void AdodbStream::skipLine() {
    readText(ReadLine);
}

void AdodbStream::write(QByteArrayView bytes) {
    requireType(Binary);
    put(bytes);
}

QByteArray AdodbStream::read(qsizetype count) {
    requireType(Binary);
    if (count < ReadAll) badArgument(QStringLiteral("a count of bytes or -1"));
    // A count past the end is cut to what is left and is not an error; at the end this gives an
    // empty array.
    qsizetype n = count == ReadAll ? data_.size() - pos_ : std::min(count, data_.size() - pos_);
    QByteArray out = data_.mid(pos_, n);
    pos_ += n;
    return out;
}

void AdodbStream::setEOS() {
    requireOpen();
    // The position becomes the end of the stream. At position 0 this empties it, byte-order mark
    // included.
    data_.truncate(pos_);
}

void AdodbStream::saveToFile(const QString& path, int options) {
    requireOpen();
    if (options != CreateNotExist && options != CreateOverWrite)
        badArgument(QStringLiteral("SaveToFile takes 1 or 2"));
    // The whole stream is saved, wherever its position stands.
    writeFileSafely(nativePath(path), data_,
                    options == CreateNotExist ? WriteMode::CreateNew : WriteMode::Overwrite);
}

void AdodbStream::loadFromFile(const QString& path) {
    requireOpen();
    // The file replaces the whole content, while type and character set stay. Its byte-order mark
    // remains in data_, where readText skips it and a binary read returns it.
    data_ = readWholeFile(nativePath(path));
    pos_ = 0;
}

const automation::ClassInfo& AdodbStream::classInfo() const {
    using M = automation::Members<AdodbStream>;
    using S = AdodbStream;
    // Built on the first call and shared by all streams, so the functions in it take the stream as
    // an argument and hold none themselves.
    static const automation::ClassInfo info(
        QStringLiteral("Stream"),
        {M::method(QStringLiteral("Cancel"), [](S&, Args) { return Variant(); }),
         M::property(
             QStringLiteral("Charset"), [](S& s) { return Variant(s.charset()); },
             [](S& s, const Variant& v) { s.setCharset(automation::toText(v)); }),
         M::method(QStringLiteral("Close"),
                   [](S& s, Args) {
                       s.close();
                       return Variant();
                   }),
         // The characters (text) or bytes (binary) from the position go to another stream.
         M::method(QStringLiteral("CopyTo"),
                   [](S& s, Args a) {
                       rt::checkArgs(a, 1, 2);
                       // Casting the address gives null for an object of another class, where
                       // casting a reference would throw a C++ exception instead of the script's
                       // error.
                       auto* dest = dynamic_cast<S*>(&automation::objectOf(a[0]));
                       if (!dest) badArgument(QStringLiteral("CopyTo needs a stream"));
                       qsizetype n = rt::longValue(a, 1, ReadAll);
                       // The source's type decides, and the target's own check refuses a stream of
                       // the other type. Text is decoded and encoded again, so the two character
                       // sets may differ. Every negative count means the whole rest here, so -2
                       // does not read a line.
                       if (s.type() == Text)
                           dest->writeText(s.readText(n < 0 ? qsizetype(ReadAll) : n), false);
                       else
                           dest->write(s.read(n));
                       return Variant();
                   }),
         M::property(QStringLiteral("EOS"), [](S& s) { return Variant(s.eos()); }),
         M::method(QStringLiteral("Flush"),
                   [](S& s, Args) {
                       // The content lives in memory, so there is nothing to write out; only the
                       // closed state is reported.
                       s.requireOpen();
                       return Variant();
                   }),
         M::property(
             QStringLiteral("LineSeparator"),
             [](S& s) { return Variant(int32_t(s.lineSeparator())); },
             [](S& s, const Variant& v) { s.setLineSeparator(automation::toLong(v)); }),
         M::method(QStringLiteral("LoadFromFile"),
                   [](S& s, Args a) {
                       rt::checkArgs(a, 1, 1);
                       s.loadFromFile(rt::text(a, 0));
                       return Variant();
                   }),
         // The access mode is kept for scripts that set it; a stream in memory has no other
         // users to share with.
         M::property(
             QStringLiteral("Mode"), [](S& s) { return Variant(s.mode_); },
             [](S& s, const Variant& v) { s.mode_ = automation::toLong(v); }),
         M::method(QStringLiteral("Open"),
                   [](S& s, Args a) {
                       // An empty source text counts as none, so a script may pass "" as the first
                       // argument.
                       if (rt::given(a, 0) && !rt::text(a, 0).isEmpty())
                           badArgument(
                               QStringLiteral("a stream opens in memory, without a source"));
                       s.open();
                       return Variant();
                   }),
         M::property(
             QStringLiteral("Position"), [](S& s) { return Variant(int32_t(s.position())); },
             [](S& s, const Variant& v) { s.setPosition(automation::toLong(v)); }),
         M::method(QStringLiteral("Read"),
                   [](S& s, Args a) {
                       rt::checkArgs(a, 0, 1);
                       QByteArray bytes = s.read(rt::longValue(a, 0, ReadAll));
                       // Reading at the end gives Null, not an empty array.
                       return bytes.isEmpty() ? Variant::null() : byteArray(bytes);
                   }),
         M::method(QStringLiteral("ReadText"),
                   [](S& s, Args a) {
                       rt::checkArgs(a, 0, 1);
                       return Variant(s.readText(rt::longValue(a, 0, ReadAll)));
                   }),
         M::method(QStringLiteral("SaveToFile"),
                   [](S& s, Args a) {
                       rt::checkArgs(a, 1, 2);
                       // Without an option the file has to be new; replacing one takes an explicit
                       // 2.
                       s.saveToFile(rt::text(a, 0), rt::longValue(a, 1, CreateNotExist));
                       return Variant();
                   }),
         M::method(QStringLiteral("SetEOS"),
                   [](S& s, Args) {
                       s.setEOS();
                       return Variant();
                   }),
         M::property(QStringLiteral("Size"), [](S& s) { return Variant(int32_t(s.size())); }),
         M::method(QStringLiteral("SkipLine"),
                   [](S& s, Args) {
                       s.skipLine();
                       return Variant();
                   }),
         M::property(QStringLiteral("State"),
                     [](S& s) { return Variant(int32_t(s.isOpen() ? 1 : 0)); }),
         M::property(
             QStringLiteral("Type"), [](S& s) { return Variant(int32_t(s.type())); },
             [](S& s, const Variant& v) { s.setType(automation::toLong(v)); }),
         M::method(QStringLiteral("Write"),
                   [](S& s, Args a) {
                       rt::checkArgs(a, 1, 1);
                       // The argument is converted before write checks the stream, so a value that
                       // is not an array of bytes is reported first, even on a closed stream.
                       s.write(bytesOf(a[0]));
                       return Variant();
                   }),
         M::method(QStringLiteral("WriteText"), [](S& s, Args a) {
             rt::checkArgs(a, 1, 2);
             int32_t options = rt::longValue(a, 1, 0);
             // 1 adds the line separator after the text and 0, the default, does not.
             if (options != 0 && options != 1)
                 badArgument(QStringLiteral("WriteText takes 0 or 1"));
             s.writeText(rt::text(a, 0), options == 1);
             return Variant();
         })});
    return info;
}

}  // namespace script
