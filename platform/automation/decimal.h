// Decimal: exact decimal numbers of a 96-bit magnitude with a scale of 0 to 28 and a sign,
// and Currency: 64-bit integers counting ten-thousandths.
#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace automation {

class Decimal {
public:
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;
    // The value (hi:mid:lo) / 10^scale, negative when `negative`.
    Decimal(uint32_t hi, uint32_t mid, uint32_t lo, int scale, bool negative);
    static Decimal fromInt64(int64_t v);
    // The nearest decimal with at most 15 significant digits, as the platform converts a
    // double; overflow (|v| >= 2^96, NaN, infinity) raises error 6.
    static Decimal fromDouble(double v);
    // Text in the invariant form: optional sign, digits, optional "." and digits, optional
    // exponent. Nothing else is accepted (locale handling lives in the conversions). nullopt
    // when the text is not a number; error 6 when it is too large.
    static std::optional<Decimal> parse(QStringView text);

    bool isNegative() const { return negative_ && !isZero(); }
    bool isZero() const { return lo_ == 0 && mid_ == 0 && hi_ == 0; }
    int scale() const { return scale_; }
    uint32_t hi() const { return hi_; }
    uint32_t mid() const { return mid_; }
    uint32_t lo() const { return lo_; }

    double toDouble() const;
    // Rounded half to even to a whole number; error 6 when it does not fit.
    int64_t toInt64() const;
    // Digits with "." as the decimal point, no exponent, trailing zeros of the scale dropped.
    QString toString() const;

    Decimal operator-() const;
    // All operations are exact while the result fits; otherwise the result is rounded half to
    // even to the largest scale that fits, and a magnitude past 96 bits raises error 6.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);  // by zero: error 11
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    // Rounded half to even to `decimals` places (0..28).
    Decimal round(int decimals) const;
    Decimal truncate() const;  // towards zero (Fix)
    Decimal floor() const;     // towards minus infinity (Int)

private:
    uint32_t hi_ = 0, mid_ = 0, lo_ = 0;
    uint8_t scale_ = 0;
    bool negative_ = false;
};

// Currency: a scaled 64-bit integer, value = raw / 10000.
struct Currency {
    int64_t raw = 0;

    static constexpr int64_t kScale = 10000;
    static Currency fromRaw(int64_t r) { return Currency{r}; }
    // Rounded half to even to four decimals; error 6 outside the range.
    static Currency fromDouble(double v);
    static Currency fromDecimal(const Decimal& d);
    double toDouble() const { return static_cast<double>(raw) / kScale; }
    Decimal toDecimal() const;
    QString toString() const;  // "." as decimal point, trailing zeros dropped

    friend auto operator<=>(const Currency&, const Currency&) = default;
};

}  // namespace automation
