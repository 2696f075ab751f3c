// TextStream: opening a text file in its mode and format, reading by characters and lines,
// writing lines with CR LF, and the one-step replacement of the file on Close.
#include "text_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/text_codec.h"
#include "objects/files/safe_file.h"
#include "script/member_args.h"

namespace script {

using automation::Args;
using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

namespace {

const QByteArray kUtf16Bom("\xFF\xFE", 2);

QString decodeFile(const QByteArray& bytes, TextFormat format) {
    if (format == TextFormat::Unicode) {
        qsizetype start = bytes.startsWith(kUtf16Bom) ? 2 : 0;
        // A trailing odd byte is half a character and cannot be read as text.
        qsizetype units = (bytes.size() - start) / 2;
        QString text(units, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + start);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        return text;
    }
    // Reading never fails on its bytes: one that begins no character becomes the character
    // that stands for it, so any file (a picture too) can be read as text.
    return automation::cp932::decodeBytewise(bytes);
}

QByteArray encodeText(QStringView text, TextFormat format, const QString& path) {
    if (format == TextFormat::Unicode) {
        QByteArray out(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            char16_t c = text[i].unicode();
            out[2 * i] = char(c & 0xFF);
            out[2 * i + 1] = char(c >> 8);
        }
        return out;
    }
    try {
        return automation::cp932::encode(text);
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("%1 (writing '%2')").arg(e.description(), path));
    }
}

}  // namespace

TextFormat textFormatOf(int tristate) {
    switch (tristate) {
        case 0:
        case -2:
            return TextFormat::Ascii;
        case -1:
            return TextFormat::Unicode;
        default:
            throw Error(errc::InvalidProcedureCall);
    }
}

