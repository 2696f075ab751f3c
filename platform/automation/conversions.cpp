// Conversions between variant subtypes under a locale: text read as a number or a date, numbers
// and dates written as text, and the coercions behind the C* functions and typed parameters.
#include "conversions.h"

#include <QDate>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "datetime.h"
#include "error.h"
#include "object.h"

namespace automation {

namespace {

[[noreturn]] void typeMismatch() {
    throw Error(errc::TypeMismatch);
}
[[noreturn]] void overflow() {
    throw Error(errc::Overflow);
}
[[noreturn]] void invalidUseOfNull() {
    throw Error(errc::InvalidUseOfNull);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// ---- Text read as a number ------------------------------------------------------------

// A number as written, before it is turned into a Double or a Decimal: the digits on either
// side of the decimal point and the exponent, or the value of a "&H"/"&O" literal.
struct NumberText {
    bool negative = false;
    std::string intDigits, fracDigits;
    int64_t exponent = 0;
    bool radix = false;
    int32_t radixValue = 0;  // already narrowed to Integer or Long
    bool radixIsInteger = false;
};

// "&H1F" and "&O17": the whole text after the blanks. 16 bits or less is an Integer (so
// "&HFFFF" is -1), 32 bits or less a Long, more is an overflow.
std::optional<NumberText> scanRadix(QStringView t) {
    int base = 0;
    if (t.size() < 3) return std::nullopt;
    QChar k = t[1].toUpper();
    if (k == u'H')
        base = 16;
    else if (k == u'O')
        base = 8;
    else
        return std::nullopt;
    uint64_t value = 0;
    bool tooLarge = false;
    for (qsizetype i = 2; i < t.size(); ++i) {
        int d;
        QChar c = t[i];
        if (isDigit(c))
            d = c.unicode() - u'0';
        else if (base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
            d = c.toUpper().unicode() - u'A' + 10;
        else
            return std::nullopt;
        if (d >= base) return std::nullopt;
        value = value * base + d;
        if (value > 0xFFFFFFFFull) {
            tooLarge = true;
            value = 0xFFFFFFFFull;
        }
    }
    if (tooLarge) overflow();
    NumberText n;
    n.radix = true;
    if (value <= 0xFFFF) {
        n.radixIsInteger = true;
        n.radixValue = int16_t(uint16_t(value));
    } else {
        n.radixValue = int32_t(uint32_t(value));
    }
    return n;
}

// Blanks around; one sign, leading or trailing, or parentheses for a negative number; the
// currency symbol once, before or after the digits; thousands separators anywhere among the
// whole digits after the first; one decimal point; an exponent with E or D.
std::optional<NumberText> scanNumber(QStringView text, const Locale& loc) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    QStringView t = text.mid(b, e - b);
    if (t.isEmpty()) return std::nullopt;
    if (t[0] == u'&') return scanRadix(t);

    NumberText n;
    qsizetype i = 0;
    const qsizetype len = t.size();
    bool parens = false, haveSign = false, haveCurrency = false;
    auto at = [&](qsizetype k) { return k < len ? t[k] : QChar(); };
    auto takeSign = [&] {
        if (haveSign || parens || i >= len || (t[i] != u'+' && t[i] != u'-')) return false;
        n.negative = t[i] == u'-';
        haveSign = true;
        ++i;
        return true;
    };
    auto takeCurrency = [&] {
        const QString& sym = loc.currencySymbol;
        if (haveCurrency || sym.isEmpty() || !t.mid(i).startsWith(sym)) return false;
        haveCurrency = true;
        i += sym.size();
        return true;
    };

    if (at(i) == u'(') {
        parens = true;
        ++i;
    }
    for (int k = 0; k < 2; ++k)
        if (!takeSign()) takeCurrency();

    for (; i < len; ++i) {
        if (isDigit(t[i]))
            n.intDigits += char(t[i].unicode());
        else if (t[i] == loc.thousandsSeparator && !n.intDigits.empty())
            continue;
        else
            break;
    }
    if (at(i) == loc.decimalSeparator) {
        for (++i; i < len && isDigit(t[i]); ++i) n.fracDigits += char(t[i].unicode());
    }
    if (n.intDigits.empty() && n.fracDigits.empty()) return std::nullopt;

    QChar x = at(i).toUpper();
    if (x == u'E' || x == u'D') {
        ++i;
        bool negExp = false;
        if (at(i) == u'+' || at(i) == u'-') negExp = t[i++] == u'-';
        if (!isDigit(at(i))) return std::nullopt;
        for (; i < len && isDigit(t[i]); ++i)
            if (n.exponent < 1000000000) n.exponent = n.exponent * 10 + (t[i].unicode() - u'0');
        if (negExp) n.exponent = -n.exponent;
    }

    for (int k = 0; k < 2; ++k)
        if (!takeCurrency()) takeSign();
    if (parens) {
        if (at(i) != u')') return std::nullopt;
        ++i;
        n.negative = true;
    }
    if (i != len) return std::nullopt;
    return n;
}

// The number as 0.<digits> times ten to the power `point`, leading and trailing zeros dropped:
// "5" is point 1, "0.5" point 0, "0.005" point -2. nullopt for a zero.
struct Significant {
    std::string digits;
    int64_t point;
};
std::optional<Significant> significant(const NumberText& n) {
    std::string all = n.intDigits + n.fracDigits;
    int64_t point = int64_t(n.intDigits.size()) + n.exponent;
    size_t lead = all.find_first_not_of('0');
    if (lead == std::string::npos) return std::nullopt;
    all.erase(0, lead);
    point -= int64_t(lead);
    size_t trail = all.find_last_not_of('0');
    all.erase(trail + 1);
    return Significant{all, point};
}

double doubleFrom(const NumberText& n) {
    auto s = significant(n);
    if (!s) return 0.0;
    // Past these magnitudes a Double is out of reach either way: too large is an overflow,
    // too small is zero.
    if (s->point > 310) overflow();
    if (s->point < -330) return 0.0;
    std::string text = (n.negative ? "-0." : "0.") + s->digits + "e" + std::to_string(s->point);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        if (s->point > 0) overflow();
        return 0.0;
    }
    if (r.ec != std::errc() || std::isinf(v)) overflow();
    return v == 0 ? 0.0 : v;
}

Decimal decimalFrom(const NumberText& n) {
    if (n.radix) return Decimal::fromInt64(n.radixValue);
    // Decimal::parse reads the invariant form and does the rounding and the range check.
    std::string text = (n.negative ? "-0" : "0") + n.intDigits + "." + n.fracDigits + "E" +
                       std::to_string(n.exponent);
    auto d = Decimal::parse(QString::fromLatin1(text.data(), qsizetype(text.size())));
    if (!d) typeMismatch();
    return *d;
}

// ---- Text read as a date --------------------------------------------------------------

enum class Tok { Number, Month, AmPm, Marker, TimeSep, DateSep };

struct Token {
    Tok kind;
    int value = 0;    // number; month 1..12; AM 0 / PM 1
    int digits = 0;   // digits as written, for numbers
    char marker = 0;  // 'Y' 'M' 'D' (年月日), 'h' 'n' 's' (時分秒)
    QChar sep;        // the separator character
    bool blankBefore = false;
};

const std::array<QString, 12>& englishMonths() {
    static const std::array<QString, 12> names = {u"January"_qs, u"February"_qs, u"March"_qs,
                                                  u"April"_qs,   u"May"_qs,      u"June"_qs,
                                                  u"July"_qs,    u"August"_qs,   u"September"_qs,
                                                  u"October"_qs, u"November"_qs, u"December"_qs};
    return names;
}

bool isMarker(QChar c, char& marker) {
    switch (c.unicode()) {
        case u'年':
            marker = 'Y';
            return true;
        case u'月':
            marker = 'M';
            return true;
        case u'日':
            marker = 'D';
            return true;
        case u'時':
            marker = 'h';
            return true;
        case u'分':
            marker = 'n';
            return true;
        case u'秒':
            marker = 's';
            return true;
    }
    return false;
}

// A word of a date: a month's name or its three-letter abbreviation (English on every locale,
// and the locale's own), or a morning/afternoon designator.
bool matchWord(QStringView w, const Locale& loc, Token& tok) {
    auto eq = [&](QStringView a) { return !a.isEmpty() && w.compare(a, Qt::CaseInsensitive) == 0; };
    for (int m = 0; m < 12; ++m) {
        const QString& en = englishMonths()[size_t(m)];
        bool hit = eq(en) || eq(QStringView(en).left(3));
        if (!hit && m < loc.monthNames.size()) hit = eq(loc.monthNames[m]);
        if (!hit && m < loc.monthAbbrevs.size()) hit = eq(loc.monthAbbrevs[m]);
        if (hit) {
            tok.kind = Tok::Month;
            tok.value = m + 1;
            return true;
        }
    }
    if (eq(u"AM") || eq(u"午前") || eq(loc.amDesignator)) {
        tok.kind = Tok::AmPm;
        tok.value = 0;
        return true;
    }
    if (eq(u"PM") || eq(u"午後") || eq(loc.pmDesignator)) {
        tok.kind = Tok::AmPm;
        tok.value = 1;
        return true;
    }
    return false;
}

std::optional<std::vector<Token>> tokenizeDate(QStringView t, const Locale& loc) {
    std::vector<Token> out;
    bool blank = false;
    const QChar dateSep = loc.dateSeparator.size() == 1 ? loc.dateSeparator[0] : QChar(u'/');
    const QChar timeSep = loc.timeSeparator.size() == 1 ? loc.timeSeparator[0] : QChar(u':');
    for (qsizetype i = 0; i < t.size();) {
        QChar c = t[i];
        Token tok{};
        tok.blankBefore = blank;
        char marker;
        if (isBlank(c)) {
            blank = true;
            ++i;
            continue;
        }
        if (isDigit(c)) {
            qsizetype j = i;
            while (j < t.size() && isDigit(t[j])) ++j;
            // No part of a date or a time needs more than four digits (the year).
            if (j - i > 4) return std::nullopt;
            tok.kind = Tok::Number;
            tok.digits = int(j - i);
            for (qsizetype k = i; k < j; ++k) tok.value = tok.value * 10 + (t[k].unicode() - u'0');
            i = j;
        } else if (isMarker(c, marker)) {
            tok.kind = Tok::Marker;
            tok.marker = marker;
            ++i;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < t.size() && t[j].isLetter() && !isMarker(t[j], marker)) ++j;
            if (!matchWord(t.mid(i, j - i), loc, tok)) return std::nullopt;
            i = j;
        } else if (c == u':' || c == timeSep) {
            tok.kind = Tok::TimeSep;
            tok.sep = c;
            ++i;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == dateSep) {
            tok.kind = Tok::DateSep;
            tok.sep = c;
            ++i;
        } else {
            // Anything else, "_" of an unfilled date mask among them, is not part of a date.
            return std::nullopt;
        }
        blank = false;
        out.push_back(tok);
    }
    return out;
}

// The time group: h:nn[:ss], or h時[nn分[ss秒]], or an hour with a designator ("2 PM"); a
// designator may stand before or after it. [begin, end) is the tokens it took.
struct TimeGroup {
    size_t begin = 0, end = 0;
    int hour = 0, minute = 0, second = 0;
    int ampm = -1;
};

bool isTok(const std::vector<Token>& v, size_t i, Tok k) {
    return i < v.size() && v[i].kind == k;
}
bool isMarkerTok(const std::vector<Token>& v, size_t i, char m) {
    return isTok(v, i, Tok::Marker) && v[i].marker == m;
}

std::optional<TimeGroup> findTimeGroup(const std::vector<Token>& v, bool& invalid) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind != Tok::Number) continue;
        TimeGroup g;
        g.begin = i;
        size_t j = i;
        if (isTok(v, i + 1, Tok::TimeSep)) {
            if (!isTok(v, i + 2, Tok::Number)) {
                invalid = true;
                return std::nullopt;
            }
            g.hour = v[i].value;
            g.minute = v[i + 2].value;
            j = i + 3;
            if (isTok(v, j, Tok::TimeSep) && isTok(v, j + 1, Tok::Number)) {
                g.second = v[j + 1].value;
                j += 2;
            }
        } else if (isMarkerTok(v, i + 1, 'h')) {
            g.hour = v[i].value;
            j = i + 2;
            if (isTok(v, j, Tok::Number) && isMarkerTok(v, j + 1, 'n')) {
                g.minute = v[j].value;
                j += 2;
                if (isTok(v, j, Tok::Number) && isMarkerTok(v, j + 1, 's')) {
                    g.second = v[j].value;
                    j += 2;
                }
            }
        } else if (isTok(v, i + 1, Tok::AmPm)) {
            g.hour = v[i].value;
            j = i + 1;  // the designator is taken below
        } else {
            continue;
        }
        if (isTok(v, j, Tok::AmPm)) {
            g.ampm = v[j].value;
            ++j;
        }
        if (g.begin > 0 && isTok(v, g.begin - 1, Tok::AmPm)) {
            if (g.ampm >= 0) {
                invalid = true;
                return std::nullopt;
            }
            g.ampm = v[g.begin - 1].value;
            --g.begin;
        }
        g.end = j;
        return g;
    }
    return std::nullopt;
}

