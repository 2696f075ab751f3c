// The math functions of the runtime library (Atn, Cos, Sin, Tan, Exp, Log, Sqr), the random
// numbers of Rnd and Randomize, RGB, and the ScriptEngine functions that name the language.
#include <cmath>
#include <cstring>

#include "library.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::Variant;
namespace errc = automation::errc;

namespace {

double numberArg(Args a, size_t i) {
    const Variant v = value(a, i);
    rejectNull(v);
    return automation::toDouble(v);
}

// A result that is not a finite Double is an overflow (Exp(1000)).
Variant finite(double d) {
    if (!std::isfinite(d)) fail(errc::Overflow);
    return Variant(d);
}

// ---- Rnd and Randomize ------------------------------------------------------------------
// The platform's generator: a 24-bit linear congruence, so that a script seeded with Rnd(-n)
// sees the same sequence it always saw (Rnd(-1) is 0.224007, the first Rnd of a fresh host
// 0.7055475). One generator serves every script of the process, as one thread runs them all.

class RandomGenerator {
public:
    float next() {
        seed_ = (seed_ * 1140671485u + 12820163u) & 0xFFFFFFu;
        return current();
    }
    float current() const { return float(seed_) / 16777216.0f; }

    // Rnd(negative): the sequence that number always starts.
    void reseedFrom(float n) {
        uint32_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        seed_ = (bits + (bits >> 24)) & 0xFFFFFFu;
    }

    // Randomize n: the middle bytes of the seed come from the high half of the Double n.
    void randomize(double n) {
        uint64_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        const uint32_t high = uint32_t(bits >> 32);
        const uint32_t mixed = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
        seed_ = (seed_ & 0xFF0000FFu) | (mixed & 0x00FFFF00u);
    }

private:
    uint32_t seed_ = 0x50000;
};

RandomGenerator& generator() {
    static RandomGenerator g;
    return g;
}

Variant rnd(Args a) {
    RandomGenerator& g = generator();
    if (!given(a, 0)) return Variant(g.next());
    const Variant v = value(a, 0);
    rejectNull(v);
    const float n = automation::toSingle(v);
    if (n < 0) {
        g.reseedFrom(n);
        return Variant(g.next());
    }
    if (n == 0) return Variant(g.current());
    return Variant(g.next());
}

// RGB: each part above 255 counts as 255; a negative part is error 5.
int32_t colourPart(Args a, size_t i) {
    const int32_t v = longArg(a, i);
    if (v < 0) fail(errc::InvalidProcedureCall);
    return std::min(v, 255);
}

}  // namespace

void registerMathFunctions(Runtime& rt) {
    rt.addFunction(u"Atn"_s, 1, 1,
                   [](CallContext&, Args a) { return finite(std::atan(numberArg(a, 0))); });
    rt.addFunction(u"Cos"_s, 1, 1,
                   [](CallContext&, Args a) { return finite(std::cos(numberArg(a, 0))); });
    rt.addFunction(u"Sin"_s, 1, 1,
                   [](CallContext&, Args a) { return finite(std::sin(numberArg(a, 0))); });
    rt.addFunction(u"Tan"_s, 1, 1,
                   [](CallContext&, Args a) { return finite(std::tan(numberArg(a, 0))); });
    rt.addFunction(u"Exp"_s, 1, 1,
                   [](CallContext&, Args a) { return finite(std::exp(numberArg(a, 0))); });
    rt.addFunction(u"Log"_s, 1, 1, [](CallContext&, Args a) {
        const double x = numberArg(a, 0);
        if (x <= 0) fail(errc::InvalidProcedureCall);
        return finite(std::log(x));
    });
    rt.addFunction(u"Sqr"_s, 1, 1, [](CallContext&, Args a) {
        const double x = numberArg(a, 0);
        if (x < 0) fail(errc::InvalidProcedureCall);
        return finite(std::sqrt(x));
    });

    rt.addFunction(u"Rnd"_s, 0, 1, [](CallContext&, Args a) { return rnd(a); });
    rt.addFunction(u"Randomize"_s, 0, 1, [](CallContext& ctx, Args a) {
        // A statement, with no value to give: x = Randomize(0) is a type mismatch.
        if (!ctx.isStatement()) fail(errc::TypeMismatch);
        // Without a number the clock seeds the generator.
        const double n = given(a, 0) ? numberArg(a, 0) : ctx.secondsSinceMidnight();
        generator().randomize(n);
        return Variant();
    });

    rt.addFunction(u"RGB"_s, 3, 3, [](CallContext&, Args a) {
        return Variant(
            int32_t(colourPart(a, 0) | (colourPart(a, 1) << 8) | (colourPart(a, 2) << 16)));
    });

    rt.addFunction(u"ScriptEngine"_s, 0, 0,
                   [](CallContext&, Args) { return Variant(QStringLiteral("VBScript")); });
    rt.addFunction(u"ScriptEngineMajorVersion"_s, 0, 0,
                   [](CallContext&, Args) { return Variant(int32_t(5)); });
    rt.addFunction(u"ScriptEngineMinorVersion"_s, 0, 0,
                   [](CallContext&, Args) { return Variant(int32_t(8)); });
    rt.addFunction(u"ScriptEngineBuildVersion"_s, 0, 0,
                   [](CallContext&, Args) { return Variant(int32_t(1)); });
}

}  // namespace script::lib
