// TextStream: a text file opened for reading, writing or appending by the FileSystemObject.
// "ASCII" files are code page 932, Unicode files UTF-16LE with a byte-order mark. Lines are
// written with CR LF; reading takes CR LF or LF as the end of a line. A stream being written
// collects its text and replaces the file in one step when it is closed (or released), so a
// failure never leaves half a file behind.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

#include "automation/object.h"

namespace script {

enum class IoMode { Reading = 1, Writing = 2, Appending = 8 };

// The Tristate format argument: TristateFalse (0) "ASCII", TristateTrue (-1) Unicode,
// TristateUseDefault (-2) the system's default, "ASCII".
enum class TextFormat { Ascii, Unicode };
// Error 5 for a value that is none of the three.
TextFormat textFormatOf(int tristate);

class TextStream : public automation::Object {
public:
    // Opens `path` (a file-system path): reading needs the file (53); writing replaces it on
    // Close; appending keeps what it holds. Without `create`, writing and appending also need
    // the file. With `mustNotExist`, an existing file is error 58 (CreateTextFile without
    // overwrite).
    static std::shared_ptr<TextStream> open(const QString& path, IoMode mode, bool create,
                                            TextFormat format, bool mustNotExist = false);
    ~TextStream() override;

    const automation::ClassInfo& classInfo() const override;

    // Reading.
    QString read(int count);
    QString readLine();
    QString readAll();
    void skip(int count);
    void skipLine();
    bool atEndOfStream() const;
    bool atEndOfLine() const;
    // Writing.
    void write(const QString& text);
    void writeLine(const QString& text);
    void writeBlankLines(int count);

    int line() const { return line_; }
    int column() const { return column_; }
    // Writes the collected text to the file (streams being written) and ends the stream;
    // closing a closed stream does nothing.
    void close();

private:
    TextStream() = default;
    void requireOpen() const;
    void requireReading() const;
    void requireWriting() const;
    void requireMore() const;  // error 62 at the end of the text
    void advance(QStringView consumed);

    QString path_;
    IoMode mode_ = IoMode::Reading;
    TextFormat format_ = TextFormat::Ascii;
    bool open_ = false;
    // The file this stream created on opening (device and inode), none when it was there.
    std::optional<std::pair<dev_t, ino_t>> created_;
    QString text_;  // reading: the whole decoded file
    qsizetype pos_ = 0;
    QByteArray out_;  // writing: the file's new bytes
    int line_ = 1;
    int column_ = 1;
};

}  // namespace script
