// Values between the database and scripts: the kind of a result column (from the driver's
// type, a PostgreSQL type number or an SQLite declared type), the variant a column value
// becomes, the value a bound parameter gets from its variant and its declared type, the type
// numbers scripts see in Field.Type and give to CreateParameter, and the date text that
// SQLite stores.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

#include "adodb_connection_string.h"
#include "automation/variant.h"

namespace script::adodb {

enum class ColumnKind {
    Unknown,
    Integer,
    Decimal,
    Double,
    Text,
    Date,
    Timestamp,
    Time,
    Boolean,
    Binary
};

// Data type numbers of fields and parameters.
namespace adtype {
inline constexpr int Empty = 0, SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6,
                     Date = 7, BSTR = 8, Boolean = 11, Variant = 12, Decimal = 14, TinyInt = 16,
                     UnsignedTinyInt = 17, UnsignedSmallInt = 18, UnsignedInt = 19, BigInt = 20,
                     UnsignedBigInt = 21, Binary = 128, Char = 129, WChar = 130, Numeric = 131,
                     DBDate = 133, DBTime = 134, DBTimeStamp = 135, VarNumeric = 139, VarChar = 200,
                     LongVarChar = 201, VarWChar = 202, LongVarWChar = 203, VarBinary = 204,
                     LongVarBinary = 205;
}

int adoTypeOf(ColumnKind kind);
// The kind of values an ADO type stands for; Unknown for 0, 12 and numbers it does not know.
ColumnKind kindOfAdoType(int adoType);
ColumnKind kindOfQtType(QMetaType type);
// PostgreSQL's type numbers (OIDs) of the built-in types; Unknown for others.
ColumnKind kindOfPostgresType(int oid);
// SQLite's declared column type, read by the rules of its type affinity with dates and
// Booleans added ("DATE", "TIMESTAMP", "BOOLEAN"); Unknown for a column without one.
ColumnKind kindOfDeclaredType(QStringView declared);

// A column value as scripts get it: Null for NULL; numbers as Long when whole and within 32
// bits, as Decimal for exact columns and for wider integers, as Double for floating ones;
// dates and times as Date; text as String; bytes as a Byte array. A value that does not fit
// its column's kind (SQLite stores what it is given) keeps its own type.
automation::Variant fromDatabase(const QVariant& v, ColumnKind kind);

// A parameter value for the driver. `adoType` is the parameter's declared type (0 or 12: the
// value's own subtype decides); Empty and Null are NULL. Error 3001 for a value that is not
// one (an array other than bytes, an error value). Dates go as "yyyy-MM-dd HH:mm:ss" text,
// which every provider's date columns accept and SQLite's date functions read.
QVariant toDatabase(const automation::Variant& v, int adoType, Provider provider);

// A date serial as "yyyy-MM-dd HH:mm:ss".
QString dateText(double serial);
// "yyyy-MM-dd", optionally followed by a blank or "T" and "HH:mm", ":ss" and a fraction, or
// a time alone; nullopt for anything else or an impossible date.
std::optional<double> parseDateText(QStringView text);

}  // namespace script::adodb
