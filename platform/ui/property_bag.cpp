// The property bag: the default rule, and the text form of saved settings.
//
// Text form of values (one line each, no line breaks inside):
//   "text"            texts, with \\ \" \n \r \t and \uXXXX escapes
//   5%  5&  &H8000000F&  1.5!  1.5#  12.5@    Integer, Long (system colours in hex), Single,
//                                             Double, Currency
//   Byte(5)  Decimal(12.50)  Date(38168.5)  Error(-2147352572)
//   True  False  Empty  Null  Nothing
//   Font(Name="ＭＳ ゴシック", Size=9.75, Weight=400, Italic=False, Underline=False,
//        Strikethrough=False, Charset=128)
//   Array<Variant>[0:3]{1&, "a", Empty}   element type, lower bound and count per dimension
#include "property_bag.h"

#include <charconv>
#include <cmath>

#include "automation/error.h"
#include "automation/object.h"
#include "font.h"
#include "values.h"

namespace ui {

using automation::ArrayRef;
using automation::Currency;
using automation::Decimal;
using automation::Error;
using automation::SafeArray;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

// Shared exit for malformed text, bad keys and unsavable values. Being noreturn, it lets a
// function or a switch case end on it without returning a value; take the attribute away and
// functions such as elementTypeFromName would appear to run off their end.
[[noreturn]] void invalid(const QString& why) {
    throw Error(errc::InvalidPropertyValue, why);
}

// ---- Decimal digits without the general arithmetic -------------------------------------

using u128 = unsigned __int128;

// Joins the three 32-bit parts into one 96-bit integer, ignoring sign and scale. For 12.50 the
// result is 1250, with the scale of 2 kept apart. The casts come before the shifts because
// shifting a 32-bit part by 32 or 64 would be undefined.
u128 magnitudeOf(const Decimal& d) {
    return (static_cast<u128>(d.hi()) << 64) | (static_cast<u128>(d.mid()) << 32) | d.lo();
}

// Works on the raw digits so that the scale survives: trailing zeros are kept, and decimalFromText
// gets the same scale back from the text.
QString decimalText(const Decimal& d) {
    u128 m = magnitudeOf(d);
    QString digits;
    // Tests at the end so that zero still yields one digit.
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads until one digit stands before the point. With digits 5 and scale 2, "5" grows to "005"
    // and the point goes in at index 1, giving "0.05"; 1250 with scale 2 needs no padding and
    // becomes "12.50".
    int scale = d.scale();
    while (digits.size() <= scale) digits.prepend(u'0');
    if (scale > 0) digits.insert(digits.size() - scale, u'.');
    if (d.isNegative()) digits.prepend(u'-');
    return digits;
}

// Accepts an optional sign, digits and at most one point. "12.50" gives the magnitude 1250 and the
// scale 2. Blanks and exponents are refused, so callers trim first where blanks may occur.
Decimal decimalFromText(QStringView s) {
    bool negative = false;
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    u128 m = 0;
    // -1 means that no point has been seen; from the point on, it counts the digits after it. A
    // second point then falls through to the digit test and is refused.
    int scale = -1;
    int digits = 0;
    const u128 limit = (static_cast<u128>(1) << 96) - 1;
    for (; i < s.size(); ++i) {
        if (s[i] == u'.' && scale < 0) {
            scale = 0;
            continue;
        }
        // isDigit also accepts digits of other scripts, whose codes would give wrong values when
        // '0' is subtracted, hence the upper bound at '9'.
        if (!s[i].isDigit() || s[i].unicode() > u'9') invalid(QStringLiteral("bad decimal"));
        m = m * 10 + (s[i].unicode() - u'0');
        // Tested after each digit, so the magnitude stays below ten times 2^96 plus ten and cannot
        // wrap in 128 bits, however long the input is.
        if (m > limit) throw Error(errc::Overflow);
        ++digits;
        if (scale >= 0) ++scale;
    }
    // Counting digits separately refuses a lone sign, a lone point and empty text, while "12."
    // passes with scale 0.
    if (digits == 0 || scale > Decimal::kMaxScale) invalid(QStringLiteral("bad decimal"));
    // The parts go in from high to low; the 32-bit casts drop the bits that belong to the parts
    // above.
    return Decimal(static_cast<uint32_t>(m >> 64), static_cast<uint32_t>(m >> 32),
                   static_cast<uint32_t>(m), scale < 0 ? 0 : scale, negative);
}

// Exact comparison of two decimals: equal values at any scale are equal.
bool sameDecimal(const Decimal& a, const Decimal& b) {
    // Zeros are settled first, so neither their sign nor their scale can make them differ.
    if (a.isZero() || b.isZero()) return a.isZero() && b.isZero();
    if (a.isNegative() != b.isNegative()) return false;
    u128 ma = magnitudeOf(a), mb = magnitudeOf(b);
    int sa = a.scale(), sb = b.scale();
    // Bring both to the smaller scale when that loses nothing.
    while (sa > sb) {
        // A nonzero digit beyond the other number's scale means the values differ: 1.25 against
        // 1.2 stops here, while 1.50 against 1.5 drops its zero and compares 15 with 15. At most
        // one of the two loops runs.
        if (ma % 10 != 0) return false;
        ma /= 10;
        --sa;
    }
    while (sb > sa) {
        if (mb % 10 != 0) return false;
        mb /= 10;
        --sb;
    }
    return ma == mb;
}

// The raw value counts ten-thousandths: 125000 is written as "12.5". Splitting it with integer
// arithmetic avoids the rounding a double would bring.
QString currencyText(Currency c) {
    int64_t raw = c.raw;
    bool negative = raw < 0;
    // Negating the lowest 64-bit value directly would overflow. Adding one first, negating, and
    // adding the one back as unsigned gives the magnitude for the whole range.
    uint64_t u = negative ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
    QString s = QString::number(u / 10000);
    uint64_t frac = u % 10000;
    if (frac) {
        // The fraction needs its leading zeros before the trailing ones are cut: a remainder of
        // 500 becomes "0500" and then "05", not "5", which would read as five tenths.
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QChar(u'0'));
        while (f.endsWith(u'0')) f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

// Inverse of currencyText, by way of the decimal parser. "12.5" arrives as 125 with scale 1 and is
// multiplied by ten three times to reach the raw value 125000.
Currency currencyFromText(QStringView s) {
    Decimal d = decimalFromText(s);
    // Judged by the number of written places, so "1.00000" is refused as well, even though its
    // last digit is zero.
    if (d.scale() > 4) invalid(QStringLiteral("bad currency"));
    u128 m = magnitudeOf(d);
    for (int i = d.scale(); i < 4; ++i) m *= 10;
    // The negative range reaches one further than the positive one. The magnitude has at most 96
    // bits before scaling, so multiplying by up to 10000 cannot wrap 128 bits before this test.
    if (m > static_cast<u128>(INT64_MAX) + (d.isNegative() ? 1 : 0)) throw Error(errc::Overflow);
    // Subtracting one before the cast keeps a magnitude of 2^63 within int64_t; the final -1
    // restores it as the lowest value.
    int64_t raw = d.isNegative() ? -static_cast<int64_t>(m - 1) - 1 : static_cast<int64_t>(m);
    return Currency::fromRaw(raw);
}

// to_chars without a precision writes the shortest text that reads back to the same value of type
// F, independent of the locale. Keep F as the value's own type: a float widened to double would be
// written with many more digits.
template <class F>
QString floatText(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

// Inverse of floatText, for the same type F.
template <class F>
F floatFromText(QStringView s) {
    QByteArray b = s.toLatin1();
    F v{};
    auto r = std::from_chars(b.data(), b.data() + b.size(), v);
    // from_chars stops quietly at the first character it cannot use, so the end pointer must be
    // checked too: "1.5x" would otherwise pass as 1.5. Empty and out-of-range input fails through
    // the error code.
    if (r.ec != std::errc() || r.ptr != b.data() + b.size()) invalid(QStringLiteral("bad number"));
    return v;
}

// Escapes line breaks because toText puts one setting on a line and fromText splits at line feeds
// before it looks at quotes; a raw break inside a text would cut the setting in two.
QString quoted(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        char16_t u = c.unicode();
        // A complete surrogate pair is copied as it is, both halves at once. The extra step of the
        // index keeps the second half from being taken for a broken one below.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
            continue;
        }
        switch (u) {
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            default:
                // Control characters and halves of broken pairs stay readable and survive.
                if (u < 0x20 || u == 0x7F || c.isSurrogate())
                    out += QStringLiteral("\\u%1").arg(u, 4, 16, QChar(u'0'));
                else
                    out += c;
        }
    }
    out += u'"';
    return out;
}

QString boolText(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// These names are part of the saved form, so changing one makes earlier saved arrays unreadable.
// Types without a case of their own are written as Variant.
QString elementTypeName(VarType t) {
    switch (t) {
        case VarType::Byte:
            return QStringLiteral("Byte");
        case VarType::Integer:
            return QStringLiteral("Integer");
        case VarType::Long:
            return QStringLiteral("Long");
        case VarType::Single:
            return QStringLiteral("Single");
        case VarType::Double:
            return QStringLiteral("Double");
        case VarType::Currency:
            return QStringLiteral("Currency");
        case VarType::Decimal:
            return QStringLiteral("Decimal");
        case VarType::Date:
            return QStringLiteral("Date");
        case VarType::String:
            return QStringLiteral("String");
        case VarType::Boolean:
            return QStringLiteral("Boolean");
        case VarType::Object:
            return QStringLiteral("Object");
        case VarType::Error:
            return QStringLiteral("Error");
        default:
            return QStringLiteral("Variant");
    }
}

// Searches by the names elementTypeName writes, so both directions share one spelling. A type
// added there must also be added to this list, or arrays of it can be written but not read.
VarType elementTypeFromName(QStringView n) {
    static const VarType all[] = {
        VarType::Byte,     VarType::Integer, VarType::Long,   VarType::Single, VarType::Double,
        VarType::Currency, VarType::Decimal, VarType::Date,   VarType::String, VarType::Boolean,
        VarType::Object,   VarType::Error,   VarType::Variant};
    for (VarType t : all)
        if (n.compare(elementTypeName(t), Qt::CaseInsensitive) == 0) return t;
    invalid(QStringLiteral("unknown array element type"));
}

// ---- Reading the text form ----------------------------------------------------------------

class Reader {
public:
    // Holds a view, not a copy: the text must outlive the reader. The methods share one cursor,
    // i_, and move it past what they have read. A failure leaves by exception, so the cursor is
    // not set back.
    explicit Reader(QStringView s) : s_(s) {}

    // Chooses by the first character: a quote starts a text, a digit, sign, point or & a number,
    // and anything else must be a word. font() and array() call back into this method for their
    // parts, which is how arrays nest.
    Variant value() {
        skipBlanks();
        if (atEnd()) invalid(QStringLiteral("value missing"));
        QChar c = s_[i_];
        if (c == u'"') return Variant(text());
        if (c == u'&' || c == u'-' || c == u'+' || c == u'.' ||
            (c.isDigit() && c.unicode() <= u'9'))
            return number();
        QString word = identifier();
        if (word.isEmpty()) invalid(QStringLiteral("unexpected '%1'").arg(c));
        if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return Variant(true);
        if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return Variant(false);
        if (word.compare(QLatin1String("Empty"), Qt::CaseInsensitive) == 0) return Variant();
        if (word.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) return Variant::null();
        if (word.compare(QLatin1String("Nothing"), Qt::CaseInsensitive) == 0)
            return Variant::nothing();
        if (word.compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0) return font();
        if (word.compare(QLatin1String("Array"), Qt::CaseInsensitive) == 0) return array();
        // The plain words and the two compound forms have been dealt with, so what remains has the
        // shape Word(content). The content is taken up to the first closing bracket, which suits
        // these forms because none of them holds a text.
        expect(u'(');
        QString inner = until(u')');
        expect(u')');
        if (word.compare(QLatin1String("Byte"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            // Parsed wide and then tested, so Byte(256) is refused rather than wrapped to 0.
            uint v = inner.toUInt(&ok);
            if (!ok || v > 255) invalid(QStringLiteral("bad byte"));
            return Variant(static_cast<uint8_t>(v));
        }
        if (word.compare(QLatin1String("Decimal"), Qt::CaseInsensitive) == 0)
            return Variant(decimalFromText(inner));
        if (word.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return Variant::date(floatFromText<double>(inner));
        if (word.compare(QLatin1String("Error"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            int v = inner.toInt(&ok);
            if (!ok) invalid(QStringLiteral("bad error value"));
            return Variant::error(v);
        }
        invalid(QStringLiteral("unknown value '%1'").arg(word));
    }

    void skipBlanks() {
        while (!atEnd() && (s_[i_] == u' ' || s_[i_] == u'\t')) ++i_;
    }
    bool atEnd() const { return i_ >= s_.size(); }

private:
    // Called with the cursor on the opening quote. Returns at the first quote that is not escaped,
    // leaving the cursor just past it; running out of text before that is an error.
    QString text() {
        ++i_;  // opening quote
        QString out;
        while (true) {
            if (atEnd()) invalid(QStringLiteral("text not closed"));
            QChar c = s_[i_++];
            if (c == u'"') return out;
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd()) invalid(QStringLiteral("text not closed"));
            QChar e = s_[i_++];
            switch (e.unicode()) {
                case u'\\':
                    out += u'\\';
                    break;
                case u'"':
                    out += u'"';
                    break;
                case u'n':
                    out += u'\n';
                    break;
                case u'r':
                    out += u'\r';
                    break;
                case u't':
                    out += u'\t';
                    break;
                case u'u': {
                    // Tested before slicing, since sliced requires the range to lie within the
                    // view.
                    if (i_ + 4 > s_.size()) invalid(QStringLiteral("bad escape"));
                    bool ok = false;
                    uint code = s_.sliced(i_, 4).toUInt(&ok, 16);
                    if (!ok) invalid(QStringLiteral("bad escape"));
                    // One escape gives one UTF-16 unit, so half of a broken pair that quoted()
                    // escaped comes back unchanged.
                    out += QChar(static_cast<char16_t>(code));
                    i_ += 4;
                    break;
                }
                default:
                    invalid(QStringLiteral("bad escape"));
            }
        }
    }

    // The character after the digits decides the type: 5% is an Integer, 5& a Long. A number
    // without such a suffix is refused, since its type would have to be guessed.
    Variant number() {
        qsizetype start = i_;
        if (s_.sliced(i_).startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
            i_ += 2;
            qsizetype digits = i_;
            while (!atEnd() && isHex(s_[i_])) ++i_;
            bool ok = false;
            // Read as unsigned and then reinterpreted, because system colours have the top bit
            // set: &H8000000F& reads as 2147483663 and becomes the Long -2147483633. A signed
            // parse would reject it.
            uint v = s_.sliced(digits, i_ - digits).toUInt(&ok, 16);
            if (!ok || atEnd() || s_[i_] != u'&') invalid(QStringLiteral("bad hexadecimal number"));
            ++i_;
            return Variant(static_cast<int32_t>(v));
        }
        while (!atEnd() && isNumberChar(s_[i_])) ++i_;
        // The scan above stops at the suffix because none of the suffix characters is in
        // isNumberChar. It accepts loosely, and the conversions below reject bodies such as "1-2"
        // or, for whole numbers, "1.5".
        QStringView body = s_.sliced(start, i_ - start);
        if (atEnd()) invalid(QStringLiteral("number without its type"));
        QChar suffix = s_[i_++];
        switch (suffix.unicode()) {
            case u'%': {
                bool ok = false;
                int v = body.toInt(&ok);
                // Parsed as int first, so 40000% fails here instead of wrapping to a negative
                // Integer.
                if (!ok || v < INT16_MIN || v > INT16_MAX) invalid(QStringLiteral("bad integer"));
                return Variant(static_cast<int16_t>(v));
            }
            case u'&': {
                bool ok = false;
                int v = body.toInt(&ok);
                if (!ok) invalid(QStringLiteral("bad long"));
                return Variant(static_cast<int32_t>(v));
            }
            case u'!':
                return Variant(floatFromText<float>(body));
            case u'#':
                return Variant(floatFromText<double>(body));
            case u'@':
                return Variant(currencyFromText(body));
            default:
                invalid(QStringLiteral("number without its type"));
        }
    }

    // Starts from a new Font and applies the attributes in the order found, so one that is left
    // out keeps the value a new Font has, and a repeated one takes the last value given.
    Variant font() {
        expect(u'(');
        auto f = std::make_shared<Font>();
        skipBlanks();
        // Empty brackets need their own test, because the loop below insists on a key.
        if (!atEnd() && s_[i_] == u')') {
            ++i_;
            return Variant(automation::ObjectRef(f));
        }
        while (true) {
            skipBlanks();
            QString key = identifier();
            expect(u'=');
            // Attribute values go through the general reader, so numbers carry their suffix here
            // too, as in Size=9.75# or Weight=400&.
            Variant v = value();
            if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                if (!v.isString()) invalid(QStringLiteral("bad font name"));
                f->setName(v.stringValue());
            } else if (key.compare(QLatin1String("Size"), Qt::CaseInsensitive) == 0)
                f->setSize(numberFromVariant(v));
            else if (key.compare(QLatin1String("Weight"), Qt::CaseInsensitive) == 0)
                f->setWeight(longFromVariant(v));
            else if (key.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0)
                f->setItalic(boolFromVariant(v));
            else if (key.compare(QLatin1String("Underline"), Qt::CaseInsensitive) == 0)
                f->setUnderline(boolFromVariant(v));
            else if (key.compare(QLatin1String("Strikethrough"), Qt::CaseInsensitive) == 0)
                f->setStrikethrough(boolFromVariant(v));
            else if (key.compare(QLatin1String("Charset"), Qt::CaseInsensitive) == 0)
                f->setCharset(longFromVariant(v));
            else
                invalid(QStringLiteral("unknown font attribute '%1'").arg(key));
            // A comma must be followed by another attribute: after "Italic=True, )" the next turn
            // finds no key and fails at the expected '='.
            skipBlanks();
            if (!atEnd() && s_[i_] == u',') {
                ++i_;
                continue;
            }
            expect(u')');
            return Variant(automation::ObjectRef(f));
        }
    }

    // Reads element type, bounds and elements in that order, because the array can be created only
    // when type and bounds are known. In Array<Variant>[0:3]{1&, "a", Empty} the bound means lower
    // index 0 and three elements.
    Variant array() {
        expect(u'<');
        VarType element = elementTypeFromName(identifier());
        expect(u'>');
        expect(u'[');
        std::vector<SafeArray::Bound> bounds;
        while (true) {
            SafeArray::Bound b;
            b.lower = wholeNumber();
            expect(u':');
            b.count = wholeNumber();
            // Refused before SafeArray is built from it; a count of zero is allowed.
            if (b.count < 0) invalid(QStringLiteral("bad array bounds"));
            bounds.push_back(b);
            skipBlanks();
            if (!atEnd() && s_[i_] == u',') {
                ++i_;
                continue;
            }
            expect(u']');
            break;
        }
        auto arr = std::make_shared<SafeArray>(bounds, element);
        expect(u'{');
        size_t n = 0;
        skipBlanks();
        if (!atEnd() && s_[i_] == u'}') {
            ++i_;
        } else {
            while (true) {
                Variant item = value();
                // Tested before the store, so surplus elements cannot be written past the end of
                // the array.
                if (n >= arr->size()) invalid(QStringLiteral("too many array elements"));
                (*arr)[n++] = std::move(item);
                skipBlanks();
                if (!atEnd() && s_[i_] == u',') {
                    ++i_;
                    continue;
                }
                expect(u'}');
                break;
            }
        }
        // Also covers "{}", which skips the loop with n at 0 and therefore fits only an array of
        // size zero.
        if (n != arr->size()) invalid(QStringLiteral("too few array elements"));
        return Variant(ArrayRef(arr));
    }

    // Reads a bound, which may be negative. With no digits, or a value beyond int, the conversion
    // fails and the text is refused.
    int wholeNumber() {
        skipBlanks();
        qsizetype start = i_;
        if (!atEnd() && s_[i_] == u'-') ++i_;
        while (!atEnd() && s_[i_].isDigit()) ++i_;
        bool ok = false;
        int v = s_.sliced(start, i_ - start).toInt(&ok);
        if (!ok) invalid(QStringLiteral("number expected"));
        return v;
    }

    // Returns an empty string, without failing, when no word starts here; the callers detect that
    // themselves, value() directly and font() through the '=' it expects next.
    QString identifier() {
        skipBlanks();
        qsizetype start = i_;
        while (!atEnd() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_')) ++i_;
        return s_.sliced(start, i_ - start).toString();
    }

    // Stops on the end character without consuming it, or at the end of the text; the expect()
    // that follows tells the two apart.
    QString until(QChar end) {
        qsizetype start = i_;
        while (!atEnd() && s_[i_] != end) ++i_;
        return s_.sliced(start, i_ - start).trimmed().toString();
    }

    // Skips blanks before the character but not after it, so blanks around punctuation are
    // accepted as long as the next reading step skips them too.
    void expect(QChar c) {
        skipBlanks();
        if (atEnd() || s_[i_] != c) invalid(QStringLiteral("'%1' expected").arg(c));
        ++i_;
    }

    static bool isHex(QChar c) {
        char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    }
    static bool isNumberChar(QChar c) {
        char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'e' ||
               u == u'E' || u == u'i' || u == u'n' || u == u'f' || u == u'a';
    }

    QStringView s_;
    qsizetype i_ = 0;
};

// Separates the bag's values from the caller's: a font is cloned, so changing it after
// WriteProperty or ReadProperty leaves the stored one alone. Objects other than fonts are refused
// here, at the time of writing, rather than later when the text is made.
Variant copyForBag(const Variant& v) {
    if (v.isObject()) {
        if (!v.objectValue()) return v;
        if (auto* f = dynamic_cast<Font*>(v.objectValue().get()))
            return Variant(automation::ObjectRef(f->clone()));
        invalid(QStringLiteral("an object of type %1 cannot be saved")
                    .arg(v.objectValue()->typeName()));
    }
    if (v.isArray() && v.arrayValue()) {
        auto copy = std::make_shared<SafeArray>(*v.arrayValue());
        // Copying the array alone would leave its elements referring to the same fonts and inner
        // arrays, so the elements are copied in turn.
        for (auto& item : copy->data()) item = copyForBag(item);
        return Variant(ArrayRef(copy));
    }
    return v;
}

}  // namespace

// ---- Single values -------------------------------------------------------------------------

QString settingToText(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
            return QStringLiteral("Empty");
        case VarType::Null:
            return QStringLiteral("Null");
        case VarType::Boolean:
            return boolText(v.boolValue());
        case VarType::Byte:
            return QStringLiteral("Byte(%1)").arg(v.byteValue());
        case VarType::Integer:
            return QString::number(v.integerValue()) + u'%';
        case VarType::Long: {
            // Unsigned so that the mask works on the bit pattern: a value from &H80000000 to
            // &H800000FF is written in hex, so -2147483633 becomes &H8000000F&, while 5 stays 5&.
            uint32_t u = static_cast<uint32_t>(v.longValue());
            // System colours read best the way they are always written.
            if ((u & 0xFFFFFF00u) == 0x80000000u)
                return QLatin1String("&H") + QString::number(u, 16).toUpper() + u'&';
            return QString::number(v.longValue()) + u'&';
        }
        case VarType::Single:
            return floatText(v.singleValue()) + u'!';
        case VarType::Double:
            return floatText(v.doubleValue()) + u'#';
        case VarType::Currency:
            return currencyText(v.currencyValue()) + u'@';
        case VarType::Decimal:
            return QStringLiteral("Decimal(%1)").arg(decimalText(v.decimalValue()));
        case VarType::Date:
            return QStringLiteral("Date(%1)").arg(floatText(v.dateValue()));
        case VarType::Error:
            return QStringLiteral("Error(%1)").arg(v.errorValue());
        case VarType::String:
            return quoted(v.stringValue());
        case VarType::Object: {
            if (!v.objectValue()) return QStringLiteral("Nothing");
            auto* f = dynamic_cast<Font*>(v.objectValue().get());
            if (!f)
                invalid(QStringLiteral("an object of type %1 cannot be saved")
                            .arg(v.objectValue()->typeName()));
            // The values are filled in by one call with several arguments, which replaces the
            // markers in a single pass; with chained calls, a font name containing "%2" would
            // itself be filled in. Quoting the name keeps commas and brackets in it from ending
            // the attribute.
            return QStringLiteral(
                       "Font(Name=%1, Size=%2, Weight=%3, Italic=%4, Underline=%5, "
                       "Strikethrough=%6, Charset=%7)")
                .arg(quoted(f->name()), floatText(f->size()) + u'#',
                     QString::number(f->weight()) + u'&', boolText(f->italic()),
                     boolText(f->underline()), boolText(f->strikethrough()),
                     QString::number(f->charset()) + u'&');
        }
        case VarType::Array: {
            const SafeArray* a = v.arrayValue().get();
            // A missing array is written as Empty, and so comes back as an Empty value, not as an
            // array.
            if (!a) return QStringLiteral("Empty");
            QString s = QStringLiteral("Array<%1>[").arg(elementTypeName(a->elementType()));
            for (int d = 0; d < a->dimensions(); ++d) {
                if (d) s += QLatin1String(", ");
                // The second number is the count, not the upper bound: indexes 1 to 3 are written
                // 1:3, and so are three elements starting at any other lower bound, with that
                // bound in front.
                s += QStringLiteral("%1:%2").arg(a->bounds()[d].lower).arg(a->bounds()[d].count);
            }
            s += QLatin1String("]{");
            for (size_t i = 0; i < a->size(); ++i) {
                if (i) s += QLatin1String(", ");
                // Elements are written in storage order, the order Reader::array() fills them in,
                // and carry their own type marks.
                s += settingToText((*a)[i]);
            }
            return s + u'}';
        }
        default:
            invalid(QStringLiteral("a value of this type cannot be saved"));
    }
}

// The value must use up the whole text apart from trailing blanks, so "5% 6%" is an error rather
// than a silent 5.
Variant settingFromText(QStringView text) {
    Reader r(text);
    Variant v = r.value();
    r.skipBlanks();
    if (!r.atEnd()) invalid(QStringLiteral("unexpected text after the value"));
    return v;
}

// ---- The bag -----------------------------------------------------------------------------

bool PropertyBag::sameSetting(const Variant& a, const Variant& b) {
    if (a.isNumber() && b.isNumber()) {
        if (a.type() == VarType::Decimal && b.type() == VarType::Decimal)
            return sameDecimal(a.decimalValue(), b.decimalValue());
        return numberFromVariant(a) == numberFromVariant(b);
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case VarType::Object: {
            const auto& x = a.objectValue();
            const auto& y = b.objectValue();
            if (x == y) return true;
            // Reached when the references differ. The cast of a null reference gives null, so
            // Nothing never equals a font; two separate fonts are equal when sameAs says so.
            auto* fx = dynamic_cast<Font*>(x.get());
            auto* fy = dynamic_cast<Font*>(y.get());
            return fx && fy && fx->sameAs(*fy);
        }
        case VarType::Array: {
            const SafeArray* x = a.arrayValue().get();
            const SafeArray* y = b.arrayValue().get();
            // With one side missing, the pointers are equal only if both are.
            if (!x || !y) return x == y;
            if (x->dimensions() != y->dimensions() || x->size() != y->size()) return false;
            // The lower bounds count too: [0:3] and [1:3] hold as many elements but are different
            // settings.
            for (int d = 0; d < x->dimensions(); ++d)
                if (x->bounds()[d].lower != y->bounds()[d].lower ||
                    x->bounds()[d].count != y->bounds()[d].count)
                    return false;
            for (size_t i = 0; i < x->size(); ++i)
                if (!sameSetting((*x)[i], (*y)[i])) return false;
            return true;
        }
        default:
            return a.sameAs(b);
    }
}

// Searches in order, ignoring case, so "caption" finds "Caption". The methods that add entries
// look here first, which keeps two spellings of one key from becoming two entries.
int PropertyBag::indexOf(const QString& key) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Hands out a copy of the stored value, so changing a font that was read does not change the bag.
// The default is returned as the caller passed it.
Variant PropertyBag::ReadProperty(const QString& key, const Variant& defaultValue) const {
    int i = indexOf(key);
    if (i < 0) return defaultValue;
    return copyForBag(entries_[i].value);
}

void PropertyBag::WriteProperty(const QString& key, const Variant& value,
                                const Variant& defaultValue) {
    // The key is trimmed and checked against the text form: fromText trims keys and cuts the line
    // at its first '=', so a key holding '=' or a line break would not come back as it was.
    QString k = key.trimmed();
    if (k.isEmpty() || k.contains(u'=') || k.contains(u'\n') || k.contains(u'\r'))
        invalid(QStringLiteral("bad property key '%1'").arg(key));
    // Copied before the entries are touched: a value that cannot be saved throws here and leaves
    // the bag as it was.
    Variant stored = copyForBag(value);
    int i = indexOf(k);
    // Writing the default removes an earlier entry. With a default of 3%, writing 5% stores the
    // key and writing 3% afterwards erases it, so ReadProperty falls back to the default its
    // caller gives.
    if (sameSetting(stored, defaultValue)) {
        if (i >= 0) entries_.erase(entries_.begin() + i);
        return;
    }
    // Replacing a value keeps the entry's place and the spelling of its key from the first write.
    if (i >= 0)
        entries_[i].value = std::move(stored);
    else
        entries_.push_back({k, std::move(stored)});
}

// False also for a property last written with its default, since WriteProperty does not keep it.
bool PropertyBag::contains(const QString& key) const {
    return indexOf(key) >= 0;
}

QStringList PropertyBag::keys() const {
    QStringList out;
    for (const auto& e : entries_) out << e.key;
    return out;
}

// Entries come out in the order they were first added, so unchanged settings give the same text
// again.
QString PropertyBag::toText() const {
    QString out;
    for (const auto& e : entries_)
        out += e.key + QLatin1String(" = ") + settingToText(e.value) + u'\n';
    return out;
}

// Builds a separate bag and returns it only when the last line has been read, so an error yields
// no half-filled bag.
PropertyBag PropertyBag::fromText(QStringView text) {
    PropertyBag bag;
    int lineNo = 0;
    for (QStringView line : text.split(u'\n')) {
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // the text, from 1.
        ++lineNo;
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        // The first '=' divides the line; later ones belong to the value, as in Caption = "a=b".
        qsizetype eq = line.indexOf(u'=');
        if (eq < 0) invalid(QStringLiteral("line %1: '=' expected").arg(lineNo));
        QString key = line.first(eq).trimmed().toString();
        if (key.isEmpty()) invalid(QStringLiteral("line %1: key missing").arg(lineNo));
        try {
            Variant v = settingFromText(line.sliced(eq + 1));
            // A key that occurs again, in whatever case, replaces the earlier value in its place.
            // Values are stored without a comparison, because no defaults are known here.
            int i = bag.indexOf(key);
            if (i >= 0)
                bag.entries_[i].value = std::move(v);
            else
                bag.entries_.push_back({key, std::move(v)});
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("line %1: %2").arg(lineNo).arg(e.description()));
        }
    }
    return bag;
}

}  // namespace ui
