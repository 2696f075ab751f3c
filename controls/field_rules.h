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

// ---- Line breaks --------------------------------------------------------------------------
// The field's text keeps a line break as CR LF, as the desktop these screens were made for
// does; an editor inside the field may keep it as LF. These two convert between the forms
// (a lone CR or LF is a line break too).
QString FieldTextOf(QStringView editorText);
QString EditorTextOf(QStringView fieldText);
// The same, sharing the field's text when it holds no CR: a field that is written shows its
// value without a copy of it.
QString EditorTextOf(const QString& fieldText);
// The byte length of an editor's text as the field counts it: Shift-JIS bytes of its field
// text, so that a line break counts two.
int FieldByteLength(QStringView editorText);

// ---- What typing allows --------------------------------------------------------------------
// Every way text arrives in a field (keys, the input method, a paste, a drop) is held to what
// typing could have entered. These rules work on the editor's text (line breaks as LF) with
// positions in its UTF-16 units.

// Whether a character typed into a numeric field goes in: a digit while the number has room
// for it (its fraction no fuller than Precision, its text no longer than Size and Precision
// allow), a point where there are decimals and none outside the selection. The minus key is
// no character of the number (it turns the sign over) and is not judged here.
bool NumericKeyFits(QStringView text, qsizetype selStart, qsizetype selLength, char16_t key,
                    int32_t size, int32_t precision);
// Whether a character typed into a text field (or a sized field of another type) fits: the
// text without the selection, with the character, is no longer than Size bytes.
bool SizedKeyFits(QStringView text, qsizetype selStart, qsizetype selLength, QStringView key,
                  int32_t size);

struct InsertRequest {
    QString text;  // the editor's text
    qsizetype selStart = 0;
    qsizetype selLength = 0;
    QString inserted;  // what a paste or a drop brings, in any line-break form
    int32_t fieldType = 0;
    int32_t size = 0;
    int32_t precision = 0;
    bool multiLine = false;
    QString dateMask;  // the mask a date is typed over ("____/__/__")
};

struct InsertResult {
    QString text;  // the editor's text afterwards
    qsizetype caret = 0;
    qsizetype kept = 0;  // how many characters of the inserted text went in
};

// The text after `inserted` goes in at the selection, cut to what typing it key by key could
// have entered: a text field takes characters while they fit Size in Shift-JIS bytes (a line
// break, two bytes, only in a multi-line field: in a single-line one it ends the text); a
// numeric field takes the digits and the point that fit, and a minus turns the sign over; a
// date is typed over its mask digit by digit, the slashes stepped over; time, binary and
// untyped fields take what fits a Size they have. Control characters never go in.
InsertResult FitInsertion(const InsertRequest& request);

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
