// The standard texts of the database objects' failures.
#include "adodb_errors.h"

#include "automation/error.h"

namespace script::adodb {

// Turns the error numbers of the database objects into exceptions that scripts can read. raise()
// looks the number up in standardText(), appends the caller's detail and throws the result with
// the source it was given. A number without a case gives an empty text, ProviderFailure and
// StatementFailure among them, so for those the detail is the whole message. A new constant
// therefore needs a case here if it is to bring a text of its own.
QString standardText(int number) {
    switch (number) {
        case err::BadArgument:
            return QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in "
                "conflict with one another.");
        case err::NoCurrentRecord:
            return QStringLiteral(
                "Either BOF or EOF is True, or the current record has been deleted. Requested "
                "operation requires a current record.");
        case err::NotInThisContext:
            return QStringLiteral("Operation is not allowed in this context.");
        case err::InTransaction:
            return QStringLiteral(
                "Connection object cannot be explicitly closed while in a transaction.");
        case err::NotCapable:
            return QStringLiteral(
                "Object or provider is not capable of performing requested operation.");
        case err::ItemNotFound:
            return QStringLiteral(
                "Item cannot be found in the collection corresponding to the requested name or "
                "ordinal.");
        case err::Closed:
            return QStringLiteral("Operation is not allowed when the object is closed.");
        case err::AlreadyOpen:
            return QStringLiteral("Operation is not allowed when the object is open.");
        case err::ProviderNotFound:
            return QStringLiteral("Provider cannot be found. It may not be properly installed.");
        case err::NoConnection:
            return QStringLiteral(
                "The connection cannot be used to perform this operation. It is either closed or "
                "invalid in this context.");
        case err::CannotFetchBackwards:
            return QStringLiteral("Rowset does not support fetching backward.");
        case err::NoTransaction:
            return QStringLiteral("No transaction is active.");
        case err::TransactionActive:
            return QStringLiteral("Only one transaction can be active on this session.");
        default:
            return QString();
    }
}

// Leaves only by throwing, so callers put it behind a condition and write no return after it.
void raise(int number, const QString& source, const QString& detail) {
    QString text = standardText(number);
    // The space goes in only between two texts: ItemNotFound with the detail "(ename)" ends in
    // "ordinal. (ename)", while ProviderFailure with a driver's message gives that message without
    // a leading space.
    if (!detail.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + detail;
    throw automation::Error(number, text, source);
}

}  // namespace script::adodb
