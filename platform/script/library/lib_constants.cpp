// The named constants of the language's library: characters, colours, comparison modes, date
// and week settings, date formats, message-box buttons, icons and results, tristates, the
// VarType numbers and vbObjectError. The numeric ones have the platform's subtypes: Integer,
// except the colours, the message-box options above 16 bits' sign and vbObjectError, which are
// Longs (TypeName(vbOK) is "Integer", TypeName(vbWhite) "Long").
#include "library.h"

namespace script::lib {

using automation::Variant;

void registerConstants(Runtime& rt) {
    const auto text = [&rt](const char* name, QString value) {
        rt.addConstant(name, Variant(value));
    };
    text("vbCr", QStringLiteral("\r"));
    text("vbLf", QStringLiteral("\n"));
    text("vbCrLf", QStringLiteral("\r\n"));
    text("vbNewLine", QStringLiteral("\r\n"));
    text("vbTab", QStringLiteral("\t"));
    text("vbBack", QStringLiteral("\b"));
    text("vbFormFeed", QStringLiteral("\f"));
    text("vbVerticalTab", QStringLiteral("\v"));
    text("vbNullChar", QString(QChar(u'\0')));
    text("vbNullString", QString());

    static constexpr struct {
        const char* name;
        int32_t value;
    } kLongs[] = {
        // Colours (RGB values).
        {"vbBlack", 0x000000},
        {"vbRed", 0x0000FF},
        {"vbGreen", 0x00FF00},
        {"vbYellow", 0x00FFFF},
        {"vbBlue", 0xFF0000},
        {"vbMagenta", 0xFF00FF},
        {"vbCyan", 0xFFFF00},
        {"vbWhite", 0xFFFFFF},
        // MsgBox options beyond the buttons and icons.
        {"vbMsgBoxHelpButton", 16384},
        {"vbMsgBoxSetForeground", 65536},
        {"vbMsgBoxRight", 524288},
        {"vbMsgBoxRtlReading", 1048576},
        // The base of the error numbers that objects raise.
        {"vbObjectError", int32_t(0x80040000u)},
    };
    for (const auto& c : kLongs) rt.addConstant(c.name, Variant(c.value));

    static constexpr struct {
        const char* name;
        int16_t value;
    } kIntegers[] = {
        // Comparison.
        {"vbBinaryCompare", 0},
        {"vbTextCompare", 1},
        {"vbDatabaseCompare", 2},
        // Days of the week and the first week of the year.
        {"vbUseSystemDayOfWeek", 0},
        {"vbSunday", 1},
        {"vbMonday", 2},
        {"vbTuesday", 3},
        {"vbWednesday", 4},
        {"vbThursday", 5},
        {"vbFriday", 6},
        {"vbSaturday", 7},
        {"vbUseSystem", 0},
        {"vbFirstJan1", 1},
        {"vbFirstFourDays", 2},
        {"vbFirstFullWeek", 3},
        // FormatDateTime.
        {"vbGeneralDate", 0},
        {"vbLongDate", 1},
        {"vbShortDate", 2},
        {"vbLongTime", 3},
        {"vbShortTime", 4},
        // MsgBox buttons, icons, default button and modality.
        {"vbOKOnly", 0},
        {"vbOKCancel", 1},
        {"vbAbortRetryIgnore", 2},
        {"vbYesNoCancel", 3},
        {"vbYesNo", 4},
        {"vbRetryCancel", 5},
        {"vbCritical", 16},
        {"vbQuestion", 32},
        {"vbExclamation", 48},
        {"vbInformation", 64},
        {"vbDefaultButton1", 0},
        {"vbDefaultButton2", 256},
        {"vbDefaultButton3", 512},
        {"vbDefaultButton4", 768},
        {"vbApplicationModal", 0},
        {"vbSystemModal", 4096},
        // MsgBox results.
        {"vbOK", 1},
        {"vbCancel", 2},
        {"vbAbort", 3},
        {"vbRetry", 4},
        {"vbIgnore", 5},
        {"vbYes", 6},
        {"vbNo", 7},
        // Tristates of the Format* functions.
        {"vbUseDefault", -2},
        {"vbTrue", -1},
        {"vbFalse", 0},
        // VarType results.
        {"vbEmpty", 0},
        {"vbNull", 1},
        {"vbInteger", 2},
        {"vbLong", 3},
        {"vbSingle", 4},
        {"vbDouble", 5},
        {"vbCurrency", 6},
        {"vbDate", 7},
        {"vbString", 8},
        {"vbObject", 9},
        {"vbError", 10},
        {"vbBoolean", 11},
        {"vbVariant", 12},
        {"vbDataObject", 13},
        {"vbDecimal", 14},
        {"vbByte", 17},
        {"vbArray", 8192},
    };
    for (const auto& c : kIntegers) rt.addConstant(c.name, Variant(c.value));
}

}  // namespace script::lib
