// Column kinds, the variants of column values, the driver values of parameters, and the date
// text of SQLite.
#include "adodb_values.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "adodb_errors.h"
#include "automation/conversions.h"
#include "automation/datetime.h"
#include "automation/decimal.h"
#include "automation/error.h"
#include "automation/object.h"

namespace script::adodb {

using automation::Decimal;
using automation::Variant;
using automation::VarType;

namespace {

// Whole numbers that fit a Long become one, larger ones a Decimal that keeps every digit:
// 2147483647 is a Long, 2147483648 a Decimal.
Variant integral(qint64 v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant(int32_t(v));
    return Variant(Decimal::fromInt64(v));
}

Variant bytesVariant(const QByteArray& bytes) {
    auto arr = std::make_shared<automation::SafeArray>(
        std::vector<automation::SafeArray::Bound>{{0, int32_t(bytes.size())}}, VarType::Byte);
    // The cast keeps bytes from 0x80 up positive where char is signed.
    for (qsizetype i = 0; i < bytes.size(); ++i) (*arr)[size_t(i)] = Variant(uint8_t(bytes[i]));
    return Variant(automation::ArrayRef(arr));
}

// Gives nullopt for anything but a one-dimensional array, so kindOfVariant can use it as a test
// and toDatabase as the conversion.
std::optional<QByteArray> bytesOf(const Variant& v) {
    if (!v.isArray() || !v.arrayValue() || v.arrayValue()->dimensions() != 1) return std::nullopt;
    QByteArray out;
    for (const Variant& e : v.arrayValue()->data()) out.append(char(automation::toByte(e)));
    return out;
}

// ULongLong is left out on purpose: its upper half does not fit the qint64 that callers read these
// types into. generic and kindOfQtType handle it by themselves.
bool isIntegerType(int id) {
    switch (id) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
            return true;
        default:
            return false;
    }
}

std::optional<double> serialOf(const QDate& d, const QTime& t) {
    if (!d.isValid()) return std::nullopt;
    std::optional<double> day = automation::dateFromParts(d.year(), d.month(), d.day());
    if (!day) return std::nullopt;
    // A day serial counts days, so the time is a fraction of 86400000 milliseconds: 06:00 is
    // 21600000 of them, or 0.25. An invalid time stands for midnight, which is how a plain QDate
    // comes in.
    const double time = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return automation::combineDateTime(*day, time);
}

// Tells a date from the driver's type and, for text, from its form; nullopt leaves the choice to
// the caller. A time alone becomes a bare fraction without a day.
std::optional<Variant> asDate(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            if (auto s = serialOf(v.toDate(), QTime())) return Variant::date(*s);
            return std::nullopt;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (auto s = serialOf(dt.date(), dt.time())) return Variant::date(*s);
            return std::nullopt;
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            if (!t.isValid()) return std::nullopt;
            return Variant::date(t.msecsSinceStartOfDay() / 86400000.0);
        }
        case QMetaType::QString:
            if (auto s = parseDateText(v.toString())) return Variant::date(*s);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The value as its own type says, when its column's kind does not apply.
Variant generic(const QVariant& v) {
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) return Variant(v.toBool());
    if (isIntegerType(id)) return integral(v.toLongLong());
    if (id == QMetaType::ULongLong) {
        const qulonglong u = v.toULongLong();
        // Below the signed limit the value takes the same way as the other integers. Above it the
        // digits go through text, since a qint64 would overflow.
        if (u <= qulonglong(INT64_MAX)) return integral(qint64(u));
        if (auto d = Decimal::parse(QString::number(u))) return Variant(*d);
    }
    if (id == QMetaType::Double || id == QMetaType::Float) return Variant(v.toDouble());
    if (id == QMetaType::QByteArray) return bytesVariant(v.toByteArray());
    // Text that looks like a date stays text here. Only a column of a date or time kind has its
    // text read as a date, in fromDatabase.
    if (auto d = asDate(v); d && id != QMetaType::QString) return *d;
    return Variant(v.toString());
}

// A null still carries a type for the driver. Dates, times and decimals fall to QString because
// toDatabase sends them as text, apart from SQLite's numbers.
QMetaType nullTypeOf(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
            return QMetaType(QMetaType::LongLong);
        case ColumnKind::Double:
            return QMetaType(QMetaType::Double);
        case ColumnKind::Boolean:
            return QMetaType(QMetaType::Bool);
        case ColumnKind::Binary:
            return QMetaType(QMetaType::QByteArray);
        default:
            return QMetaType(QMetaType::QString);
    }
}

