// Decimal arithmetic on a 96-bit magnitude with a decimal scale, and the Currency conversions.
// Intermediate results are held in 256 bits so that aligning scales and multiplying never lose a
// digit before the one rounding step that brings a result back into 96 bits and scale 28.
#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "error.h"

namespace automation {

namespace {

using u128 = unsigned __int128;

constexpr u128 kLimit96 = u128(1) << 96;  // first magnitude that no longer fits

constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

[[noreturn]] void overflow() {
    throw Error(errc::Overflow);
}

// An unsigned 256-bit integer, least significant word first.
struct Wide {
    uint64_t w[4] = {0, 0, 0, 0};

    Wide() = default;
    explicit Wide(u128 v) {
        w[0] = uint64_t(v);
        w[1] = uint64_t(v >> 64);
    }

    bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    bool fits96() const { return w[3] == 0 && w[2] == 0 && (w[1] >> 32) == 0; }
    u128 low128() const { return (u128(w[1]) << 64) | w[0]; }

    // this *= m; the callers never multiply past 256 bits.
    void mulSmall(uint64_t m) {
        u128 carry = 0;
        for (auto& word : w) {
            u128 t = u128(word) * m + carry;
            word = uint64_t(t);
            carry = t >> 64;
        }
    }

    // this /= d, returning the remainder.
    uint64_t divSmall(uint64_t d) {
        u128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            u128 cur = (rem << 64) | w[i];
            w[i] = uint64_t(cur / d);
            rem = cur % d;
        }
        return uint64_t(rem);
    }

    void addOne() {
        for (auto& word : w)
            if (++word != 0) break;
    }

    static int compare(const Wide& a, const Wide& b) {
        for (int i = 3; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }

    static Wide add(const Wide& a, const Wide& b) {
        Wide r;
        u128 carry = 0;
        for (int i = 0; i < 4; ++i) {
            u128 t = u128(a.w[i]) + b.w[i] + carry;
            r.w[i] = uint64_t(t);
            carry = t >> 64;
        }
        return r;
    }

    // a - b for a >= b.
    static Wide sub(const Wide& a, const Wide& b) {
        Wide r;
        uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            uint64_t x = a.w[i] - b.w[i];
            uint64_t nb = (a.w[i] < b.w[i]) || (x < borrow);
            r.w[i] = x - borrow;
            borrow = nb;
        }
        return r;
    }

