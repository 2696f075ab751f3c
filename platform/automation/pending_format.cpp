// Placeholders until the display formats and the code page land; deleted by their owners.
#include "format.h"
#include "text_codec.h"
#include "error.h"
namespace automation {
[[noreturn]] static void pending() { throw Error(errc::NotSupported, QStringLiteral("not implemented yet")); }
QString formatValue(const Variant&, QStringView, const Locale&, int, int) { pending(); }
namespace cp932 {
QByteArray encode(QStringView) { pending(); }
QString decode(QByteArrayView) { pending(); }
int byteLength(QStringView) { pending(); }
bool canEncode(QStringView) { pending(); }
}  // namespace cp932
}  // namespace automation