// Chooses the kind from the value itself, for a parameter whose declared type says nothing.
// Unknown is never returned: a value without a fitting kind raises an error.
ColumnKind kindOfVariant(const Variant& v) {
    switch (v.type()) {
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
            return ColumnKind::Integer;
        case VarType::Single:
        case VarType::Double:
            return ColumnKind::Double;
        case VarType::Currency:
        case VarType::Decimal:
            return ColumnKind::Decimal;
        case VarType::Boolean:
            return ColumnKind::Boolean;
        case VarType::Date:
            return ColumnKind::Timestamp;
        case VarType::String:
            return ColumnKind::Text;
        case VarType::Array:
            // An array counts as binary only if it has one dimension; others leave the switch for
            // the error below.
            if (bytesOf(v)) return ColumnKind::Binary;
            break;
        default:
            break;
    }
    raise(
        err::BadArgument, QStringLiteral("ADODB.Parameter"),
        QStringLiteral("A parameter value cannot be of the type %1.").arg(automation::typeName(v)));
}

// Only the time of day is used, so a full date loses its day here.
QString timeText(double serial) {
    const automation::DateParts p = automation::splitDate(serial);
    return QString::asprintf("%02d:%02d:%02d", p.hour, p.minute, p.second);
}

}  // namespace

// The number reported for a column. Going back through kindOfAdoType gives the same kind again,
// though that function also accepts many other numbers.
int adoTypeOf(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
            return adtype::Integer;
        case ColumnKind::Decimal:
            return adtype::Numeric;
        case ColumnKind::Double:
            return adtype::Double;
        case ColumnKind::Text:
            return adtype::VarWChar;
        case ColumnKind::Date:
            return adtype::DBDate;
        case ColumnKind::Timestamp:
            return adtype::DBTimeStamp;
        case ColumnKind::Time:
            return adtype::DBTime;
        case ColumnKind::Boolean:
            return adtype::Boolean;
        case ColumnKind::Binary:
            return adtype::LongVarBinary;
        case ColumnKind::Unknown:
            break;
    }
    return adtype::Variant;
}

// Several numbers share a kind, since only the way a value is converted matters here. An unlisted
// number is no error: it gives Unknown, and toDatabase then goes by the value.
ColumnKind kindOfAdoType(int t) {
    switch (t) {
        case adtype::SmallInt:
        case adtype::Integer:
        case adtype::TinyInt:
        case adtype::UnsignedTinyInt:
        case adtype::UnsignedSmallInt:
        case adtype::UnsignedInt:
        case adtype::BigInt:
        case adtype::UnsignedBigInt:
            return ColumnKind::Integer;
        case adtype::Single:
        case adtype::Double:
            return ColumnKind::Double;
        case adtype::Currency:
        case adtype::Decimal:
        case adtype::Numeric:
        case adtype::VarNumeric:
            return ColumnKind::Decimal;
        case adtype::Boolean:
            return ColumnKind::Boolean;
        case adtype::Date:
        case adtype::DBTimeStamp:
            return ColumnKind::Timestamp;
        case adtype::DBDate:
            return ColumnKind::Date;
        case adtype::DBTime:
            return ColumnKind::Time;
        case adtype::BSTR:
        case adtype::Char:
        case adtype::WChar:
        case adtype::VarChar:
        case adtype::LongVarChar:
        case adtype::VarWChar:
        case adtype::LongVarWChar:
            return ColumnKind::Text;
        case adtype::Binary:
        case adtype::VarBinary:
        case adtype::LongVarBinary:
            return ColumnKind::Binary;
        default:
            return ColumnKind::Unknown;
    }
}

ColumnKind kindOfQtType(QMetaType type) {
    const int id = type.id();
    if (id == QMetaType::Bool) return ColumnKind::Boolean;
    if (isIntegerType(id) || id == QMetaType::ULongLong) return ColumnKind::Integer;
    if (id == QMetaType::Double || id == QMetaType::Float) return ColumnKind::Double;
    if (id == QMetaType::QString || id == QMetaType::QChar) return ColumnKind::Text;
    if (id == QMetaType::QDate) return ColumnKind::Date;
    if (id == QMetaType::QDateTime) return ColumnKind::Timestamp;
    if (id == QMetaType::QTime) return ColumnKind::Time;
    if (id == QMetaType::QByteArray) return ColumnKind::Binary;
    return ColumnKind::Unknown;
}

