// The failures of the database objects: the numbers scripts see in Err.Number for them, and
// helpers that raise them with their standard texts and the object that raised them as source.
#pragma once

#include <QString>

namespace script::adodb {

namespace err {
inline constexpr int BadArgument = 3001;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int NotInThisContext = 3219;
inline constexpr int InTransaction = 3246;
inline constexpr int NotCapable = 3251;
inline constexpr int ItemNotFound = 3265;
inline constexpr int Closed = 3704;
inline constexpr int AlreadyOpen = 3705;
inline constexpr int ProviderNotFound = 3706;
inline constexpr int NoConnection = 3709;
// What a provider reports: a failure to connect, and a statement it could not run.
inline constexpr int ProviderFailure = -2147467259;       // 0x80004005
inline constexpr int StatementFailure = -2147217900;      // 0x80040E14
inline constexpr int CannotFetchBackwards = -2147217884;  // 0x80040E24
inline constexpr int NoTransaction = -2147168242;         // 0x8004D00E
inline constexpr int TransactionActive = -2147168237;     // 0x8004D013
}  // namespace err

// The standard text of one of the numbers above ("" for another number).
QString standardText(int number);

// Raises `number` with its standard text, followed by `detail` when one is given.
[[noreturn]] void raise(int number, const QString& source, const QString& detail = {});

}  // namespace script::adodb
