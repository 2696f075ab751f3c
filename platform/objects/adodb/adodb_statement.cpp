// The statement text of a source by its command type, and a statement's connection.
#include "adodb_statement.h"

#include "adodb_errors.h"
#include "automation/conversions.h"

namespace script {

// Text and unknown types pass the source through unchanged, so a bare table name under CmdUnknown
// is not made into a select. For the table types the name is joined on as it stands: "orders"
// gives "SELECT * FROM orders".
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

void AdodbStatementSource::setActiveConnection(const automation::Variant& v) {
    if (v.isObject()) {
        if (!v.objectValue()) {
            connection_.reset();
            return;
        }
        // The cast is checked before anything is assigned, so an object of another class raises
        // and leaves the former connection in place.
        auto c = std::dynamic_pointer_cast<AdodbConnection>(v.objectValue());
        if (!c)
            adodb::raise(adodb::err::BadArgument, QStringLiteral("ADODB.Command"),
                         QStringLiteral("ActiveConnection is a Connection."));
        connection_ = c;
        return;
    }
    connection_ = AdodbConnection::openNew(automation::toText(v));
}

std::shared_ptr<AdodbConnection> AdodbStatementSource::openConnection() const {
    // The static cast holds because setActiveConnection stores only a Connection or null. A
    // subclass that sets connection_ itself must keep to that.
    auto c = std::static_pointer_cast<AdodbConnection>(connection_);
    if (!c || !c->isOpen()) adodb::raise(adodb::err::NoConnection, QStringLiteral("ADODB.Command"));
    return c;
}

}  // namespace script