    static Wide mul(u128 a, u128 b) {
        const uint64_t av[2] = {uint64_t(a), uint64_t(a >> 64)};
        const uint64_t bv[2] = {uint64_t(b), uint64_t(b >> 64)};
        Wide r;
        for (int i = 0; i < 2; ++i) {
            u128 carry = 0;
            for (int j = 0; j < 2; ++j) {
                u128 t = u128(av[i]) * bv[j] + r.w[i + j] + carry;
                r.w[i + j] = uint64_t(t);
                carry = t >> 64;
            }
            r.w[i + 2] = uint64_t(carry);
        }
        return r;
    }
};

void mulPow10(Wide& x, int k) {
    while (k > 0) {
        int step = std::min(k, 19);
        x.mulSmall(kPow10[step]);
        k -= step;
    }
}

// x / 10^k rounded half to even. The last digit decides the direction and every digit below it
// only says whether the value lies exactly on the half, so the rounding happens once.
Wide divPow10Round(Wide x, int k) {
    if (k <= 0) return x;
    bool sticky = false;
    int below = k - 1;
    while (below > 0) {
        int step = std::min(below, 19);
        sticky |= x.divSmall(kPow10[step]) != 0;
        below -= step;
    }
    uint64_t digit = x.divSmall(10);
    if (digit > 5 || (digit == 5 && (sticky || (x.w[0] & 1)))) x.addOne();
    return x;
}

// x / 10^k towards zero; `inexact` tells whether anything was cut off.
Wide divPow10Truncate(Wide x, int k, bool& inexact) {
    inexact = false;
    while (k > 0) {
        int step = std::min(k, 19);
        inexact |= x.divSmall(kPow10[step]) != 0;
        k -= step;
    }
    return x;
}

u128 magnitude(const Decimal& d) {
    return (u128(d.hi()) << 64) | (u128(d.mid()) << 32) | d.lo();
}

Decimal make(u128 m, int scale, bool negative) {
    return Decimal(uint32_t(m >> 64), uint32_t(m >> 32), uint32_t(m), scale, negative && m != 0);
}

// Brings an exact intermediate x / 10^scale back into a decimal: the scale drops to 28 at most
// and then further, one digit at a time, until the rounded magnitude fits 96 bits. Each try
// rounds from the exact value again, never from an already rounded one.
Decimal reduce(const Wide& x, int scale, bool negative) {
    for (int k = std::max(0, scale - Decimal::kMaxScale);; ++k) {
        if (scale - k < 0) overflow();
        Wide q = divPow10Round(x, k);
        if (q.fits96()) return make(q.low128(), scale - k, negative);
    }
}

// The digits of `digits` (no leading zeros) followed by `keep - digits.size()` zeros when keep is
// longer, or cut to `keep` digits and rounded half to even when it is shorter. keep <= 29.
u128 roundDigits(std::string_view digits, int64_t keep) {
    if (keep < 0) return 0;
    u128 v = 0;
    const int64_t n = int64_t(digits.size());
    for (int64_t i = 0; i < std::min(keep, n); ++i) v = v * 10 + (digits[size_t(i)] - '0');
    for (int64_t i = n; i < keep; ++i) v *= 10;
    if (keep < n) {
        int digit = digits[size_t(keep)] - '0';
        bool sticky =
            digits.substr(size_t(keep) + 1).find_first_not_of('0') != std::string_view::npos;
        if (digit > 5 || (digit == 5 && (sticky || (v & 1)))) ++v;
    }
    return v;
}

// The value digits * 10^exponent as a decimal: exact when it fits, else rounded half to even to
// the largest scale that does; error 6 when even the whole part is too large.
Decimal fromDigits(std::string_view digits, int64_t exponent, bool negative) {
    const int64_t wantScale = std::clamp<int64_t>(-exponent, 0, Decimal::kMaxScale);
    if (digits.empty()) return make(0, int(wantScale), false);
    const int64_t intDigits = int64_t(digits.size()) + exponent;
    if (intDigits > 29) overflow();
    for (int64_t keep = std::min<int64_t>(intDigits + wantScale, 29);; --keep) {
        int64_t scale = keep - intDigits;
        if (scale < 0) overflow();
        u128 v = roundDigits(digits, keep);
        if (v < kLimit96) return make(v, int(scale), negative);
    }
}

// The decimal digits of a magnitude below 2^96.
std::string digitsOf(u128 m) {
    char buf[48];
    char* end;
    if (m >> 64) {
        const u128 split = kPow10[19];
        auto head = std::to_chars(buf, buf + sizeof buf, uint64_t(m / split));
        std::string low = std::to_string(uint64_t(m % split));
        end = std::copy(low.begin(), low.end(), std::fill_n(head.ptr, 19 - int(low.size()), '0'));
    } else {
        end = std::to_chars(buf, buf + sizeof buf, uint64_t(m)).ptr;
    }
    return std::string(buf, end);
}

}  // namespace

Decimal::Decimal(uint32_t hi, uint32_t mid, uint32_t lo, int scale, bool negative)
    : hi_(hi), mid_(mid), lo_(lo), negative_(negative) {
    if (scale < 0 || scale > kMaxScale)
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("Decimal scale %1 is outside 0 to 28").arg(scale));
    scale_ = uint8_t(scale);
}

