// The named constants of the language's library: characters, colours, comparison modes, date
// and week settings, date formats, message-box buttons, icons and results, tristates, the
// VarType numbers and vbObjectError. The numeric ones have the platform's subtypes: Integer,
// except the colours, the message-box options above 16 bits' sign and vbObjectError, which are
// Longs (TypeName(vbOK) is "Integer", TypeName(vbWhite) "Long").
#include "library.h"

namespace script::lib {

using automation::Variant;

namespace {

// The names are literals: a QString over them refers to their storage instead of copying.
QString literal(QStringView name) {
    return QString::fromRawData(name.data(), name.size());
}

}  // namespace

void registerConstants(Runtime& rt) {
    const auto text = [&rt](QStringView name, QString value) {
        rt.addConstant(literal(name), Variant(std::move(value)));
    };
    text(u"vbCr", QStringLiteral("\r"));
    text(u"vbLf", QStringLiteral("\n"));
    text(u"vbCrLf", QStringLiteral("\r\n"));
    text(u"vbNewLine", QStringLiteral("\r\n"));
    text(u"vbTab", QStringLiteral("\t"));
    text(u"vbBack", QStringLiteral("\b"));
    text(u"vbFormFeed", QStringLiteral("\f"));
    text(u"vbVerticalTab", QStringLiteral("\v"));
    text(u"vbNullChar", QString(QChar(u'\0')));
    text(u"vbNullString", QString());

    static constexpr struct {
        QStringView name;
        int32_t value;
    } kLongs[] = {
        // Colours (RGB values).
        {u"vbBlack", 0x000000},
        {u"vbRed", 0x0000FF},
        {u"vbGreen", 0x00FF00},
        {u"vbYellow", 0x00FFFF},
        {u"vbBlue", 0xFF0000},
        {u"vbMagenta", 0xFF00FF},
        {u"vbCyan", 0xFFFF00},
        {u"vbWhite", 0xFFFFFF},
        // MsgBox options beyond the buttons and icons.
        {u"vbMsgBoxHelpButton", 16384},
        {u"vbMsgBoxSetForeground", 65536},
        {u"vbMsgBoxRight", 524288},
        {u"vbMsgBoxRtlReading", 1048576},
        // The base of the error numbers that objects raise.
        {u"vbObjectError", int32_t(0x80040000u)},
    };
    for (const auto& c : kLongs) rt.addConstant(literal(c.name), Variant(c.value));

    static constexpr struct {
        QStringView name;
        int16_t value;
    } kIntegers[] = {
        // Comparison.
        {u"vbBinaryCompare", 0},
        {u"vbTextCompare", 1},
        {u"vbDatabaseCompare", 2},
        // Days of the week and the first week of the year.
        {u"vbUseSystemDayOfWeek", 0},
        {u"vbSunday", 1},
        {u"vbMonday", 2},
        {u"vbTuesday", 3},
        {u"vbWednesday", 4},
        {u"vbThursday", 5},
        {u"vbFriday", 6},
        {u"vbSaturday", 7},
        {u"vbUseSystem", 0},
        {u"vbFirstJan1", 1},
        {u"vbFirstFourDays", 2},
        {u"vbFirstFullWeek", 3},
        // FormatDateTime.
        {u"vbGeneralDate", 0},
        {u"vbLongDate", 1},
        {u"vbShortDate", 2},
        {u"vbLongTime", 3},
        {u"vbShortTime", 4},
        // MsgBox buttons, icons, default button and modality.
        {u"vbOKOnly", 0},
        {u"vbOKCancel", 1},
        {u"vbAbortRetryIgnore", 2},
        {u"vbYesNoCancel", 3},
        {u"vbYesNo", 4},
        {u"vbRetryCancel", 5},
        {u"vbCritical", 16},
        {u"vbQuestion", 32},
        {u"vbExclamation", 48},
        {u"vbInformation", 64},
        {u"vbDefaultButton1", 0},
        {u"vbDefaultButton2", 256},
        {u"vbDefaultButton3", 512},
        {u"vbDefaultButton4", 768},
        {u"vbApplicationModal", 0},
        {u"vbSystemModal", 4096},
        // MsgBox results.
        {u"vbOK", 1},
        {u"vbCancel", 2},
        {u"vbAbort", 3},
        {u"vbRetry", 4},
        {u"vbIgnore", 5},
        {u"vbYes", 6},
        {u"vbNo", 7},
        // Tristates of the Format* functions.
        {u"vbUseDefault", -2},
        {u"vbTrue", -1},
        {u"vbFalse", 0},
        // VarType results.
        {u"vbEmpty", 0},
        {u"vbNull", 1},
        {u"vbInteger", 2},
        {u"vbLong", 3},
        {u"vbSingle", 4},
        {u"vbDouble", 5},
        {u"vbCurrency", 6},
        {u"vbDate", 7},
        {u"vbString", 8},
        {u"vbObject", 9},
        {u"vbError", 10},
        {u"vbBoolean", 11},
        {u"vbVariant", 12},
        {u"vbDataObject", 13},
        {u"vbDecimal", 14},
        {u"vbByte", 17},
        {u"vbArray", 8192},
    };
    for (const auto& c : kIntegers) rt.addConstant(literal(c.name), Variant(c.value));
}

}  // namespace script::lib
