// ADODB.Connection: a session with a database through Qt SQL. "Provider=SQLite;Data Source=
// FILE" opens an SQLite file (relative to the data folder; a missing file that has a .sql file
// of the same name beside it is created and filled from that script on first open),
// "Provider=PostgreSQL;Host=..;Port=..;Database=..;User ID=..;Password=.." a PostgreSQL server,
// and "DSN=.." or "Driver={..};.." the ODBC driver manager. Statements run to the end and
// their rows are read at once, so that no statement is left open across a commit (and a
// recordset keeps its rows when its connection closes); Execute, BeginTrans, CommitTrans and
// RollbackTrans work as scripts expect of them. On SQLite, a column of no declared type (an
// expression such as MAX(hiredate)) gives its values as stored, dates as text. The connection
// string is never shown as it stands: ConnectionString reads back with its password masked,
// and no error carries a password.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "adodb_connection_string.h"
#include "adodb_values.h"
#include "automation/object.h"

class QSqlError;

namespace script {

namespace adodb {

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
    int type = adtype::Variant;  // what Field.Type reports
};

// What one statement gave: its rows, or the count of rows it changed.
struct ResultSet {
    bool hasRows = false;
    std::vector<Column> columns;
    std::vector<std::vector<automation::Variant>> rows;
    int rowsAffected = -1;
};

// A value for a "?" of a statement, with the type it is declared as (0: by the value).
struct Bind {
    automation::Variant value;
    int type = adtype::Empty;
};

// The folder that relative SQLite file names are read from: the screen's data folder once the
// engine has set it, else the current directory.
void setDataFolder(const QString& folder);
QString dataFolder();

}  // namespace adodb

class AdodbConnection : public automation::Object {
public:
    enum State { Closed = 0, Open = 1 };
    enum CursorLocation { UseServer = 2, UseClient = 3 };

    AdodbConnection();
    ~AdodbConnection() override;
    const automation::ClassInfo& classInfo() const override;

    // The connection string with its password masked.
    QString connectionString() const;
    void setConnectionString(const QString& text);  // 3705 while open
    bool isOpen() const { return !name_.isEmpty(); }
    adodb::Provider provider() const { return provider_; }
    int cursorLocation() const { return cursorLocation_; }
    void setCursorLocation(int location);  // 3001 for another value
    int connectionTimeout() const { return connectionTimeout_; }
    void setConnectionTimeout(int seconds);

    // Opens with `text` (or the stored string when empty); a user and password given here take
    // the place of those in the string. 3705 when open, 3706 for an unknown provider, the
    // provider's failure (naming the provider and the reason) when the database refuses.
    void open(const QString& text, const QString& userId, const QString& password);
    // 3704 when closed, 3246 inside a transaction.
    void close();

    // Runs one statement, with `binds` for its "?" marks when given. 3709 when closed.
    adodb::ResultSet run(const QString& statement, const std::vector<adodb::Bind>* binds);

    // The nesting level (1); 0x8004D013 when a transaction is already active.
    int beginTrans();
    // 0x8004D00E when no transaction is active. A commit that fails rolls back and says so.
    void commitTrans();
    void rollbackTrans();
    int transactionLevel() const { return transactionLevel_; }

    // A new open connection (Recordset.Open or Command given a connection string).
    static std::shared_ptr<AdodbConnection> openNew(const QString& text);

private:
    [[noreturn]] void fail(int number, const QSqlError& error, const QString& context = {}) const;
    QString scrub(QString text) const;
    void openDatabase(const adodb::ConnectionString& cs, const QString& userId,
                      const QString& password);
    void seed(const QString& databasePath, const QString& scriptPath);
    void drop();

    QString text_;  // as the script gave it; never shown
    QString name_;  // the Qt SQL connection name while open
    adodb::Provider provider_ = adodb::Provider::SQLite;
    std::vector<QString> secrets_;  // passwords in use, kept out of every message
    int transactionLevel_ = 0;
    int cursorLocation_ = UseServer;
    int connectionTimeout_ = 15;
};

}  // namespace script
