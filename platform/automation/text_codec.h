// Shift-JIS text as Windows code page 932 (0x8160 is U+FF5E, NEC and IBM rows included), on
// glibc's iconv "CP932". Unmappable characters and bytes are errors naming them, never "?".
#pragma once

#include <QByteArray>
#include <QString>

namespace automation::cp932 {

// Error 5 with a description naming the character (U+XXXX) that code page 932 cannot hold.
QByteArray encode(QStringView text);
// Error 5 with a description naming the offset and the byte(s) that are not CP932.
QString decode(QByteArrayView bytes);
// Bytes of `text` in CP932 (a half-width character 1, a full-width one 2); same error as encode.
int byteLength(QStringView text);
// Whether every character of `text` has a CP932 form.
bool canEncode(QStringView text);

}  // namespace automation::cp932