std::optional<int> timeSeconds(const TimeGroup& g) {
    int h = g.hour;
    if (g.ampm >= 0) {
        if (h > 12) return std::nullopt;
        if (h == 12) h = 0;
        if (g.ampm == 1) h += 12;
    }
    if (h > 23 || g.minute > 59 || g.second > 59) return std::nullopt;
    return h * 3600 + g.minute * 60 + g.second;
}

struct DateNumber {
    int value;
    int digits;
    char role;  // 'Y' 'M' 'D' from a marker, 0 when the position decides
};

// A number that can only be a year: three or more digits, or too large for a day.
bool onlyYear(const DateNumber& n) {
    return n.digits >= 3 || n.value > 31;
}

int yearOf(const DateNumber& n) {
    return n.digits <= 2 ? windowYear(n.value) : n.value;
}

std::optional<double> dayIfValid(int year, int month, int day) {
    if (year < 100 || year > 9999) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    return dateFromParts(year, month, day);
}

// Year, month and day of three numbers: the locale's order first, then the other orders the
// platform falls back on, taking the first that makes a real date.
std::optional<double> threeNumbers(const DateNumber* n, DateOrder order) {
    const std::array<DateOrder, 4> tries = {order, DateOrder::YMD, DateOrder::MDY, DateOrder::DMY};
    for (DateOrder o : tries) {
        int yi = 0, mi = 1, di = 2;
        if (o == DateOrder::MDY) yi = 2, mi = 0, di = 1;
        if (o == DateOrder::DMY) yi = 2, mi = 1, di = 0;
        if (onlyYear(n[mi]) || onlyYear(n[di])) continue;
        if (auto d = dayIfValid(yearOf(n[yi]), n[mi].value, n[di].value)) return d;
    }
    return std::nullopt;
}