// The numbers are PostgreSQL's fixed ids of its built-in types. Types created in a database have
// ids of their own and come out as Unknown.
ColumnKind kindOfPostgresType(int oid) {
    switch (oid) {
        case 16:
            return ColumnKind::Boolean;  // bool
        case 17:
            return ColumnKind::Binary;  // bytea
        case 20:                        // int8
        case 21:                        // int2
        case 23:                        // int4
        case 26:
            return ColumnKind::Integer;  // oid
        case 700:                        // float4
        case 701:
            return ColumnKind::Double;  // float8
        case 790:                       // money
        case 1700:
            return ColumnKind::Decimal;  // numeric
        case 18:                         // char
        case 19:                         // name
        case 25:                         // text
        case 1042:                       // bpchar
        case 1043:
            return ColumnKind::Text;  // varchar
        case 1082:
            return ColumnKind::Date;
        case 1083:  // time
        case 1266:
            return ColumnKind::Time;  // timetz
        case 1114:                    // timestamp
        case 1184:
            return ColumnKind::Timestamp;  // timestamptz
        default:
            return ColumnKind::Unknown;
    }
}

// Looks for parts of the declared name, so "varchar(20)" and "NVARCHAR" both count as text. The
// first match wins, which makes the order of the tests part of the result.
ColumnKind kindOfDeclaredType(QStringView declared) {
    const QString t = declared.toString().toUpper();
    if (t.trimmed().isEmpty()) return ColumnKind::Unknown;
    if (t.contains(u"BOOL")) return ColumnKind::Boolean;
    // Has to precede the next two tests, because "DATETIME" contains both DATE and TIME and
    // "TIMESTAMP" contains TIME.
    if (t.contains(u"TIMESTAMP") || t.contains(u"DATETIME")) return ColumnKind::Timestamp;
    if (t.contains(u"DATE")) return ColumnKind::Date;
    if (t.contains(u"TIME")) return ColumnKind::Time;
    // From here to the floating-point names the tests stand in the order of SQLite's own affinity
    // rules.
    if (t.contains(u"INT")) return ColumnKind::Integer;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT")) return ColumnKind::Text;
    if (t.contains(u"BLOB")) return ColumnKind::Binary;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return ColumnKind::Double;
    if (t.contains(u"NUMERIC") || t.contains(u"DECIMAL") || t.contains(u"NUMBER") ||
        t.contains(u"MONEY"))
        return ColumnKind::Decimal;
    return ColumnKind::Unknown;
}

Variant fromDatabase(const QVariant& v, ColumnKind kind) {
    // Null is settled before the kind is looked at, because Qt's conversions would turn it into 0
    // or an empty text.
    if (!v.isValid() || v.isNull()) return Variant::null();
    const int id = v.metaType().id();
    // The column's kind is tried first. A case that cannot use the value breaks out to generic, so
    // an unreadable date arrives as its text rather than as an error.
    switch (kind) {
        case ColumnKind::Date:
        case ColumnKind::Timestamp:
        case ColumnKind::Time:
            if (auto d = asDate(v)) return *d;
            break;
        case ColumnKind::Decimal:
            try {
                if (isIntegerType(id)) return Variant(Decimal::fromInt64(v.toLongLong()));
                if (id == QMetaType::Double || id == QMetaType::Float)
                    return Variant(Decimal::fromDouble(v.toDouble()));
                // A driver may hand exact numbers over as text, which keeps digits a double would
                // lose: "12.50" becomes the Decimal directly.
                if (id == QMetaType::QString)
                    if (auto d = Decimal::parse(v.toString().trimmed())) return Variant(*d);
            } catch (const automation::Error&) {
                // Past a Decimal's range the value stays what the driver gave.
            }
            break;
        case ColumnKind::Double:
            // Keeps the type the same from row to row: an integer 3 in a Double column arrives as
            // a Double, like the 2.5 next to it.
            if (isIntegerType(id)) return Variant(double(v.toLongLong()));
            break;
        case ColumnKind::Boolean:
            // For databases that store truth values as numbers: 0 is False and any other integer
            // True.
            if (isIntegerType(id)) return Variant(v.toLongLong() != 0);
            break;
        default:
            break;
    }
    return generic(v);
}

