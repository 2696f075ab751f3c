// ADODB.Stream: a stream of bytes held in memory, read and written as text in a character set
// (Type 2) or as bytes (Type 1), loaded from and saved to files. The Shift-JIS names mean code
// page 932; "UTF-8" and "Unicode" streams begin with a byte-order mark.
#pragma once

#include <QByteArray>
#include <QString>

#include "automation/object.h"

namespace script {

class AdodbStream : public automation::Object {
public:
    enum StreamType { Binary = 1, Text = 2 };
    enum SaveOptions { CreateNotExist = 1, CreateOverWrite = 2 };
    enum LineSeparator { CrLf = -1, Lf = 10, Cr = 13 };
    enum ReadAmount { ReadAll = -1, ReadLine = -2 };

    const automation::ClassInfo& classInfo() const override;

    // State, Type, Charset, LineSeparator, Position and Size; errors are ADO's numbers
    // (3001 bad argument, 3704 closed, 3705 open, 3219 not in this mode).
    bool isOpen() const { return open_; }
    int type() const { return type_; }
    void setType(int type);
    QString charset() const { return charset_; }
    void setCharset(const QString& name);
    int lineSeparator() const { return lineSeparator_; }
    void setLineSeparator(int sep);
    qsizetype position() const;
    void setPosition(qsizetype pos);
    qsizetype size() const;
    bool eos() const;

    void open();
    void close();
    // Text streams.
    void writeText(const QString& text, bool addLineSeparator);
    QString readText(qsizetype count);  // a count, ReadAll or ReadLine
    void skipLine();
    // Binary streams.
    void write(QByteArrayView bytes);
    QByteArray read(qsizetype count);  // a count or ReadAll
    // Both.
    void setEOS();
    void saveToFile(const QString& path, int options);
    void loadFromFile(const QString& path);

private:
    enum class Codec { Utf16, Utf8, Cp932, Ascii, Latin1 };
    static Codec codecOf(const QString& name);  // 3001 for a character set it does not know
    void requireOpen() const;
    void requireType(int type) const;
    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;
    QByteArray bom() const;
    QString separatorText() const;
    void put(QByteArrayView bytes);

    bool open_ = false;
    int type_ = Text;
    QString charset_ = QStringLiteral("Unicode");
    Codec codec_ = Codec::Utf16;
    int lineSeparator_ = CrLf;
    int mode_ = 0;  // ConnectModeEnum, kept as set
    QByteArray data_;
    qsizetype pos_ = 0;
};

}  // namespace script