// Two numbers: a year and a month when one can only be a year (the first of that month),
// else month and day of the current year in the locale's order, or the other way round.
std::optional<double> twoNumbers(const DateNumber* n, DateOrder order) {
    if (onlyYear(n[0]) != onlyYear(n[1])) {
        const DateNumber& y = onlyYear(n[0]) ? n[0] : n[1];
        const DateNumber& m = onlyYear(n[0]) ? n[1] : n[0];
        return dayIfValid(yearOf(y), m.value, 1);
    }
    if (onlyYear(n[0])) return std::nullopt;
    const int year = QDate::currentDate().year();
    const bool dayFirst = order == DateOrder::DMY;
    if (auto d = dayIfValid(year, n[dayFirst ? 1 : 0].value, n[dayFirst ? 0 : 1].value)) return d;
    return dayIfValid(year, n[dayFirst ? 0 : 1].value, n[dayFirst ? 1 : 0].value);
}

// Numbers with a month's name: a year and a day in either order, or one of them alone.
std::optional<double> withMonthName(const std::vector<DateNumber>& n, int month) {
    const int thisYear = QDate::currentDate().year();
    if (n.size() == 1) {
        if (onlyYear(n[0])) return dayIfValid(yearOf(n[0]), month, 1);
        return dayIfValid(thisYear, month, n[0].value);
    }
    if (n.size() == 2) {
        if (onlyYear(n[0]) && !onlyYear(n[1])) return dayIfValid(yearOf(n[0]), month, n[1].value);
        if (onlyYear(n[0])) return std::nullopt;
        return dayIfValid(yearOf(n[1]), month, n[0].value);
    }
    return std::nullopt;
}

