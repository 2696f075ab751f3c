// ScriptError: an automation::Error that also says where in a script text it happened, and the
// numbers and texts of the language's compile errors.
#pragma once

#include <string>

#include "automation/error.h"

namespace script {

// Compile errors of the language, as scripts and hosts see them in Err.Number.
namespace serr {
inline constexpr int OutOfStackSpace = 28;
inline constexpr int SyntaxError = 1002;
inline constexpr int ExpectedColon = 1003;
inline constexpr int ExpectedLParen = 1005;
inline constexpr int ExpectedRParen = 1006;
inline constexpr int ExpectedIdentifier = 1010;
inline constexpr int ExpectedEqual = 1011;
inline constexpr int ExpectedIf = 1012;
inline constexpr int ExpectedTo = 1013;
inline constexpr int ExpectedEnd = 1014;
inline constexpr int ExpectedFunction = 1015;
inline constexpr int ExpectedSub = 1016;
inline constexpr int ExpectedThen = 1017;
inline constexpr int ExpectedWend = 1018;
inline constexpr int ExpectedLoop = 1019;
inline constexpr int ExpectedNext = 1020;
inline constexpr int ExpectedCase = 1021;
inline constexpr int ExpectedSelect = 1022;
inline constexpr int ExpectedExpression = 1023;
inline constexpr int ExpectedStatement = 1024;
inline constexpr int ExpectedEndOfStatement = 1025;
inline constexpr int ExpectedIntegerConstant = 1026;
inline constexpr int ExpectedWhileOrUntil = 1027;
inline constexpr int ExpectedWhileUntilOrEnd = 1028;
inline constexpr int ExpectedWith = 1029;
inline constexpr int IdentifierTooLong = 1030;
inline constexpr int InvalidNumber = 1031;
inline constexpr int InvalidCharacter = 1032;
inline constexpr int UnterminatedString = 1033;
inline constexpr int InvalidUseOfMe = 1037;
inline constexpr int LoopWithoutDo = 1038;
inline constexpr int InvalidExit = 1039;
inline constexpr int InvalidForVariable = 1040;
inline constexpr int NameRedefined = 1041;
inline constexpr int MustBeFirstStatement = 1042;
inline constexpr int CannotUseParens = 1044;
inline constexpr int ExpectedLiteralConstant = 1045;
inline constexpr int ExpectedIn = 1046;
inline constexpr int ExpectedClass = 1047;
inline constexpr int MustBeInsideClass = 1048;
inline constexpr int ExpectedLetSetGet = 1049;
inline constexpr int ExpectedProperty = 1050;
inline constexpr int InconsistentPropertyArgs = 1051;
inline constexpr int MultipleDefault = 1052;
inline constexpr int InitTerminateArgs = 1053;
inline constexpr int PropertyLetSetArgs = 1054;
inline constexpr int UnexpectedNext = 1055;
inline constexpr int DefaultNeedsPublic = 1057;
inline constexpr int DefaultOnlyOnGet = 1058;
}  // namespace serr

// The text of a compile error number, "" when the number is not one.
QString compileErrorText(int number);

class ScriptError : public automation::Error {
public:
    ScriptError(int number, QString description, QString source = {}, int line = 0, int column = 0);
    // A run-time error of the host or the runtime, placed at a position of the script.
    ScriptError(const automation::Error& e, int line, int column);

    static ScriptError compile(int number, int line, int column, QString detail = {});
    // The host's time-out or step budget: no On Error handler may swallow it.
    static ScriptError interrupt(int number, QString description);

    int line() const noexcept { return line_; }      // 1-based, 0 when unknown
    int column() const noexcept { return column_; }  // 1-based, 0 when unknown
    bool hasPosition() const noexcept { return line_ > 0; }
    bool isFatal() const noexcept { return fatal_; }
    bool isCompileError() const noexcept { return compile_; }
    void setPosition(int line, int column);

    const char* what() const noexcept override { return text_.c_str(); }

private:
    void updateText();

    int line_ = 0;
    int column_ = 0;
    bool fatal_ = false;
    bool compile_ = false;
    std::string text_;
};

// Source texts that scripts see in Err.Source.
inline QString runtimeErrorSource() {
    return QStringLiteral("VBScript runtime error");
}
inline QString compileErrorSource() {
    return QStringLiteral("VBScript compilation error");
}

}  // namespace script
