// Placeholders until the operators land; deleted by their owner.
#include "operations.h"
#include "error.h"
namespace automation {
// Throws before an operand is looked at, so Null and Empty end in the same error as numbers do.
// Internal linkage keeps this helper apart from its namesakes in the namespace.
[[noreturn]] static void pending() { throw Error(errc::NotSupported, QStringLiteral("not implemented yet")); }
Variant opAdd(const Variant&, const Variant&) { pending(); }
Variant opSub(const Variant&, const Variant&) { pending(); }
Variant opMul(const Variant&, const Variant&) { pending(); }
Variant opDiv(const Variant&, const Variant&) { pending(); }
Variant opIntDiv(const Variant&, const Variant&) { pending(); }
Variant opMod(const Variant&, const Variant&) { pending(); }
Variant opPow(const Variant&, const Variant&) { pending(); }
Variant opNeg(const Variant&) { pending(); }
Variant opConcat(const Variant&, const Variant&) { pending(); }
Variant opNot(const Variant&) { pending(); }
Variant opAnd(const Variant&, const Variant&) { pending(); }
Variant opOr(const Variant&, const Variant&) { pending(); }
Variant opXor(const Variant&, const Variant&) { pending(); }
Variant opEqv(const Variant&, const Variant&) { pending(); }
Variant opImp(const Variant&, const Variant&) { pending(); }
// The default for the third parameter stands in the header's declaration and may not be repeated
// here. Ordering::Null is not returned for a Null operand, since the exception comes first.
Ordering compare(const Variant&, const Variant&, bool) { pending(); }
bool sameObject(const Variant&, const Variant&) { pending(); }
}  // namespace automation
