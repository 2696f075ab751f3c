// Placeholders until the display formats land; deleted by their owner.
#include "format.h"
#include "error.h"
namespace automation {
[[noreturn]] static void pending() { throw Error(errc::NotSupported, QStringLiteral("not implemented yet")); }
QString formatValue(const Variant&, QStringView, const Locale&, int, int) { pending(); }
}  // namespace automation
