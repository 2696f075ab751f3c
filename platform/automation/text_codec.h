// Shift-JIS text as Windows code page 932 (0x8160 is U+FF5E, NEC and IBM rows included), on
// glibc's iconv "CP932". Unmappable characters and bytes are errors naming them, never "?";
// only decodeBytewise, for readers that must take any bytes, gives such bytes characters.
#pragma once

#include <QByteArray>
#include <QString>

namespace automation::cp932 {

// Error 5 with a description naming the character (U+XXXX) that code page 932 cannot hold.
QByteArray encode(QStringView text);
// Error 5 with a description naming the offset and the byte(s) that are not CP932.
QString decode(QByteArrayView bytes);
// Bytes as text that never fails: a byte that begins no CP932 character becomes a character of
// its own, as the platform's code page has them (0x80 is U+0080, 0xA0 U+F8F0, 0xFD..0xFF
// U+F8F1..U+F8F3) and, for a lead byte without its trail, U+F700 + the byte. byteOf() gives
// such a byte back, so Chr and Asc round-trip through these characters.
QString decodeBytewise(QByteArrayView bytes);
QChar characterOfByte(uchar b);
// The byte a character of characterOfByte() stands for; -1 for any other character.
int byteOf(QChar c);

// Bytes of `text` in CP932 (a half-width character 1, a full-width one 2); same error as encode.
int byteLength(QStringView text);
// Whether every character of `text` has a CP932 form.
bool canEncode(QStringView text);

}  // namespace automation::cp932

namespace automation {

// The text of a script file as script hosts read it: a byte-order mark decides (UTF-8,
// UTF-16 LE or BE); without one, UTF-8 when the bytes are valid UTF-8, else code page 932.
QString decodeScriptText(const QByteArray& bytes);

}  // namespace automation