// Numbers with 年, 月 and 日: each marked number takes its part; unmarked ones fill the parts
// left in the locale's order. No year is the current one, no day the first.
std::optional<double> withMarkers(const std::vector<DateNumber>& n, DateOrder order) {
    std::optional<int> year, month, day;
    auto slot = [&](char role) -> std::optional<int>& {
        return role == 'Y' ? year : role == 'M' ? month : day;
    };
    for (const auto& x : n) {
        if (!x.role) continue;
        auto& s = slot(x.role);
        if (s) return std::nullopt;
        s = x.role == 'Y' ? yearOf(x) : x.value;
    }
    const char* roles = order == DateOrder::YMD ? "YMD" : order == DateOrder::MDY ? "MDY" : "DMY";
    for (const auto& x : n) {
        if (x.role) continue;
        const char* r = roles;
        while (*r && slot(*r)) ++r;
        if (!*r) return std::nullopt;
        slot(*r) = *r == 'Y' ? yearOf(x) : x.value;
    }
    if (!month) return std::nullopt;
    return dayIfValid(year.value_or(QDate::currentDate().year()), *month, day.value_or(1));
}

// The date run: numbers (each perhaps with 年/月/日) and at most one month name, with at most
// one separator between two of them.
std::optional<double> parseDateRun(const std::vector<Token>& v, size_t b, size_t e,
                                   const Locale& loc) {
    std::vector<DateNumber> numbers;
    int month = 0;
    bool marked = false;
    bool sepPending = false;
    for (size_t i = b; i < e; ++i) {
        const Token& t = v[i];
        switch (t.kind) {
            case Tok::Number: {
                DateNumber n{t.value, t.digits, 0};
                if (isTok(v, i + 1, Tok::Marker) && i + 1 < e) {
                    char m = v[i + 1].marker;
                    if (m != 'Y' && m != 'M' && m != 'D') return std::nullopt;
                    n.role = m;
                    marked = true;
                    ++i;
                }
                numbers.push_back(n);
                break;
            }
            case Tok::Month:
                if (month) return std::nullopt;
                month = t.value;
                break;
            case Tok::DateSep:
                // A separator stands between two parts; only an abbreviation may end with a
                // point ("Jun. 30").
                if (sepPending || i == b) return std::nullopt;
                if (i + 1 == e && !(t.sep == u'.' && v[i - 1].kind == Tok::Month))
                    return std::nullopt;
                sepPending = true;
                continue;
            default:
                return std::nullopt;
        }
        sepPending = false;
    }
    if (numbers.size() > 3) return std::nullopt;
    if (month) {
        if (marked) return std::nullopt;
        return withMonthName(numbers, month);
    }
    if (marked) return withMarkers(numbers, loc.dateOrder);
    if (numbers.size() == 3) return threeNumbers(numbers.data(), loc.dateOrder);
    if (numbers.size() == 2) return twoNumbers(numbers.data(), loc.dateOrder);
    // A lone number is not a date.
    return std::nullopt;
}

