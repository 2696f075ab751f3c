// The configuration reader. The INI file is read whole and searched line by line: a section
// starts at "[name]", a key line is "key=value" split at the first equals sign, blank lines
// and lines starting with ";" or "#" are comments. Nothing limits the length of a line, so a
// long connection string arrives whole and is cut only to the caller's buffer.
#include "profile_reader.h"

#include <QFile>
#include <QStringDecoder>

#include "automation/error.h"
#include "automation/text_codec.h"

namespace yflObjects::profile {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && isBlank(s[from])) ++from;
    while (to > from && isBlank(s[to - 1])) --to;
    return s.mid(from, to - from);
}

// Settings written for the desktop's profile reader may quote a value; the quotes were never
// part of it.
QStringView unquoted(QStringView v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString decodeIniBytes(const QByteArray& bytes, bool* ok) {
    *ok = true;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        if (!utf16.hasError()) return text;
    }
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    // Not UTF-8: a file saved in the local code page of a Japanese desktop.
    try {
        return automation::cp932::decode(bytes);
    } catch (const automation::Error&) {
        *ok = false;
        return {};
    }
}

QString findValue(QStringView text, QStringView section, QStringView key) {
    bool inSection = false;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        QStringView line = trimmed(text.mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#') continue;
        if (line.front() == u'[') {
            qsizetype close = line.indexOf(u']');
            QStringView name = line.mid(1, close < 0 ? -1 : close - 1);
            inSection = sameName(trimmed(name), section);
            continue;
        }
        if (!inSection) continue;
        qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || !sameName(trimmed(line.left(eq)), key)) continue;
        return unquoted(trimmed(line.mid(eq + 1))).toString();
    }
    return {};
}

QString readString(const QString& path, const QString& section, const QString& key,
                   int bufferSize) {
    if (bufferSize <= 1) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    bool ok = false;
    const QString text = decodeIniBytes(file.readAll(), &ok);
    if (!ok) return {};
    QString value = findValue(text, section, key);
    if (value.size() > bufferSize - 1) {
        value.truncate(bufferSize - 1);
        // Half a character is no character.
        if (value.back().isHighSurrogate()) value.chop(1);
    }
    return value;
}

}  // namespace yflObjects::profile
