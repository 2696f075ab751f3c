// The configuration reader: the value of one key of one section of an INI file, as the
// desktop's profile reader gives it to a caller with a buffer of a fixed size.
#pragma once

#include <QString>

namespace yflObjects::profile {

// The value of `key` in `section` of the INI file at `path`, cut to `bufferSize` - 1 UTF-16
// units; "" when the file cannot be read, the section or the key is missing, or the value is
// empty. Sections and keys compare without regard to letter case; the first key found in a
// section of that name wins. The file is UTF-8 (with or without BOM), UTF-16 with BOM, or, when
// it is neither, code page 932.
QString readString(const QString& path, const QString& section, const QString& key, int bufferSize);

// The same on INI text already decoded (no length limit).
QString findValue(QStringView text, QStringView section, QStringView key);

// The text of an INI file's bytes by the rule above; "" with `ok` false when the bytes are in
// none of those encodings.
QString decodeIniBytes(const QByteArray& bytes, bool* ok);

}  // namespace yflObjects::profile
