// What a Recordset needs of a source of rows: the statement text of a source by its command
// type, and a statement with its connection, which a Recordset can be opened on. The Command
// class is such a statement (with parameters) and makes Recordsets itself, so the Recordset
// knows only this file.
#pragma once

#include <QString>
#include <memory>

#include "adodb_connection.h"
#include "automation/variant.h"

namespace script {

// The statement text of a source by its command type: a table name becomes a select of every
// column; 3001 for a type other than text, unknown and table.
QString statementFor(const QString& source, int commandType);

// A statement with its connection, as a Command holds them; a Recordset opens on one.
class AdodbStatementSource {
public:
    // The command types by which a source names a statement or a table.
    enum CommandType { CmdText = 1, CmdTable = 2, CmdUnknown = 8, CmdTableDirect = 512 };

    virtual ~AdodbStatementSource() = default;

    // A Connection, or a connection string that opens a connection of the statement's own;
    // Nothing clears it.
    void setActiveConnection(const automation::Variant& v);
    automation::ObjectRef activeConnection() const { return connection_; }
    // The connection to run on; 3709 when there is none or it is closed.
    std::shared_ptr<AdodbConnection> openConnection() const;
    // Runs the statement: `values` (an array), when given, take the place of the parameters'
    // values for this run, in order.
    virtual adodb::ResultSet run(const automation::Variant* values) = 0;

    QString commandText;
    int commandType = CmdUnknown;

protected:
    automation::ObjectRef connection_;
};

}  // namespace script
