// The runtime function library of the script host: the entry point that fills a Runtime with
// every function and constant scripts expect, one registration per family, and the small
// argument helpers the families share (omitted arguments, Null, typed reads with defaults).
#pragma once

#include <QString>
#include <optional>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/object.h"
#include "script/runtime.h"

namespace script {

// Every family below, in the order that lets a later family replace an earlier name.
void registerStandardLibrary(Runtime& runtime);

// The core (runtime_core.cpp): what reaches into the script host itself (Err, CreateObject,
// Eval, Execute, ExecuteGlobal, GetRef).
void registerCoreLibrary(Runtime& runtime);

namespace lib {

void registerConversionFunctions(Runtime& runtime);   // C*, Int, Fix, Round, Hex, Chr, Is*, ...
void registerTextFunctions(Runtime& runtime);         // Len, Mid, InStr, Replace, Split, ...
void registerDateFunctions(Runtime& runtime);         // Now, DateAdd, DatePart, WeekdayName, ...
void registerMathFunctions(Runtime& runtime);         // Atn ... Sqr, Rnd, Randomize, RGB, engine
void registerFormatFunctions(Runtime& runtime);       // FormatNumber ..., FormatDateTime, Format
void registerConstants(Runtime& runtime);             // vbCrLf, vbOKOnly, vbTextCompare, ...
void registerInteractionFunctions(Runtime& runtime);  // MsgBox, InputBox
void registerLocaleFunctions(Runtime& runtime);       // SetLocale, GetLocale

// Whether argument `i` was passed: present and not the marker of an argument left out (f(a, , c)).
inline bool given(automation::Args a, size_t i) {
    return i < a.size() && !a[i].isMissing();
}

// Argument `i` with an object resolved to its default value.
inline automation::Variant value(automation::Args a, size_t i) {
    return a[i].isObject() ? automation::valueOf(a[i]) : a[i];
}

[[noreturn]] inline void fail(int number) {
    throw automation::Error(number);
}

// Error 94 when `v` is Null: for arguments that have no Null result.
inline void rejectNull(const automation::Variant& v) {
    if (v.isNull()) fail(automation::errc::InvalidUseOfNull);
}

// Error 94 when any argument from `from` on is Null. Functions whose Null gives no Null result
// check every argument so before they convert any of them: Mid("test", "a", Null) is 94, not 13.
inline void rejectNullFrom(automation::Args a, size_t from) {
    for (size_t i = from; i < a.size(); ++i) rejectNull(a[i]);
}

// A number argument as a Long (rounded half to even), `fallback` when left out; Null is 94.
inline int32_t longArg(automation::Args a, size_t i, std::optional<int32_t> fallback = {}) {
    if (!given(a, i)) {
        if (fallback) return *fallback;
        fail(automation::errc::InvalidProcedureCall);
    }
    const automation::Variant v = value(a, i);
    rejectNull(v);
    return automation::toLong(v);
}

// A text argument, `fallback` when left out; Null is 94.
inline QString textArg(automation::Args a, size_t i, std::optional<QString> fallback = {}) {
    if (!given(a, i)) {
        if (fallback) return *fallback;
        fail(automation::errc::InvalidProcedureCall);
    }
    const automation::Variant v = value(a, i);
    rejectNull(v);
    return automation::toText(v);
}

// A Boolean argument, `fallback` when left out; Null is 94.
inline bool boolArg(automation::Args a, size_t i, bool fallback) {
    if (!given(a, i)) return fallback;
    const automation::Variant v = value(a, i);
    rejectNull(v);
    return automation::toBool(v);
}

// The compare argument of the text functions: vbBinaryCompare 0 (the default) or
// vbTextCompare 1; anything else is error 5. Returns true for a text comparison.
inline bool textCompareArg(automation::Args a, size_t i) {
    const int32_t mode = longArg(a, i, 0);
    if (mode != 0 && mode != 1) fail(automation::errc::InvalidProcedureCall);
    return mode == 1;
}

// Chr: the character of a code of the local code page (CP932), lead * 256 + trail for a
// double-byte one, negative codes counting from 65536; error 5 for a code the page lacks.
QString characterOf(int32_t code);

// The first-day-of-week argument (vbUseSystemDayOfWeek 0, vbSunday 1 .. vbSaturday 7) as a
// day 1..7; 0 and an omitted argument take `fallback` (0 itself meaning the locale's first day).
int firstDayOfWeekArg(automation::Args a, size_t i, int fallback = 1);

}  // namespace lib

}  // namespace script
