// What the database objects need of SQLite beyond Qt's driver: the functions that the fields'
// SQL literals call (to_date(text, 'yyyymmddhh24miss') gives the date as SQLite's date text),
// the declared types of result columns, and running a whole script of statements, with which a
// new database file is filled from the .sql file next to it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace script::adodb::sqlite {

// Registers the functions on the connection whose driver handle is `driverHandle` (Qt's
// QSqlDriver::handle() of an open SQLite connection). False when it holds no SQLite handle.
bool registerFunctions(const QVariant& driverHandle);

// The declared type of result column `column` of the statement behind `statementHandle`
// (QSqlResult::handle()); empty for an expression or a handle that is not SQLite's.
QString declaredType(const QVariant& statementHandle, int column);

// Runs every statement of `script` (UTF-8) in order on the connection; the message of the
// first failure, or nullopt when all ran.
std::optional<QString> runScript(const QVariant& driverHandle, const QByteArray& script);

// to_date's reading of a text by a format of the fields' kind: "yyyy", "mm", "dd", "hh24", "mi"
// and "ss" (in any letter case) each take up to their width of digits, and every other
// character of the format must stand in the text as it is. The result is "yyyy-MM-dd
// HH:mm:ss"; nullopt when the text does not follow the format or names no real date or time.
// A format without year or month takes the current one, without day the first, and without
// time midnight.
std::optional<QString> toDateText(QStringView text, QStringView format);

}  // namespace script::adodb::sqlite
