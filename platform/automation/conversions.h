// Conversions between variant subtypes with the platform's rules, under the current locale:
// text read as a number or a date, numbers and dates written as text, the coercions that the
// script functions CInt, CLng, CDbl, CStr, CDate, CBool, ... and every typed parameter use.
#pragma once

#include <QString>
#include <optional>

#include "locale.h"
#include "variant.h"

namespace automation {

// ---- Text read as a number or a date ----------------------------------------------------

// Text as a number: surrounding blanks, a sign (leading, or trailing as the platform allows),
// the locale's decimal point and thousands separators, an exponent ("1E3", "1.5D-2"),
// "&H" hexadecimal and "&O" octal (as Integer when they fit 16 bits, else Long). The result is a
// Double, or an Integer/Long for the hexadecimal and octal forms; nullopt when the text is not a
// number. A number too large for a Double (or "&H" past 32 bits) raises error 6, as the C*
// functions report it; a check such as IsNumeric takes that as "not a number". Too small for a
// Double is 0.
std::optional<Variant> parseNumber(QStringView text, const Locale& locale = Locale::current());
// The same text read exactly, for Decimal and Currency targets: rounded half to even to the
// digits a Decimal holds; error 6 past its range.
std::optional<Decimal> parseDecimal(QStringView text, const Locale& locale = Locale::current());

// Text as a date, a time, or both: year/month/day in the locale's order, with or without
// leading zeros, month names, hours:minutes with or without seconds, AM/PM. Impossible dates
// (2004/02/30), impossible times (25:00:00) and any text holding "_" are refused (nullopt).
// Also: 年/月/日 and 時/分/秒 after the numbers, 午前/午後 before or after the time, the time
// before or after the date, "6/30" in the current year, "2004/6" as its first day, other
// orders of the three numbers when the locale's gives no date (30/6/2004), two-digit years in
// the 1930..2029 window. A lone number is not a date; neither is a day name.
std::optional<double> parseDate(QStringView text, const Locale& locale = Locale::current());

// ---- Values written as text -----------------------------------------------------------

// The text form of a variant (CStr): Empty gives "", a Boolean "True"/"False", a number its
// digits with the locale's decimal separator (Double 15 significant digits, Single 7, with the
// platform's exponent form "1E+16", "1.5E-07"), a date the locale's short date when it has no
// time, the time alone when it has no date part, else both; Null raises error 94, an object
// its default member's value, an array or an Error value error 13.
QString toText(const Variant& v, const Locale& locale = Locale::current());
QString numberToText(double v, const Locale& locale = Locale::current());
QString singleToText(float v, const Locale& locale = Locale::current());
QString dateToText(double serial, const Locale& locale = Locale::current());

// ---- Coercions (the C* functions) -----------------------------------------------------
// Each raises error 13 for text that is not a number (or date) and for arrays, 94 for Null, 6
// when the value does not fit. Objects convert through their default member (valueOf). Empty
// converts to 0, "" or False. Whole-number targets round half to even; True as a Byte is 255.
// CDate of a text reads it as a date only ("1" is error 13 here; the CDate function itself
// falls back to the number); of a number takes it as the serial. "#TRUE#" and "#FALSE#" are
// Booleans too.

bool toBool(const Variant& v);
uint8_t toByte(const Variant& v);
int16_t toInteger(const Variant& v);
int32_t toLong(const Variant& v);
float toSingle(const Variant& v);
double toDouble(const Variant& v);
Currency toCurrency(const Variant& v);
Decimal toDecimal(const Variant& v);
double toDate(const Variant& v);  // serial; numbers are taken as serials

// The value of a variant with its object resolved to the default member (Get), recursively:
// Nothing raises 91, an object without a default member 438 (as every late-bound call to a
// missing member does), a chain of defaults that never reaches a value 13.
Variant valueOf(const Variant& v);

// VariantChangeType: `v` as the subtype `target`, with the rules above (target String uses
// toText; Empty stays Empty only for target Empty).
Variant changeType(const Variant& v, VarType target);

// Round half to even to a whole number (the rule of CInt, CLng and "\" operands).
double roundHalfEven(double v);

}  // namespace automation