Decimal Decimal::fromInt64(int64_t v) {
    // The magnitude of the most negative value does not fit int64 itself.
    const u128 m = v < 0 ? u128(uint64_t(0) - uint64_t(v)) : u128(uint64_t(v));
    return make(m, 0, v < 0);
}

Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 0x1p96) overflow();
    if (v == 0) return Decimal();
    // A double carries 15 reliable decimal digits: the decimal is the one those digits show.
    char buf[40];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string_view text(buf, size_t(res.ptr - buf));  // d.dddddddddddddde[+-]xx
    size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, e - 2));
    int exp10 = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exp10);
    int64_t exponent = int64_t(exp10) - int64_t(digits.size() - 1);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return fromDigits(digits, exponent, v < 0);
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

    std::string digits;  // significant digits, leading zeros dropped
    int64_t exponent = 0;
    bool any = false;
    for (; isDigit(i); ++i) {
        any = true;
        if (!digits.empty() || text[i] != u'0') digits += char(text[i].unicode());
    }
    if (i < n && text[i] == u'.') {
        for (++i; isDigit(i); ++i) {
            any = true;
            --exponent;
            if (!digits.empty() || text[i] != u'0') digits += char(text[i].unicode());
        }
    }
    if (!any) return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
        if (!isDigit(i)) return std::nullopt;
        // Saturate: past a billion every exponent gives the same overflow or zero.
        int64_t e = 0;
        for (; isDigit(i); ++i)
            e = std::min<int64_t>(e * 10 + (text[i].unicode() - u'0'), 1000000000);
        exponent += expNegative ? -e : e;
    }
    if (i != n) return std::nullopt;
    return fromDigits(digits, exponent, negative);
}