// ---- Values written as text -----------------------------------------------------------

QString pad2(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

// Renders one of the locale's own date or time patterns ("yyyy/mm/dd", "h:nn:ss AM/PM"); the
// full display-format language lives with Format, this is the small part the text form needs.
QString renderPattern(QStringView pat, const DateParts& p, const Locale& loc) {
    const bool twelve = pat.contains(u"AM/PM", Qt::CaseInsensitive);
    QString out;
    for (qsizetype i = 0; i < pat.size();) {
        QChar c = pat[i];
        if (c == u'"') {
            qsizetype j = pat.indexOf(u'"', i + 1);
            if (j < 0) j = pat.size();
            out += pat.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < pat.size()) {
            out += pat[i + 1];
            i += 2;
            continue;
        }
        if (pat.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            out += p.hour < 12 ? loc.amDesignator : loc.pmDesignator;
            i += 5;
            continue;
        }
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < pat.size() && pat[i + run].toLower() == lc) ++run;
        switch (lc.unicode()) {
            case u'y':
                out +=
                    run >= 3 ? QString::number(p.year).rightJustified(4, u'0') : pad2(p.year % 100);
                break;
            case u'm':
                if (run >= 4)
                    out += loc.monthNames.value(p.month - 1);
                else if (run == 3)
                    out += loc.monthAbbrevs.value(p.month - 1);
                else
                    out += run == 2 ? pad2(p.month) : QString::number(p.month);
                break;
            case u'd':
                if (run >= 4)
                    out += loc.dayNames.value(p.dayOfWeek - 1);
                else if (run == 3)
                    out += loc.dayAbbrevs.value(p.dayOfWeek - 1);
                else
                    out += run == 2 ? pad2(p.day) : QString::number(p.day);
                break;
            case u'h': {
                int h = p.hour;
                if (twelve) h = h % 12 == 0 ? 12 : h % 12;
                out += run >= 2 ? pad2(h) : QString::number(h);
                break;
            }
            case u'n':
                out += run >= 2 ? pad2(p.minute) : QString::number(p.minute);
                break;
            case u's':
                out += run >= 2 ? pad2(p.second) : QString::number(p.second);
                break;
            case u'/':
                out += loc.dateSeparator.repeated(run);
                break;
            case u':':
                out += loc.timeSeparator.repeated(run);
                break;
            default:
                out += pat.mid(i, run);
        }
        i += run;
    }
    return out;
}

