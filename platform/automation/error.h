// Error: the one exception type of the system, carrying the platform's error number and text.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace automation {

// Error numbers that the layers raise and that scripts see in Err.Number.
namespace errc {
inline constexpr int ReturnWithoutGosub = 3;
inline constexpr int InvalidProcedureCall = 5;  // also the model's "not found"
inline constexpr int NotFound = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;  // the model's "out of range"
inline constexpr int OutOfRange = 9;
inline constexpr int ArrayFixedOrLocked = 10;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int IoError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectVariableNotSet = 91;  // the model's "missing object"
inline constexpr int MissingObject = 91;
inline constexpr int ForLoopNotInitialized = 92;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int CannotCreateObject = 429;
inline constexpr int ObjectRequired = 424;
inline constexpr int NoAutomationSupport = 430;
inline constexpr int NotSupported = 438;  // object doesn't support this property or method
inline constexpr int WrongNumberOfArguments = 450;
inline constexpr int NotACollection = 451;
inline constexpr int DuplicateKey = 457;
inline constexpr int VariableUsesUnsupportedType = 458;
inline constexpr int ElementNotFound = 32811;
inline constexpr int VariableUndefined = 500;
inline constexpr int IllegalAssignment = 501;
inline constexpr int Timeout = -2146828218;  // the script ran past the host's time-out
}  // namespace errc

class Error : public std::exception {
public:
    explicit Error(int number, QString description = {}, QString source = {});

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

    // The platform's own text for an error number, or "" when it has none.
    static QString standardText(int number);

private:
    int number_;
    QString description_;
    QString source_;
    std::string what_;
};

}  // namespace automation