double Decimal::toDouble() const {
    const u128 m = magnitude(*this);
    // Both operands exact: the one division rounds correctly. Otherwise let the library round
    // the decimal text, which it does exactly.
    if (m < (u128(1) << 53) && scale_ <= 22) {
        static constexpr double kPow10d[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        double d = double(uint64_t(m)) / kPow10d[scale_];
        return isNegative() ? -d : d;
    }
    std::string text = toString().toStdString();
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

int64_t Decimal::toInt64() const {
    const Decimal r = round(0);
    const u128 m = magnitude(r);
    const u128 limit = u128(1) << 63;
    if (r.isNegative()) {
        if (m > limit) overflow();
        return int64_t(uint64_t(0) - uint64_t(m));
    }
    if (m >= limit) overflow();
    return int64_t(m);
}

QString Decimal::toString() const {
    std::string digits = digitsOf(magnitude(*this));
    std::string out;
    if (isNegative()) out += '-';
    if (int(digits.size()) <= scale_) digits.insert(0, size_t(scale_) + 1 - digits.size(), '0');
    const size_t point = digits.size() - scale_;
    out.append(digits, 0, point);
    size_t last = digits.find_last_not_of('0');
    if (last != std::string::npos && last >= point) {
        out += '.';
        out.append(digits, point, last + 1 - point);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

Decimal Decimal::operator-() const {
    return make(magnitude(*this), scale_, !isNegative());
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    // Align both to the finer scale; the sum is exact in 256 bits and rounded once.
    const int scale = std::max(a.scale(), b.scale());
    Wide x(magnitude(a)), y(magnitude(b));
    mulPow10(x, scale - a.scale());
    mulPow10(y, scale - b.scale());
    const bool na = a.isNegative(), nb = b.isNegative();
    if (na == nb) return reduce(Wide::add(x, y), scale, na);
    int c = Wide::compare(x, y);
    if (c == 0) return make(0, scale, false);
    return c > 0 ? reduce(Wide::sub(x, y), scale, na) : reduce(Wide::sub(y, x), scale, nb);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    return reduce(Wide::mul(magnitude(a), magnitude(b)), a.scale() + b.scale(),
                  a.isNegative() != b.isNegative());
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    const u128 divisor = magnitude(b);
    if (divisor == 0) throw Error(errc::DivisionByZero);
    const bool negative = a.isNegative() != b.isNegative();

    // Long division, quotient digits appended while the scale allows and the quotient fits.
    // Below scale 0 the digits are the whole part and must fit; above it they are as many
    // decimals as fit, stopping early when the division comes out exact.
    u128 q = magnitude(a) / divisor;
    u128 r = magnitude(a) % divisor;
    int scale = a.scale() - b.scale();
    // Several digits per step while that stays inside 128 bits (r < 2^96, 10^9 < 2^30).
    auto step = [&](int digits) {
        u128 p = kPow10[digits];
        u128 next = q * p + (r * p) / divisor;
        if (next >= kLimit96) return false;
        q = next;
        r = (r * p) % divisor;
        scale += digits;
        return true;
    };
    while (scale < 0)
        if (!step(std::min(-scale, 9))) overflow();
    const int exactScale = scale;
    while (r != 0 && scale < Decimal::kMaxScale) {
        if (!step(std::min(Decimal::kMaxScale - scale, 9)) && !step(1)) break;
    }
    if (r == 0) {
        // A multi-digit step past the point where the division came out exact leaves zeros.
        while (scale > exactScale && q % 10 == 0) {
            q /= 10;
            --scale;
        }
        return make(q, scale, negative);
    }
    const u128 twice = r * 2;
    if (twice > divisor || (twice == divisor && (q & 1))) ++q;
    if (q >= kLimit96) {
        // Rounding carried past 96 bits: one digit less. The true value lies just below 2^96
        // units here, so this second rounding cannot meet a tie.
        if (scale == 0) overflow();
        return reduce(Wide(q), scale, negative);
    }
    return make(q, scale, negative);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const bool na = a.isNegative(), nb = b.isNegative();
    if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
    const int scale = std::max(a.scale(), b.scale());
    Wide x(magnitude(a)), y(magnitude(b));
    mulPow10(x, scale - a.scale());
    mulPow10(y, scale - b.scale());
    int c = Wide::compare(x, y);
    if (na) c = -c;
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

Decimal Decimal::round(int decimals) const {
    if (decimals < 0)
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("Cannot round to %1 decimal places").arg(decimals));
    if (decimals >= scale_) return *this;
    Wide q = divPow10Round(Wide(magnitude(*this)), scale_ - decimals);
    return make(q.low128(), decimals, isNegative());
}

Decimal Decimal::truncate() const {
    bool inexact = false;
    Wide q = divPow10Truncate(Wide(magnitude(*this)), scale_, inexact);
    return make(q.low128(), 0, isNegative());
}

Decimal Decimal::floor() const {
    bool inexact = false;
    Wide q = divPow10Truncate(Wide(magnitude(*this)), scale_, inexact);
    // Cutting decimals off a negative value moves it up; one more down reaches the floor. The
    // magnitude had decimals, so it stays well inside 96 bits.
    if (inexact && isNegative()) q.addOne();
    return make(q.low128(), 0, isNegative());
}

Currency Currency::fromDouble(double v) {
    // The nearest ten-thousandth of the double's exact binary value, ties to even: 0.00005 is
    // a little above its decimal text and becomes 0.0001, 123456789012.3456 keeps its last digit.
    if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.58075) overflow();
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(v), &exponent);  // |v| = fraction * 2^exponent
    // 53 bits of mantissa times 10,000 fit in 67 bits; the shift is what remains of 2^exponent.
    const u128 mantissa = u128(std::ldexp(fraction, 53)) * u128(kScale);
    const int shift = 53 - exponent;
    u128 scaled;
    if (shift <= 0) {
        scaled = mantissa << -shift;
    } else if (shift >= 127) {
        scaled = 0;
    } else {
        scaled = mantissa >> shift;
        const u128 rest = mantissa - (scaled << shift), half = u128(1) << (shift - 1);
        if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }
    const u128 limit = u128(1) << 63;
    if (v < 0) {
        if (scaled > limit) overflow();
        return Currency{int64_t(uint64_t(0) - uint64_t(scaled))};
    }
    if (scaled >= limit) overflow();
    return Currency{int64_t(scaled)};
}

Currency Currency::fromDecimal(const Decimal& d) {
    const Decimal r = d.round(4);
    const u128 m = magnitude(r) * kPow10[4 - r.scale()];
    const u128 limit = u128(1) << 63;
    if (r.isNegative()) {
        if (m > limit) overflow();
        return Currency{int64_t(uint64_t(0) - uint64_t(m))};
    }
    if (m >= limit) overflow();
    return Currency{int64_t(m)};
}

Decimal Currency::toDecimal() const {
    const u128 m = raw < 0 ? u128(uint64_t(0) - uint64_t(raw)) : u128(uint64_t(raw));
    return make(m, 4, raw < 0);
}

QString Currency::toString() const {
    return toDecimal().toString();
}

}  // namespace automation