// Digits of a Double or Single rounded to `precision` significant digits. The plain form holds
// at most `precision` digit positions: a number of 10^precision or more, or one below 1 whose
// leading zeros and digits would need more (1/36 is "2.77777777777778E-02" while 0.0254 stays),
// or one below 0.0001, takes the exponent form "1E+16", "1.5E-07". Negative zero keeps its sign.
QString floatText(double v, int precision, const Locale& loc) {
    if (v == 0) return std::signbit(v) ? QStringLiteral("-0") : QStringLiteral("0");
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[48];
    // The digits and the exponent first; which form shows them depends on both.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
    std::string_view sci(buf, r.ptr - buf);
    const size_t e = sci.find('e');
    int exponent = 0;
    const char* exponentText = sci.data() + e + 1;
    if (*exponentText == '+') ++exponentText;  // from_chars takes no plus sign
    std::from_chars(exponentText, sci.data() + sci.size(), exponent);
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int significant = int(digits.size());
    const bool exponentForm = exponent >= precision || exponent < -4 ||
                              (exponent < 0 && significant - exponent - 1 > precision);
    QString s;
    if (v < 0) s += u'-';
    if (exponentForm) {
        s += QChar(digits[0]);
        if (significant > 1) {
            s += loc.decimalSeparator;
            s += QLatin1StringView(digits.data() + 1, significant - 1);
        }
        s += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        s += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
    } else if (exponent < 0) {
        s += u'0';
        s += loc.decimalSeparator;
        s += QString(-exponent - 1, u'0');
        s += QLatin1StringView(digits.data(), significant);
    } else {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i) s += i < significant ? QChar(digits[i]) : QChar(u'0');
        if (significant > whole) {
            s += loc.decimalSeparator;
            s += QLatin1StringView(digits.data() + whole, significant - whole);
        }
    }
    return s;
}

QString decimalDigits(QString invariant, const Locale& loc) {
    if (loc.decimalSeparator != u'.') invariant.replace(u'.', loc.decimalSeparator);
    return invariant;
}

// ---- Coercions ------------------------------------------------------------------------

// Whole numbers of a text: "&H" literals keep their value, other text goes through a Double.
double numberOfText(const QString& s) {
    auto n = parseNumber(s);
    if (!n) typeMismatch();
    if (n->type() == VarType::Double) return n->doubleValue();
    if (n->type() == VarType::Integer) return n->integerValue();
    return n->longValue();
}

// A variant's value as a Double, for the targets that go through one.
double asDouble(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
            return 0;
        case VarType::Null:
            invalidUseOfNull();
        case VarType::Boolean:
            return v.boolValue() ? -1 : 0;
        case VarType::Byte:
            return v.byteValue();
        case VarType::Integer:
            return v.integerValue();
        case VarType::Long:
            return v.longValue();
        case VarType::Single:
            return v.singleValue();
        case VarType::Double:
            return v.doubleValue();
        case VarType::Date:
            return v.dateValue();
        case VarType::Currency:
            return v.currencyValue().toDouble();
        case VarType::Decimal:
            return v.decimalValue().toDouble();
        case VarType::String:
            return numberOfText(v.stringValue());
        case VarType::Object:
            return asDouble(valueOf(v));
        default:
            typeMismatch();
    }
}

// A whole number in [lo, hi], rounded half to even; Currency and Decimal are rounded exactly.
int64_t wholeNumber(const Variant& v, int64_t lo, int64_t hi) {
    int64_t r;
    switch (v.type()) {
        // Whole already: nothing to round (the general path below gives the same).
        case VarType::Integer:
            r = v.integerValue();
            break;
        case VarType::Long:
            r = v.longValue();
            break;
        case VarType::Byte:
            r = v.byteValue();
            break;
        case VarType::Currency: {
            int64_t raw = v.currencyValue().raw;
            int64_t q = raw / Currency::kScale, rem = raw % Currency::kScale;
            if (rem < 0) rem = -rem;
            const int64_t half = Currency::kScale / 2;
            if (rem > half || (rem == half && (q % 2 != 0))) q += raw < 0 ? -1 : 1;
            r = q;
            break;
        }
        case VarType::Decimal:
            r = v.decimalValue().toInt64();
            break;
        case VarType::Object:
            return wholeNumber(valueOf(v), lo, hi);
        default: {
            double d = roundHalfEven(asDouble(v));
            if (!(d >= double(lo) && d <= double(hi))) overflow();
            return int64_t(d);
        }
    }
    if (r < lo || r > hi) overflow();
    return r;
}

}  // namespace

// ---- Public: text read as a number or a date ------------------------------------------

std::optional<Variant> parseNumber(QStringView text, const Locale& locale) {
    auto n = scanNumber(text, locale);
    if (!n) return std::nullopt;
    if (n->radix) {
        if (n->radixIsInteger) return Variant(int16_t(n->radixValue));
        return Variant(n->radixValue);
    }
    return Variant(doubleFrom(*n));
}

