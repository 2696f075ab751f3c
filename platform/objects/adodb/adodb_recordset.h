// ADODB.Recordset with its Fields and Field: the rows of one statement, read-only, walked
// forward only (the default; RecordCount is then -1 and MovePrevious is refused) or static
// (any CursorType other than forward-only, or a client-side cursor: every move, and the
// count). Fields are found by position from 0 or by name in any letter case; a field's Value
// is the column's value in the current row with the variant type of its column.
#pragma once

#include <QString>
#include <memory>

#include "adodb_connection.h"
#include "automation/object.h"

namespace script {

namespace adodb {

// The rows and the current position, shared by a recordset and the fields it handed out; a
// recordset opened again starts a new cursor, so fields of the old one report it closed.
struct Cursor {
    ResultSet data;
    qsizetype position = 0;  // -1 before the first row (BOF), rows.size() after the last (EOF)
    bool open = true;

    bool bof() const { return data.rows.empty() || position < 0; }
    bool eof() const { return data.rows.empty() || position >= qsizetype(data.rows.size()); }
    // 3704 when closed, 3021 at BOF or EOF.
    const automation::Variant& value(int column) const;
    // A column by position (a number from 0) or by name; 3265 when there is none.
    int column(const automation::Variant& indexOrName) const;
};

}  // namespace adodb

class AdodbRecordset : public automation::Object {
public:
    enum CursorType { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
    enum LockType { ReadOnly = 1 };
    enum Options { CmdText = 1, CmdTable = 2, CmdUnknown = 8, CmdTableDirect = 512 };

    const automation::ClassInfo& classInfo() const override;

    // Open(Source, ActiveConnection, CursorType, LockType, Options): Source a statement (or a
    // table name with the table options), or a Command; ActiveConnection a Connection or a
    // connection string. A statement that gives no rows leaves the recordset closed.
    void open(const automation::Variant& source, const automation::Variant& connection,
              int cursorType, int options);
    // Opens on rows already read (Execute of a connection or a command).
    void openOn(adodb::ResultSet rows, automation::ObjectRef connection, QString source,
                int cursorType);
    void close();  // 3704 when closed
    bool isOpen() const { return cursor_ && cursor_->open; }

    bool bof() const;
    bool eof() const;
    void moveNext();
    void movePrevious();
    void moveFirst();
    void moveLast();
    int recordCount() const;
    int absolutePosition() const;
    automation::ObjectRef fields();

    int cursorType() const { return cursorType_; }
    void setCursorType(int type);
    int lockType() const { return lockType_; }
    void setLockType(int type);

private:
    void requireOpen() const;
    void requireRecord() const;
    automation::ObjectRef connectionFor(const automation::Variant& given);

    std::shared_ptr<adodb::Cursor> cursor_;
    automation::ObjectRef fields_;
    automation::ObjectRef connection_;  // ActiveConnection
    QString source_;
    int cursorType_ = ForwardOnly;
    int lockType_ = ReadOnly;
    int cursorLocation_ = AdodbConnection::UseServer;
};

}  // namespace script
