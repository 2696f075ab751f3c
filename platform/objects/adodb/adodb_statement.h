// What a Recordset needs of a source of rows: the statement text of a source by its command
// type, and the face of a command object that a Recordset can be opened on. The Command class
// implements that face and makes Recordsets itself, so the Recordset knows only this file.
#pragma once

#include <QString>
#include <memory>

#include "adodb_connection.h"
#include "automation/variant.h"

namespace script {

// The statement text of a source by its command type: a table name becomes a select of every
// column; 3001 for a type other than text, unknown and table.
QString statementFor(const QString& source, int commandType);

// A command that a Recordset opens on: it brings its connection and its statement.
class AdodbStatementSource {
public:
    // The command types by which a source names a statement or a table.
    enum CommandType { CmdText = 1, CmdTable = 2, CmdUnknown = 8, CmdTableDirect = 512 };

    virtual ~AdodbStatementSource() = default;

    // The connection to run on; 3709 when there is none or it is closed.
    virtual std::shared_ptr<AdodbConnection> openConnection() const = 0;
    // The statement as the script gave it.
    virtual QString statementText() const = 0;
    // Runs the statement: `values` (an array), when given, take the place of the parameters'
    // values for this run, in order.
    virtual adodb::ResultSet run(const automation::Variant* values) = 0;
};

}  // namespace script