std::optional<Decimal> parseDecimal(QStringView text, const Locale& locale) {
    auto n = scanNumber(text, locale);
    if (!n) return std::nullopt;
    return decimalFrom(*n);
}

std::optional<double> parseDate(QStringView text, const Locale& locale) {
    auto tokens = tokenizeDate(text, locale);
    if (!tokens || tokens->empty()) return std::nullopt;
    const auto& v = *tokens;

    bool invalid = false;
    auto time = findTimeGroup(v, invalid);
    if (invalid) return std::nullopt;
    // The date stands wholly before or wholly after the time, apart from it by blanks (or a
    // comma after the date).
    size_t db = 0, de = v.size();
    int seconds = 0;
    if (time) {
        auto s = timeSeconds(*time);
        if (!s) return std::nullopt;
        seconds = *s;
        if (time->begin > 0 && time->end < v.size()) return std::nullopt;
        if (time->begin > 0) {
            de = time->begin;
            if (v[de - 1].kind == Tok::DateSep && v[de - 1].sep == u',') --de;
        } else {
            db = time->end;
            if (db < v.size() && !v[db].blankBefore && v[db].kind != Tok::Month &&
                v[time->end - 1].kind != Tok::Marker)
                return std::nullopt;
        }
    }
    double day = 0;
    if (db < de) {
        auto d = parseDateRun(v, db, de, locale);
        if (!d) return std::nullopt;
        day = *d;
    } else if (!time) {
        return std::nullopt;
    }
    return combineDateTime(day, seconds / 86400.0);
}

// ---- Public: values written as text ---------------------------------------------------

QString numberToText(double v, const Locale& locale) {
    return floatText(v, 15, locale);
}

QString singleToText(float v, const Locale& locale) {
    return floatText(double(v), 7, locale);
}

QString dateToText(double serial, const Locale& locale) {
    const DateParts p = splitDate(serial);
    const bool hasTime = p.hour || p.minute || p.second;
    // 1899-12-30 is the day of a time alone; any other day shows its time only when it has one.
    const bool timeOnly = p.year == 1899 && p.month == 12 && p.day == 30;
    if (timeOnly) return renderPattern(locale.timeFormat, p, locale);
    QString date = renderPattern(locale.shortDateFormat, p, locale);
    if (!hasTime) return date;
    return date + u' ' + renderPattern(locale.timeFormat, p, locale);
}

QString toText(const Variant& v, const Locale& locale) {
    switch (v.type()) {
        case VarType::Empty:
            return QString();
        case VarType::Null:
            invalidUseOfNull();
        case VarType::Boolean:
            return v.boolValue() ? locale.trueText : locale.falseText;
        case VarType::Byte:
            return QString::number(v.byteValue());
        case VarType::Integer:
            return QString::number(v.integerValue());
        case VarType::Long:
            return QString::number(v.longValue());
        case VarType::Single:
            return singleToText(v.singleValue(), locale);
        case VarType::Double:
            return numberToText(v.doubleValue(), locale);
        case VarType::Currency:
            return decimalDigits(v.currencyValue().toString(), locale);
        case VarType::Decimal:
            return decimalDigits(v.decimalValue().toString(), locale);
        case VarType::Date:
            return dateToText(v.dateValue(), locale);
        case VarType::String:
            return v.stringValue();
        case VarType::Object:
            return toText(valueOf(v), locale);
        default:
            typeMismatch();
    }
}

// ---- Public: coercions ----------------------------------------------------------------

double roundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double r = std::round(v);  // half away from zero
    if (std::fabs(r - v) == 0.5) r = 2.0 * std::round(v / 2.0);
    return r == 0 ? 0.0 : r;
}

bool toBool(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean:
            return v.boolValue();
        case VarType::Currency:
            return v.currencyValue().raw != 0;
        case VarType::Decimal:
            return !v.decimalValue().isZero();
        case VarType::String: {
            const Locale& loc = Locale::current();
            QStringView s = QStringView(v.stringValue()).trimmed();
            // "#TRUE#" and "#FALSE#" are the Booleans as date-style literals write them.
            if (s.compare(u"True", Qt::CaseInsensitive) == 0 ||
                s.compare(loc.trueText, Qt::CaseInsensitive) == 0 ||
                s.compare(u"#True#", Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(u"False", Qt::CaseInsensitive) == 0 ||
                s.compare(loc.falseText, Qt::CaseInsensitive) == 0 ||
                s.compare(u"#False#", Qt::CaseInsensitive) == 0)
                return false;
            return numberOfText(v.stringValue()) != 0;
        }
        case VarType::Object:
            return toBool(valueOf(v));
        default:
            return asDouble(v) != 0;
    }
}

