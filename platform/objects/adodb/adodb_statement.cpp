// The statement text of a source by its command type.
#include "adodb_statement.h"

#include "adodb_errors.h"

namespace script {

QString statementFor(const QString& source, int commandType) {
    switch (commandType) {
        case AdodbStatementSource::CmdText:
        case AdodbStatementSource::CmdUnknown:
            return source;
        case AdodbStatementSource::CmdTable:
        case AdodbStatementSource::CmdTableDirect:
            return QStringLiteral("SELECT * FROM ") + source;
        default:
            adodb::raise(
                adodb::err::BadArgument, QStringLiteral("ADODB.Command"),
                QStringLiteral("Only statements (1) and tables (2) can be run, not type %1.")
                    .arg(commandType));
    }
}

}  // namespace script