std::shared_ptr<TextStream> TextStream::open(const QString& path, IoMode mode, bool create,
                                             TextFormat format, bool mustNotExist) {
    std::shared_ptr<TextStream> s(new TextStream);
    s->path_ = path;
    s->mode_ = mode;
    s->format_ = format;
    QFileInfo info(path);
    if (info.isDir())
        throw fileError(errc::PermissionDenied, path, QStringLiteral("opening the file"),
                        QStringLiteral("it is a folder"));

    if (mode == IoMode::Reading) {
        s->text_ = decodeFile(readWholeFile(path), format);
        s->open_ = true;
        return s;
    }

    const QString folder = info.absolutePath();
    const bool exists = info.exists();
    if (exists && mustNotExist)
        throw fileError(errc::FileAlreadyExists, path, QStringLiteral("creating the file"),
                        QStringLiteral("the file exists"));
    if (!QFileInfo(folder).isDir())
        throw fileError(errc::PathNotFound, path, QStringLiteral("opening the file"),
                        QStringLiteral("the folder does not exist"));
    if (!exists && !create)
        throw fileError(errc::FileNotFound, path, QStringLiteral("opening the file"),
                        QStringLiteral("the file does not exist"));
    // Refusals that the final rename would meet are reported now, where the script opens.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw fileError(errno, path, QStringLiteral("opening the file for writing"));
    if (exists && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        throw fileError(errc::PermissionDenied, path, QStringLiteral("opening the file"),
                        QStringLiteral("this user may not write it"));

    const QByteArray bom = format == TextFormat::Unicode ? kUtf16Bom : QByteArray();
    if (mode == IoMode::Appending && exists) s->out_ = readWholeFile(path);
    if (s->out_.isEmpty()) s->out_ = bom;
    // A new file appears at once, as scripts expect of CreateTextFile; its text follows on
    // Close.
    if (!exists) {
        writeFileSafely(path, s->out_, WriteMode::CreateNew);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            s->created_ = {st.st_dev, st.st_ino};
    }
    s->open_ = true;
    return s;
}

TextStream::~TextStream() {
    if (!open_ || mode_ == IoMode::Reading) return;
    // A stream released without Close still saves its text. A release has no caller to tell of
    // a failure; the file then keeps its previous content.
    try {
        close();
    } catch (const Error&) {
    }
}

void TextStream::requireOpen() const {
    if (!open_)
        throw Error(
            errc::BadFileName,
            QStringLiteral("Bad file name or number: the stream of '%1' is closed").arg(path_));
}

void TextStream::requireReading() const {
    requireOpen();
    if (mode_ != IoMode::Reading) throw Error(errc::BadFileMode);
}

void TextStream::requireWriting() const {
    requireOpen();
    if (mode_ == IoMode::Reading) throw Error(errc::BadFileMode);
}

void TextStream::requireMore() const {
    if (pos_ >= text_.size()) throw Error(errc::InputPastEnd);
}

void TextStream::advance(QStringView consumed) {
    for (QChar c : consumed) {
        if (c == u'\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
}

QString TextStream::read(int count) {
    requireReading();
    if (count < 0) throw Error(errc::InvalidProcedureCall);
    if (count == 0) return {};
    requireMore();
    QString out = text_.mid(pos_, count);
    pos_ += out.size();
    advance(out);
    return out;
}

QString TextStream::readLine() {
    requireReading();
    requireMore();
    qsizetype nl = text_.indexOf(u'\n', pos_);
    qsizetype end = nl < 0 ? text_.size() : nl;
    qsizetype next = nl < 0 ? text_.size() : nl + 1;
    // CR LF ends a line as LF does; a CR on its own is part of the line.
    if (nl >= 0 && end > pos_ && text_[end - 1] == u'\r') --end;
    QString out = text_.mid(pos_, end - pos_);
    advance(QStringView(text_).mid(pos_, next - pos_));
    pos_ = next;
    return out;
}

QString TextStream::readAll() {
    requireReading();
    requireMore();
    QString out = text_.mid(pos_);
    pos_ = text_.size();
    advance(out);
    return out;
}

void TextStream::skip(int count) {
    requireReading();
    if (count < 0) throw Error(errc::InvalidProcedureCall);
    if (count == 0) return;
    requireMore();
    qsizetype n = std::min<qsizetype>(count, text_.size() - pos_);
    advance(QStringView(text_).mid(pos_, n));
    pos_ += n;
}

void TextStream::skipLine() {
    readLine();
}

bool TextStream::atEndOfStream() const {
    requireReading();
    return pos_ >= text_.size();
}

bool TextStream::atEndOfLine() const {
    requireReading();
    if (pos_ >= text_.size()) return true;
    if (text_[pos_] == u'\n') return true;
    return text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n';
}

void TextStream::write(const QString& text) {
    requireWriting();
    // Encoding first: a character that the file's code page cannot hold fails here, at the
    // statement that wrote it, and nothing of the text is added.
    out_ += encodeText(text, format_, path_);
    advance(text);
}

void TextStream::writeLine(const QString& text) {
    write(text + QStringLiteral("\r\n"));
}

void TextStream::writeBlankLines(int count) {
    requireWriting();
    if (count < 0) throw Error(errc::InvalidProcedureCall);
    write(QStringLiteral("\r\n").repeated(count));
}

void TextStream::close() {
    if (!open_) return;
    // The stream ends whether or not the file could be written: a failed Close reports the
    // error and the file keeps its previous content.
    open_ = false;
    text_.clear();
    if (mode_ != IoMode::Reading) {
        QByteArray bytes = std::move(out_);
        out_.clear();
        try {
            writeFileSafely(path_, bytes, WriteMode::Overwrite);
        } catch (const Error&) {
            // A file that this stream created, and that still is the one it created, holds
            // nothing the script wrote: it goes rather than stay behind empty.
            struct stat st {};
            const QByteArray name = QFile::encodeName(path_);
            if (created_ && ::stat(name.constData(), &st) == 0 && created_->first == st.st_dev &&
                created_->second == st.st_ino)
                ::unlink(name.constData());
            throw;
        }
    }
}

const automation::ClassInfo& TextStream::classInfo() const {
    using M = automation::Members<TextStream>;
    static const automation::ClassInfo info(
        QStringLiteral("TextStream"),
        {M::property(QStringLiteral("AtEndOfLine"),
                     [](TextStream& s) { return Variant(s.atEndOfLine()); }),
         M::property(QStringLiteral("AtEndOfStream"),
                     [](TextStream& s) { return Variant(s.atEndOfStream()); }),
         M::method(QStringLiteral("Close"),
                   [](TextStream& s, Args) {
                       s.close();
                       return Variant();
                   }),
         M::property(QStringLiteral("Column"),
                     [](TextStream& s) {
                         s.requireOpen();
                         return Variant(int32_t(s.column()));
                     }),
         M::property(QStringLiteral("Line"),
                     [](TextStream& s) {
                         s.requireOpen();
                         return Variant(int32_t(s.line()));
                     }),
         M::method(QStringLiteral("Read"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 1, 1);
                       return Variant(s.read(rt::longValue(a, 0)));
                   }),
         M::method(QStringLiteral("ReadAll"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 0, 0);
                       return Variant(s.readAll());
                   }),
         M::method(QStringLiteral("ReadLine"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 0, 0);
                       return Variant(s.readLine());
                   }),
         M::method(QStringLiteral("Skip"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 1, 1);
                       s.skip(rt::longValue(a, 0));
                       return Variant();
                   }),
         M::method(QStringLiteral("SkipLine"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 0, 0);
                       s.skipLine();
                       return Variant();
                   }),
         M::method(QStringLiteral("Write"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 1, 1);
                       s.write(rt::text(a, 0));
                       return Variant();
                   }),
         M::method(QStringLiteral("WriteBlankLines"),
                   [](TextStream& s, Args a) {
                       rt::checkArgs(a, 1, 1);
                       s.writeBlankLines(rt::longValue(a, 0));
                       return Variant();
                   }),
         M::method(QStringLiteral("WriteLine"), [](TextStream& s, Args a) {
             rt::checkArgs(a, 0, 1);
             s.writeLine(rt::text(a, 0, QString()));
             return Variant();
         })});
    return info;
}

}  // namespace script
