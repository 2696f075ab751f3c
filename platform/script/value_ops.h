// Inline helpers of the interpreter: moving variants between stack slots without calls, and
// the fast paths of the operators for Integer, Long and Double operands. Everything else goes
// to the automation operators, which know the full rules (Empty, Null, texts, dates, Currency,
// Decimal, Byte, Boolean).
#pragma once

#include <cstring>
#include <new>

#include "automation/variant.h"

namespace script::vops {

using automation::Variant;
using automation::VarType;

// Subtypes that hold a resource (a shared text, object or array); every other subtype is
// plain bytes, which may be copied and dropped without calls.
inline bool ownsResource(VarType t) {
    return t == VarType::String || t == VarType::Object || t == VarType::Array;
}

// Slots above the stack pointer are raw storage; these helpers construct into and destroy
// out of them. Variants are trivially relocatable (their members hold pointers only).
inline void construct(Variant* dst, const Variant& src) {
    if (!ownsResource(src.type()))
        Variant::copyBits(dst, &src);
    else
        new (dst) Variant(src);
}
// Moves src into raw dst; src is raw afterwards.
inline void relocate(Variant* dst, Variant* src) {
    Variant::copyBits(dst, src);
}
inline void destroy(Variant* v) {
    if (ownsResource(v->type())) v->~Variant();
}
inline void assign(Variant& dst, const Variant& src) {
    if (!ownsResource(dst.type()) && !ownsResource(src.type()))
        Variant::copyBits(&dst, &src);
    else
        dst = src;
}
// dst = *src, leaving src raw. The old value goes only after the new one is in place: its
// destructor may run script code (Class_Terminate) that reads the variable.
inline void assignRelocate(Variant& dst, Variant* src) {
    if (!ownsResource(dst.type())) {
        relocate(&dst, src);
        return;
    }
    alignas(Variant) unsigned char old[sizeof(Variant)];
    relocate(reinterpret_cast<Variant*>(old), &dst);
    relocate(&dst, src);
    reinterpret_cast<Variant*>(old)->~Variant();
}
// The value of a slot as an owned variant; the slot is raw afterwards.
inline Variant take(Variant* v) {
    Variant r;
    relocate(&r, v);
    return r;
}
inline void setRaw(Variant* dst, Variant&& v) {
    new (dst) Variant(std::move(v));
}

inline bool isIntLike(VarType t) {
    return t == VarType::Integer || t == VarType::Long;
}
inline int32_t intOf(const Variant& v) {
    return v.type() == VarType::Integer ? v.integerValue() : v.longValue();
}
inline bool isFastNumber(VarType t) {
    return t == VarType::Integer || t == VarType::Long || t == VarType::Double;
}
inline double doubleOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Integer:
            return v.integerValue();
        case VarType::Long:
            return v.longValue();
        default:
            return v.doubleValue();
    }
}

// Writes a whole-number result into a slot holding a plain value: Integer when both operands
// were Integer and it fits, Long when it fits, else Double (the promotion on overflow).
inline void putInteger(Variant* dst, int64_t r, bool bothInteger) {
    if (bothInteger && r >= -32768 && r <= 32767)
        new (dst) Variant(static_cast<int16_t>(r));
    else if (r >= INT32_MIN && r <= INT32_MAX)
        new (dst) Variant(static_cast<int32_t>(r));
    else
        new (dst) Variant(static_cast<double>(r));
}

// The fast paths write the result into `a` (both operands plain) and return true. Two Doubles
// come first: a loop over Doubles does little else.
inline bool fastAdd(Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (ta == VarType::Double && tb == VarType::Double) {
        new (a) Variant(a->doubleValue() + b->doubleValue());
        return true;
    }
    if (isIntLike(ta) && isIntLike(tb)) {
        putInteger(a, int64_t(intOf(*a)) + intOf(*b),
                   ta == VarType::Integer && tb == VarType::Integer);
        return true;
    }
    if (isFastNumber(ta) && isFastNumber(tb)) {
        new (a) Variant(doubleOf(*a) + doubleOf(*b));
        return true;
    }
    return false;
}
inline bool fastSub(Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (ta == VarType::Double && tb == VarType::Double) {
        new (a) Variant(a->doubleValue() - b->doubleValue());
        return true;
    }
    if (isIntLike(ta) && isIntLike(tb)) {
        putInteger(a, int64_t(intOf(*a)) - intOf(*b),
                   ta == VarType::Integer && tb == VarType::Integer);
        return true;
    }
    if (isFastNumber(ta) && isFastNumber(tb)) {
        new (a) Variant(doubleOf(*a) - doubleOf(*b));
        return true;
    }
    return false;
}
inline bool fastMul(Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (ta == VarType::Double && tb == VarType::Double) {
        new (a) Variant(a->doubleValue() * b->doubleValue());
        return true;
    }
    if (isIntLike(ta) && isIntLike(tb)) {
        putInteger(a, int64_t(intOf(*a)) * intOf(*b),
                   ta == VarType::Integer && tb == VarType::Integer);
        return true;
    }
    if (isFastNumber(ta) && isFastNumber(tb)) {
        new (a) Variant(doubleOf(*a) * doubleOf(*b));
        return true;
    }
    return false;
}
inline bool fastDiv(Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (isFastNumber(ta) && isFastNumber(tb)) {
        double d = doubleOf(*b);
        if (d == 0) return false;  // the general rule gives the error
        new (a) Variant(doubleOf(*a) / d);
        return true;
    }
    return false;
}
inline bool fastMod(Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (isIntLike(ta) && isIntLike(tb)) {
        int32_t y = intOf(*b);
        if (y == 0 || y == -1) return false;  // division by zero; -1 avoids INT_MIN % -1
        // The remainder takes the sign of the dividend, as C++'s does.
        putInteger(a, intOf(*a) % y, ta == VarType::Integer && tb == VarType::Integer);
        return true;
    }
    return false;
}
inline bool fastIntDiv(Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (isIntLike(ta) && isIntLike(tb)) {
        int32_t y = intOf(*b);
        if (y == 0 || y == -1) return false;
        int32_t q = intOf(*a) / y;
        if (ta == VarType::Integer && tb == VarType::Integer)
            new (a) Variant(static_cast<int16_t>(q));
        else
            new (a) Variant(q);
        return true;
    }
    return false;
}

// -1, 0, 1 for numbers and texts (binary comparison); 2 when the fast path does not apply.
inline int fastCompare(const Variant* a, const Variant* b) {
    VarType ta = a->type(), tb = b->type();
    if (isIntLike(ta) && isIntLike(tb)) {
        int32_t x = intOf(*a), y = intOf(*b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (isFastNumber(ta) && isFastNumber(tb)) {
        double x = doubleOf(*a), y = doubleOf(*b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ta == VarType::String && tb == VarType::String) {
        int c =
            QStringView(a->stringValue()).compare(QStringView(b->stringValue()), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return 2;
}

}  // namespace script::vops
