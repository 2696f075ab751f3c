// The operators of the platform on variants: arithmetic with its type promotion and overflow to
// the next wider type, concatenation, the logical/bitwise operators, and comparison.
#pragma once

#include "variant.h"

namespace automation {

// Null in either operand gives Null (except where noted); Empty acts as 0 or "".
Variant opAdd(const Variant& a, const Variant& b);  // numbers add; two texts concatenate
Variant opSub(const Variant& a, const Variant& b);
Variant opMul(const Variant& a, const Variant& b);
Variant opDiv(const Variant& a, const Variant& b);     // "/": Double (Single, Decimal)
Variant opIntDiv(const Variant& a, const Variant& b);  // "\": operands rounded to whole numbers
Variant opMod(const Variant& a, const Variant& b);     // "Mod": operands rounded
Variant opPow(const Variant& a, const Variant& b);     // "^": Double
Variant opNeg(const Variant& a);
Variant opConcat(const Variant& a, const Variant& b);  // "&": Null acts as "" unless both Null
Variant opNot(const Variant& a);
Variant opAnd(const Variant& a, const Variant& b);  // Null rules of the three-valued logic
Variant opOr(const Variant& a, const Variant& b);
Variant opXor(const Variant& a, const Variant& b);
Variant opEqv(const Variant& a, const Variant& b);
Variant opImp(const Variant& a, const Variant& b);

enum class Ordering { Less = -1, Equal = 0, Greater = 1, Null = 2 };
// Comparison of the relational operators: numbers numerically (Booleans as -1 and 0, dates as
// their serials), texts binary by UTF-16 code units (or without regard to letter case with
// textCompare), a number is less than any text (also a text that holds a number); Empty is 0
// against numbers and "" against texts; Null in either operand gives Ordering::Null.
Ordering compare(const Variant& a, const Variant& b, bool textCompare = false);
// "Is": the same object (both Nothing counts as the same); error 424 unless both are objects.
bool sameObject(const Variant& a, const Variant& b);

}  // namespace automation