uint8_t toByte(const Variant& v) {
    // True is all bits set, which in a Byte is 255.
    if (v.type() == VarType::Boolean) return v.boolValue() ? 0xFF : 0;
    return uint8_t(wholeNumber(v, 0, 255));
}

int16_t toInteger(const Variant& v) {
    return int16_t(wholeNumber(v, INT16_MIN, INT16_MAX));
}

int32_t toLong(const Variant& v) {
    return int32_t(wholeNumber(v, INT32_MIN, INT32_MAX));
}

float toSingle(const Variant& v) {
    double d = asDouble(v);
    float f = float(d);
    if (std::isfinite(d) && std::isinf(f)) overflow();
    return f;
}

double toDouble(const Variant& v) {
    return asDouble(v);
}

Currency toCurrency(const Variant& v) {
    switch (v.type()) {
        case VarType::Currency:
            return v.currencyValue();
        case VarType::Decimal:
            return Currency::fromDecimal(v.decimalValue());
        case VarType::String:
            return Currency::fromDecimal(toDecimal(v));
        case VarType::Object:
            return toCurrency(valueOf(v));
        default:
            return Currency::fromDouble(asDouble(v));
    }
}

Decimal toDecimal(const Variant& v) {
    switch (v.type()) {
        case VarType::Decimal:
            return v.decimalValue();
        case VarType::Currency:
            return v.currencyValue().toDecimal();
        case VarType::Boolean:
            return Decimal::fromInt64(v.boolValue() ? -1 : 0);
        case VarType::Byte:
            return Decimal::fromInt64(v.byteValue());
        case VarType::Integer:
            return Decimal::fromInt64(v.integerValue());
        case VarType::Long:
            return Decimal::fromInt64(v.longValue());
        case VarType::Single: {
            // A Single carries seven digits; widening it first would invent the rest
            // (0.1 as a Single is 0.100000001490116 as a Double). Written and read back with
            // the same locale, so its separators cannot get in the way.
            const Locale& loc = Locale::current();
            auto d = parseDecimal(singleToText(v.singleValue(), loc), loc);
            if (!d) overflow();
            return *d;
        }
        case VarType::String: {
            auto d = parseDecimal(v.stringValue());
            if (!d) typeMismatch();
            return *d;
        }
        case VarType::Object:
            return toDecimal(valueOf(v));
        default:
            return Decimal::fromDouble(asDouble(v));
    }
}

double toDate(const Variant& v) {
    double serial;
    switch (v.type()) {
        case VarType::Date:
            return v.dateValue();
        case VarType::String: {
            // Text is read as a date only; a text holding a plain number is not one.
            auto d = parseDate(v.stringValue());
            if (!d) typeMismatch();
            return *d;
        }
        case VarType::Object:
            return toDate(valueOf(v));
        default:
            serial = asDouble(v);
    }
    if (!(serial > kMinDate - 1 && serial < std::floor(kMaxDate) + 1)) overflow();
    return serial;
}

Variant valueOf(const Variant& v) {
    Variant cur = v;
    // A default member may hand out another object with a default member of its own; a chain
    // that never reaches a value is refused rather than followed for ever.
    for (int depth = 0; cur.isObject(); ++depth) {
        if (depth >= 16) typeMismatch();
        Object& o = objectOf(cur);
        cur = o.invoke(QStringView(), CallKind::Get, {});
    }
    return cur;
}

Variant changeType(const Variant& v, VarType target) {
    switch (target) {
        case VarType::Empty:
            return Variant();
        case VarType::Null:
            if (v.isNull()) return v;
            typeMismatch();
        case VarType::Variant:
            return v;
        case VarType::Boolean:
            return Variant(toBool(v));
        case VarType::Byte:
            return Variant(toByte(v));
        case VarType::Integer:
            return Variant(toInteger(v));
        case VarType::Long:
            return Variant(toLong(v));
        case VarType::Single:
            return Variant(toSingle(v));
        case VarType::Double:
            return Variant(toDouble(v));
        case VarType::Currency:
            return Variant(toCurrency(v));
        case VarType::Decimal:
            return Variant(toDecimal(v));
        case VarType::Date:
            return Variant::date(toDate(v));
        case VarType::String:
            return Variant(toText(v));
        case VarType::Object:
        case VarType::Error:
        case VarType::Array:
            if (v.type() == target) return v;
            typeMismatch();
    }
    typeMismatch();
}

}  // namespace automation
