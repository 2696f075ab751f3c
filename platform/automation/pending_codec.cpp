// Placeholders until the code page lands; deleted by its owner.
#include "text_codec.h"
#include "error.h"
namespace automation::cp932 {
[[noreturn]] static void pending() { throw automation::Error(automation::errc::NotSupported, QStringLiteral("not implemented yet")); }
QByteArray encode(QStringView) { pending(); }
QString decode(QByteArrayView) { pending(); }
int byteLength(QStringView) { pending(); }
bool canEncode(QStringView) { pending(); }
}  // namespace automation::cp932