QVariant toDatabase(const Variant& in, int adoType, Provider provider) {
    const Variant v = in.isObject() ? automation::valueOf(in) : in;
    ColumnKind kind = kindOfAdoType(adoType);
    // A missing value is sent as null in the type of the declared kind. This has to come before
    // kindOfVariant, which has no kind for such values and would raise.
    if (v.isEmpty() || v.isNull() || v.isMissing()) return QVariant(nullTypeOf(kind));
    if (kind == ColumnKind::Unknown) kind = kindOfVariant(v);
    switch (kind) {
        case ColumnKind::Integer:
            // Goes through Decimal because a double holds whole numbers exactly only up to 2^53,
            // and 9007199254740993 would lose its last digit. A fraction is rounded first: 2.6 is
            // sent as 3.
            return QVariant(qlonglong(automation::toDecimal(v).round(0).toInt64()));
        case ColumnKind::Double:
            return QVariant(automation::toDouble(v));
        case ColumnKind::Decimal: {
            const Decimal d = automation::toDecimal(v);
            // SQLite keeps exact numbers only as integers; anything else is a REAL there.
            if (provider == Provider::SQLite) {
                // The comparison is by value, so 12.00 goes out as the integer 12, while 12.5
                // takes the REAL below.
                if (d.truncate() == d) try {
                        return QVariant(qlonglong(d.toInt64()));
                    } catch (const automation::Error&) {
                        // Past 64 bits the number can only be a REAL.
                    }
                return QVariant(d.toDouble());
            }
            // Sent as text so that the digits are not squeezed through a double on their way to
            // the server.
            return QVariant(d.toString());
        }
        case ColumnKind::Boolean:
            return QVariant(automation::toBool(v));
        case ColumnKind::Date:
        case ColumnKind::Timestamp:
            // Both kinds are sent with a time, so a pure date ends in " 00:00:00". parseDateText
            // reads this form back.
            return QVariant(dateText(automation::toDate(v)));
        case ColumnKind::Time:
            return QVariant(timeText(automation::toDate(v)));
        case ColumnKind::Text:
            return QVariant(automation::toText(v));
        case ColumnKind::Binary:
            if (auto bytes = bytesOf(v)) return QVariant(*bytes);
            raise(err::BadArgument, QStringLiteral("ADODB.Parameter"),
                  QStringLiteral("A binary parameter takes an array of bytes."));
        case ColumnKind::Unknown:
            break;
    }
    return QVariant(automation::toText(v));
}

// Fixed widths with leading zeros make the texts sort in the order of time for four-digit years,
// so SQLite can compare them as strings. Fractions of a second are not written.
QString dateText(double serial) {
    const automation::DateParts p = automation::splitDate(serial);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                             p.minute, p.second);
}

// Accepts a date, a date with a time, or a time alone, and nothing after it. The index i is shared
// by the two helpers below and moves forward through the text as they match.
std::optional<double> parseDateText(QStringView text) {
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    // Up to `max` digits (at least `min`) as a number; -1 when there are fewer.
    auto number = [&](int min, int max) {
        int value = 0, count = 0;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give
        // nonsense; the test below 128 leaves only 0 to 9.
        while (i < s.size() && count < max && s[i].isDigit() && s[i].unicode() < 128) {
            value = value * 10 + (s[i].unicode() - u'0');
            ++i;
            ++count;
        }
        return count >= min ? value : -1;
    };
    auto expect = [&](char16_t c) {
        // The index moves only on a match, so a caller can try one character and then another at
        // the same place.
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    };

    std::optional<double> day;
    // The shortest date, "2024-1-5", has 8 characters, and the length test also protects the look
    // at s[4]. In a time such as "12:34:56" that place holds a digit.
    const bool hasDate = s.size() >= 8 && s[4] == u'-';
    if (hasDate) {
        const int y = number(4, 4);
        if (y < 0 || !expect(u'-')) return std::nullopt;
        const int m = number(1, 2);
        // The lower bound also catches the -1 that number gives for missing digits.
        if (m < 1 || m > 12 || !expect(u'-')) return std::nullopt;
        const int d = number(1, 2);
        // The month's own length is checked, so 2023-02-29 is refused and does not roll over into
        // March.
        if (d < 1 || d > automation::daysInMonth(y, m)) return std::nullopt;
        day = automation::dateFromParts(y, m, d);
        if (!day) return std::nullopt;
        if (i == s.size()) return day;
        if (!expect(u' ') && !expect(u'T')) return std::nullopt;
    }
    const int h = number(1, 2);
    if (h < 0 || h > 23 || !expect(u':')) return std::nullopt;
    const int mi = number(2, 2);
    if (mi < 0 || mi > 59) return std::nullopt;
    int sec = 0;
    double fraction = 0;
    // Seconds are optional: "06:00" ends here and keeps 0 for them.
    if (expect(u':')) {
        sec = number(2, 2);
        if (sec < 0 || sec > 59) return std::nullopt;
        if (expect(u'.')) {
            double scale = 0.1;
            const qsizetype start = i;
            while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
                // Each digit counts a tenth of the one before it: ".25" adds 0.2 and then 0.05.
                fraction += (s[i].unicode() - u'0') * scale;
                scale /= 10;
                ++i;
            }
            // A point needs at least one digit after it, so "12:00:00." is refused.
            if (i == start) return std::nullopt;
        }
    }
    // Leftover characters refuse the whole text, so a time zone as in "12:00:00+09" gives nullopt
    // instead of being dropped unseen.
    if (i != s.size()) return std::nullopt;
    const double time = (h * 3600 + mi * 60 + sec + fraction) / 86400.0;
    // A time alone gives just its fraction of a day: "06:00" is 21600 / 86400 = 0.25.
    return day ? automation::combineDateTime(*day, time) : time;
}

}  // namespace script::adodb
