// The value rules of the field, free of any widget: which text a field of a given type accepts
// and what it stores, the display text of a value, the date mask, the derived numeric bounds
// and the value as an SQL literal. yField holds the state and raises the events; these
// functions make the decisions so that they can be checked on their own.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "automation/decimal.h"
#include "automation/variant.h"

namespace yflControls {

// The field's messages, exactly as the user sees them ("?" marks are filled in order).
namespace FieldMessages {
inline const QString TypeMissing = QStringLiteral(u"?:?の型を指定してください。");
inline const QString NotANumber = QStringLiteral(u"正しい数値を入力してください。");
inline const QString OutOfRange = QStringLiteral(u"?～?の範囲の値を入力してください。");
inline const QString NotADate = QStringLiteral(u"正しい日付を入力してください。");
inline const QString NotATime = QStringLiteral(u"正しい時間を入力してください。");
}  // namespace FieldMessages

// The display format that a type brings with it; nullopt for a number outside the known types,
// which leaves the format alone.
std::optional<QString> FormatForType(int32_t pFieldType);

// The date mask of a format: the format in lower case with every "y", "m" and "d" replaced by
// "_", so "yyyy/mm/dd" gives "____/__/__".
QString DateMaskOf(QStringView pFormat);

// The bound that Size and Precision give: (Size - Precision) nines, a point, Precision nines,
// with "-" in front for the lower bound. A configuration that would need a negative count of
// nines gets no nines at all; like Size 0 with Precision 0 the result is then a lone point,
// which is not a number and so limits nothing.
QString DerivedBound(int32_t pSize, int32_t pPrecision, bool pLower);

// Text read as an exact number under the user's locale; nullopt when it is not a number or
// does not fit a decimal.
std::optional<automation::Decimal> ReadNumber(QStringView pText);
// Text read as a date, a time or both; a text still holding mask characters ("_") is no date.
std::optional<double> ReadDate(QStringView pText);

// The number a text begins with, as a numeric field's typing reads it: leading blanks skipped,
// then an optional sign, digits with at most one decimal point and an optional exponent;
// reading stops at the first other character, and a text without such a beginning reads as 0.
// nullopt when the number is too large for a double.
std::optional<double> LeadingNumber(QStringView pText);
// The general text of a number: no leading zeros, no trailing zeros after the point, 15
// significant digits (12.50 gives 12.5).
QString GeneralNumberText(double pNumber);
// The length of a text in bytes of the local code page, Shift-JIS: a full-width character
// counts 2. A character the code page cannot hold counts 2 as well, so that a text limited by
// Size never outgrows its column.
int LocalByteLength(QStringView pText);

// The general text of a value ("" for Empty and Null).
QString ValueText(const automation::Variant& pValue);
// The text that the field shows for a value under its format; no value shows as "".
QString DisplayText(const automation::Variant& pValue, QStringView pFormat);

// The value as a literal for a statement, by type, with its surrounding blanks. Null gives
// "NULL" whatever the type.
QString SqlLiteral(const automation::Variant& pValue, int32_t pFieldType);
// The value's text, apostrophes doubled, in place of the template's first "?".
QString SqlFromTemplate(QStringView pTemplate, const automation::Variant& pValue);

// What the check needs of the field. The bounds and the mask are read through the field,
// because reading them may derive and store them, and only when the rule gets to them.
struct CheckRequest {
    QString text;
    int32_t fieldType = 0;
    QString caption;
    QString controlName;  // the field's name in its container
    std::function<QString()> readDateMask;
    std::function<QString()> readMaxValue;
    std::function<QString()> readMinValue;
};

struct CheckMessage {
    QString text;
    bool stopIcon = false;
};

struct CheckResult {
    bool accepted = true;
    // The value to write through the field's Value write; nullopt leaves the value untouched.
    std::optional<automation::Variant> value;
    std::optional<CheckMessage> message;
};

// The decision of the field's check on its current text.
CheckResult CheckFieldText(const CheckRequest& pRequest);

}  // namespace yflControls
