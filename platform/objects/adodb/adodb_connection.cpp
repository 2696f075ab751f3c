// The database session: opening by provider, running statements, transactions, and the
// connection's member table.
#include "adodb_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <climits>

#include "adodb_errors.h"
#include "adodb_recordset.h"
#include "adodb_sqlite.h"
#include "automation/conversions.h"
#include "automation/error.h"
#include "script/member_args.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::Variant;
using namespace adodb;

namespace adodb {

namespace {
// The folder lives in a function-local static, so it is constructed on first use and can be set or
// read before other statics of the program are ready.
QString& folderSetting() {
    static QString folder;
    return folder;
}
}  // namespace

// Affects databases opened afterwards; a connection that is already open keeps the path it was
// opened with. An empty folder brings back the current directory.
void setDataFolder(const QString& folder) {
    folderSetting() = folder;
}

// The current directory is asked for at each call rather than stored, so a change of directory
// shows in the next relative path.
QString dataFolder() {
    return folderSetting().isEmpty() ? QDir::currentPath() : folderSetting();
}

}  // namespace adodb

namespace {

const QString kSource = QStringLiteral("ADODB.Connection");

// There is no default case, so a provider added to the enum needs a line here. Without one the
// name is empty, no driver is found for it, and open() raises ProviderNotFound.
QString driverOf(Provider p) {
    switch (p) {
        case Provider::SQLite:
            return QStringLiteral("QSQLITE");
        case Provider::PostgreSQL:
            return QStringLiteral("QPSQL");
        case Provider::Odbc:
            return QStringLiteral("QODBC");
    }
    return QString();
}

// The reason in a driver's error: the database's own words, else the driver's.
// The longest wait for a database that another connection holds locked.
constexpr qint64 kSqliteBusyWaitMs = 3000;

// simplified() also turns a text of nothing but white space into an empty one, so each fallback
// below is reached for blank texts as well as missing ones.
QString reasonOf(const QSqlError& e) {
    // Servers answer in several lines (PostgreSQL adds hints); a message takes them as one.
    QString text = e.databaseText().simplified();
    if (text.isEmpty()) text = e.driverText().simplified();
    if (text.isEmpty()) text = QStringLiteral("unknown failure");
    return text;
}

// The name ":memory:" must pass through untouched, since as a path it would become a file in the
// data folder. Absolute names keep their place; with the folder /data, "sub/../shop.db" becomes
// "/data/shop.db".
QString sqlitePath(const QString& dataSource) {
    if (dataSource == u":memory:") return dataSource;
    return QDir::cleanPath(
        QDir(dataFolder()).absoluteFilePath(QDir::fromNativeSeparators(dataSource)));
}

}  // namespace

AdodbConnection::AdodbConnection() = default;

AdodbConnection::~AdodbConnection() {
    // A connection let go inside a transaction takes nothing with it: the work is undone.
    if (isOpen()) {
        {
            // The inner block ends the life of this handle before drop() removes the connection,
            // because Qt wants no QSqlDatabase copies left at that moment. The rollback has to
            // come first, while the session is still there.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (transactionLevel_ > 0) db.rollback();
        }
        drop();
    }
}

QString AdodbConnection::connectionString() const {
    return maskedConnectionString(text_);
}

// Only stores the text; it is parsed when open() runs or Provider is read, so a malformed string
// raises nothing here.
void AdodbConnection::setConnectionString(const QString& text) {
    if (isOpen()) raise(err::AlreadyOpen, kSource);
    text_ = text;
}

void AdodbConnection::setCursorLocation(int location) {
    if (location != UseServer && location != UseClient)
        raise(err::BadArgument, kSource, QStringLiteral("CursorLocation is 2 or 3."));
    cursorLocation_ = location;
}

// Zero is accepted. The value is used while a database is being opened, which is why it cannot
// change on an open connection.
void AdodbConnection::setConnectionTimeout(int seconds) {
    if (isOpen()) raise(err::AlreadyOpen, kSource);
    if (seconds < 0)
        raise(err::BadArgument, kSource, QStringLiteral("A time-out is not negative."));
    connectionTimeout_ = seconds;
}

QString AdodbConnection::scrub(QString text) const {
    return maskSecrets(text, secrets_);
}

// Builds the message as provider, reason and optional context, and scrubs the whole of it last, so
// a password inside the driver's text or the context is masked too. It does not return: callers
// must have released handles and reset their state before calling.
void AdodbConnection::fail(int number, const QSqlError& error, const QString& context) const {
    QString text = providerName(provider_) + QStringLiteral(": ") + reasonOf(error);
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), with or without their extended codes.
    const int code = error.nativeErrorCode().toInt();
    // The low byte of an extended SQLite code is its primary code: 517 & 0xFF is 5, so 517 counts
    // as busy just as 5 does.
    if (provider_ == Provider::SQLite && ((code & 0xFF) == 5 || (code & 0xFF) == 6))
        text = QStringLiteral(
                   "SQLite: the database is in use by another program or connection, "
                   "which holds it locked; try again when it is free (%1)")
                   .arg(reasonOf(error));
    if (!context.isEmpty()) text += QStringLiteral(" (") + context + u')';
    throw automation::Error(number, scrub(text), kSource);
}

// Clears name_ first, so isOpen() is already false whatever follows. The handle then lives in a
// block of its own, because removeDatabase() must run after the last copy is gone. Callers see to
// a running transaction themselves.
void AdodbConnection::drop() {
    const QString name = name_;
    name_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Parses the text, gathers the secrets, checks the driver and then opens. The new text is kept
// even when a later step throws, so another open with an empty text tries the same string again.
void AdodbConnection::open(const QString& text, const QString& userId, const QString& password) {
    if (isOpen()) raise(err::AlreadyOpen, kSource);
    if (!text.isEmpty()) text_ = text;
    const ConnectionString cs = ConnectionString::parse(text_);
    provider_ = cs.provider();
    // The secrets have to be in place before openDatabase(), since a refusal by the database goes
    // through fail(), which masks with them. A password given as an argument is added to those of
    // the string.
    secrets_.clear();
    for (const auto& p : cs.pairs())
        if (p.secret) secrets_.push_back(p.value);
    if (!password.isEmpty()) secrets_.push_back(password);
    if (!QSqlDatabase::isDriverAvailable(driverOf(provider_)))
        raise(err::ProviderNotFound, kSource,
              QStringLiteral("(%1: the Qt SQL driver %2 is not installed)")
                  .arg(providerName(provider_), driverOf(provider_)));
    openDatabase(cs, userId, password);
    transactionLevel_ = 0;
}

// The connection is registered with Qt under a local name, and name_ is set only after everything
// in the block has worked. Each failure inside must therefore release db and remove the
// registration itself before it throws; isOpen() stays false throughout.
void AdodbConnection::openDatabase(const ConnectionString& cs, const QString& userId,
                                   const QString& password) {
    // Qt replaces an existing connection when a name is used again, so the counter gives each one
    // its own: yfl-adodb-1, then yfl-adodb-2.
    static int serial = 0;
    const QString name = QStringLiteral("yfl-adodb-%1").arg(++serial);
    QString path, seedPath;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverOf(provider_), name);
        switch (provider_) {
            // The wait for a lock is the smaller of the time-out and the cap: the default 15
            // seconds gives 3000 ms, 2 seconds give 2000 and 0 gives no wait. The product is taken
            // in 64 bits, so a large time-out does not overflow.
            case Provider::SQLite: {
                const auto source = cs.value({u"Data Source", u"DataSource", u"Database"});
                if (!source || source->isEmpty()) {
                    // Assigning an empty QSqlDatabase lets go of the last handle, so that
                    // removeDatabase() finds the connection unused. The same pair of lines
                    // precedes the other throws of this block.
                    db = QSqlDatabase();
                    QSqlDatabase::removeDatabase(name);
                    raise(err::BadArgument, kSource,
                          QStringLiteral("SQLite needs the database file as Data Source."));
                }
                path = sqlitePath(*source);
                // A database that does not exist yet is made from its script, when it has one.
                const QFileInfo file(path);
                // completeBaseName() cuts only the last suffix, so "shop.v2.db" looks for
                // "shop.v2.sql" beside it. Whether the database file exists must be settled here,
                // because opening it creates it.
                const QString script =
                    file.dir().filePath(file.completeBaseName() + QStringLiteral(".sql"));
                if (path != u":memory:" && !file.exists() && QFileInfo::exists(script) &&
                    QFileInfo(script) != file)
                    seedPath = script;
                db.setDatabaseName(path);
                // A database that another connection holds locked is waited for a few
                // seconds at most, well within a script's time-out, which cannot interrupt
                // the wait.
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1")
                                         .arg(std::min<qint64>(qint64(connectionTimeout_) * 1000,
                                                               kSqliteBusyWaitMs)));
                break;
            }
            case Provider::PostgreSQL: {
                // The keys are tried from left to right, so Host wins over Server wherever they
                // stand in the string. With none of them the host is empty and the choice is left
                // to the driver.
                db.setHostName(cs.value({u"Host", u"Server", u"Data Source"}).value_or(QString()));
                // A missing or empty port leaves the driver's default. Otherwise the whole text
                // must be a number from 1 to 65535; "5432x" fails in toInt() and "0" fails the
                // range.
                if (const auto port = cs.value({u"Port"}); port && !port->isEmpty()) {
                    bool ok = false;
                    const int n = port->toInt(&ok);
                    if (!ok || n <= 0 || n > 65535) {
                        db = QSqlDatabase();
                        QSqlDatabase::removeDatabase(name);
                        raise(err::BadArgument, kSource,
                              QStringLiteral("The port \"%1\" is not a port number.").arg(*port));
                    }
                    db.setPort(n);
                }
                db.setDatabaseName(
                    cs.value({u"Database", u"Initial Catalog", u"dbname"}).value_or(QString()));
                // User and password are chosen separately: an argument that is not empty wins, and
                // the string supplies the other one.
                db.setUserName(
                    userId.isEmpty()
                        ? cs.value({u"User ID", u"UID", u"User", u"Username"}).value_or(QString())
                        : userId);
                db.setPassword(password.isEmpty()
                                   ? cs.value({u"Password", u"PWD"}).value_or(QString())
                                   : password);
                QString options = QStringLiteral("connect_timeout=%1").arg(connectionTimeout_);
                if (const auto ssl = cs.value({u"SSL Mode", u"SslMode", u"sslmode"}))
                    options += QStringLiteral(";sslmode=") + *ssl;
                db.setConnectOptions(options);
                break;
            }
            case Provider::Odbc:
                // The driver manager gets the pairs as they were written, quotes and braces
                // included, with only Provider taken out. Credentials inside the string stay
                // there; the two setters carry just the arguments.
                db.setDatabaseName(cs.withoutProvider());
                db.setUserName(userId);
                db.setPassword(password);
                break;
        }
        // The error is copied before db is replaced, since it would be lost with the handle. For
        // SQLite the message also names the full path, which shows where a relative name led.
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            fail(err::ProviderFailure, e, provider_ == Provider::SQLite ? path : QString());
        }
        if (provider_ == Provider::SQLite && !sqlite::registerFunctions(db.driver()->handle())) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            raise(err::ProviderFailure, kSource,
                  QStringLiteral(
                      "SQLite: the functions of the fields' literals could not be registered"));
        }
    }
    // Set after the block so that no handle is alive any more, and before seed(), which finds the
    // database by name_ and may call drop().
    name_ = name;
    if (!seedPath.isEmpty()) seed(path, seedPath);
}

// Runs the script on the database that was just opened. An unreadable script and a failing
// statement both end up in `failure`, so one clean-up serves both; an empty optional means
// success.
void AdodbConnection::seed(const QString& databasePath, const QString& scriptPath) {
    QFile file(scriptPath);
    std::optional<QString> failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
    } else {
        QByteArray script = file.readAll();
        // A UTF-8 byte order mark is no part of the SQL and would stand in front of the first
        // statement.
        if (script.startsWith("\xEF\xBB\xBF")) script.remove(0, 3);
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        failure = sqlite::runScript(db.driver()->handle(), script);
    }
    if (!failure) return;
    // A database that its script could not fill is not left behind half made: the next open
    // tries again from the script.
    drop();
    // Comes after drop(), as the file must be closed before it can be deleted everywhere. While
    // the file remained, the next open would find it existing and skip the script.
    QFile::remove(databasePath);
    // A journal left behind could be taken by SQLite as belonging to the next database of this
    // name and be rolled back into it.
    QFile::remove(databasePath + QStringLiteral("-journal"));
    throw automation::Error(
        err::ProviderFailure,
        scrub(QStringLiteral("SQLite: %1: %2").arg(QFileInfo(scriptPath).fileName(), *failure)),
        kSource);
}

// Unlike the destructor, an explicit close refuses to decide about unfinished work: the script has
// to commit or roll back first, and the connection stays open until then.
void AdodbConnection::close() {
    if (!isOpen()) raise(err::Closed, kSource);
    if (transactionLevel_ > 0) raise(err::InTransaction, kSource);
    drop();
}

// Executes the statement, copies all its rows into the result and lets the query end with the
// call. Each row holds exactly one value per column, in the same order, which the type search at
// the end relies on. Failures leave through fail() without a partial result.
ResultSet AdodbConnection::run(const QString& statement, const std::vector<Bind>* binds) {
    if (!isOpen()) raise(err::NoConnection, kSource);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    ResultSet result;
    QSqlQuery q(db);
    // Must be set before the statement runs. The rows are read once from first to last, so the
    // driver need not keep them for moving back.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    // SQLite always prepares, so a "?" without a value is a mismatch rather than NULL; other
    // servers prepare only what has values to bind (PostgreSQL prepares no DDL).
    if (binds || provider_ == Provider::SQLite) {
        // Values are added after prepare(), and in the order of the vector, since each
        // addBindValue() fills the next "?". A failed prepare skips both steps, so lastError()
        // still tells of the prepare.
        ok = q.prepare(statement);
        if (ok && binds)
            for (const Bind& b : *binds) q.addBindValue(toDatabase(b.value, b.type, provider_));
        if (ok) ok = q.exec();
    } else {
        ok = q.exec(statement);
    }
    if (!ok) fail(err::StatementFailure, q.lastError());

    // For a statement without rows the driver gives the count of changed rows, or -1 when it
    // cannot tell.
    if (!q.isSelect()) {
        result.rowsAffected = q.numRowsAffected();
        return result;
    }
    // Set even when no row follows: a query that finds nothing still has its columns, and Execute
    // opens a recordset on it.
    result.hasRows = true;
    const QSqlRecord record = q.record();
    // The declared types of SQLite are read from the running statement, so this handle is used
    // only while q lives.
    const QVariant handle = q.result()->handle();
    for (int i = 0; i < record.count(); ++i) {
        Column c;
        c.name = record.fieldName(i);
        switch (provider_) {
            case Provider::SQLite:
                c.kind = kindOfDeclaredType(sqlite::declaredType(handle, i));
                break;
            case Provider::PostgreSQL:
                // The server's own type id is asked first, as it tells more than the Qt type it is
                // mapped to; the Qt type is the fallback for ids that give Unknown.
                c.kind = kindOfPostgresType(record.field(i).typeID());
                if (c.kind == ColumnKind::Unknown)
                    c.kind = kindOfQtType(record.field(i).metaType());
                break;
            case Provider::Odbc:
                c.kind = kindOfQtType(record.field(i).metaType());
                break;
        }
        c.type = adoTypeOf(c.kind);
        result.columns.push_back(std::move(c));
    }
    while (q.next()) {
        std::vector<Variant> row;
        row.reserve(result.columns.size());
        for (int i = 0; i < int(result.columns.size()); ++i)
            row.push_back(fromDatabase(q.value(i), result.columns[size_t(i)].kind));
        result.rows.push_back(std::move(row));
    }
    // A failure while stepping through the rows ends next() like the end of the rows does.
    if (q.lastError().type() != QSqlError::NoError) fail(err::StatementFailure, q.lastError());
    // A column of no declared type reports the type of the values it holds.
    for (size_t i = 0; i < result.columns.size(); ++i) {
        // Only the first value that is not Null counts: for Null, 7, 2.5 the column reports
        // Integer. With no rows or only Nulls the type set from the kind stays. The kind remains
        // Unknown, as the values have been converted already.
        Column& c = result.columns[i];
        if (c.kind != ColumnKind::Unknown) continue;
        for (const auto& row : result.rows) {
            const Variant& v = row[i];
            if (v.isNull()) continue;
            switch (v.type()) {
                case automation::VarType::Long:
                    c.type = adtype::Integer;
                    break;
                case automation::VarType::Double:
                    c.type = adtype::Double;
                    break;
                case automation::VarType::Decimal:
                    c.type = adtype::Numeric;
                    break;
                case automation::VarType::Boolean:
                    c.type = adtype::Boolean;
                    break;
                case automation::VarType::Date:
                    c.type = adtype::DBTimeStamp;
                    break;
                case automation::VarType::String:
                    c.type = adtype::VarWChar;
                    break;
                case automation::VarType::Array:
                    c.type = adtype::LongVarBinary;
                    break;
                default:
                    break;
            }
            // Leaves the loop over the rows, while the breaks above leave only the switch. A value
            // type without a case therefore also ends the search.
            break;
        }
    }
    return result;
}

// The level is only ever 0 or 1, as a second begin is refused. It is raised after the driver has
// agreed, so a failed begin leaves no transaction to commit or to block close().
int AdodbConnection::beginTrans() {
    if (!isOpen()) raise(err::NoConnection, kSource);
    if (transactionLevel_ > 0) raise(err::TransactionActive, kSource);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.transaction()) fail(err::ProviderFailure, db.lastError());
    transactionLevel_ = 1;
    return transactionLevel_;
}

void AdodbConnection::commitTrans() {
    if (!isOpen()) raise(err::NoConnection, kSource);
    if (transactionLevel_ == 0) raise(err::NoTransaction, kSource);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.commit()) {
        // The error is saved before the rollback, which could replace it in the handle. The level
        // must be 0 before fail() throws, otherwise close() would keep refusing.
        const QSqlError e = db.lastError();
        db.rollback();
        transactionLevel_ = 0;
        fail(err::ProviderFailure, e, QStringLiteral("the transaction was rolled back"));
    }
    transactionLevel_ = 0;
}

void AdodbConnection::rollbackTrans() {
    if (!isOpen()) raise(err::NoConnection, kSource);
    if (transactionLevel_ == 0) raise(err::NoTransaction, kSource);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    // Cleared before the attempt, so that a rollback the driver reports as failed does not leave a
    // connection that can never be closed.
    transactionLevel_ = 0;
    if (!db.rollback()) fail(err::ProviderFailure, db.lastError());
}

// When open() throws, the shared pointer frees the object on the way out, so a caller holds either
// an open connection or none.
std::shared_ptr<AdodbConnection> AdodbConnection::openNew(const QString& text) {
    auto c = std::make_shared<AdodbConnection>();
    c->open(text, QString(), QString());
    return c;
}

// The table is built once, on the first call, and shared by all connections; its lambdas capture
// nothing and get the object as `c`. They check argument counts, convert to and from Variant, and
// leave the rules to the C++ methods.
const automation::ClassInfo& AdodbConnection::classInfo() const {
    using M = automation::Members<AdodbConnection>;
    using C = AdodbConnection;
    static const automation::ClassInfo info(
        QStringLiteral("Connection"),
        {M::method(QStringLiteral("BeginTrans"),
                   [](C& c, Args a) {
                       rt::checkArgs(a, 0, 0);
                       return Variant(int32_t(c.beginTrans()));
                   }),
         M::method(QStringLiteral("Close"),
                   [](C& c, Args a) {
                       rt::checkArgs(a, 0, 0);
                       c.close();
                       return Variant();
                   }),
         M::method(QStringLiteral("CommitTrans"),
                   [](C& c, Args a) {
                       rt::checkArgs(a, 0, 0);
                       c.commitTrans();
                       return Variant();
                   }),
         M::property(
             QStringLiteral("ConnectionString"), [](C& c) { return Variant(c.connectionString()); },
             [](C& c, const Variant& v) { c.setConnectionString(automation::toText(v)); }, true),
         M::property(
             QStringLiteral("ConnectionTimeout"),
             [](C& c) { return Variant(int32_t(c.connectionTimeout())); },
             [](C& c, const Variant& v) { c.setConnectionTimeout(automation::toLong(v)); }),
         M::property(
             QStringLiteral("CursorLocation"),
             [](C& c) { return Variant(int32_t(c.cursorLocation())); },
             [](C& c, const Variant& v) { c.setCursorLocation(automation::toLong(v)); }),
         // Execute(CommandText, [RecordsAffected], [Options]): a forward-only recordset, closed
         // for a statement that gives no rows.
         M::method(
             QStringLiteral("Execute"),
             [](C& c, Args a) {
                 rt::checkArgs(a, 1, 3);
                 const QString text = rt::text(a, 0);
                 ResultSet r = c.run(text, nullptr);
                 // The count is written back into the caller's argument, after run() has
                 // succeeded; a failing statement leaves it as it was. It is -1 for a query, whose
                 // result never sets a count.
                 if (a.size() > 1 && !a[1].isMissing()) a[1] = Variant(int32_t(r.rowsAffected));
                 // Without rows the recordset is returned unopened. With rows they are moved into
                 // it, along with the connection and the statement text.
                 auto rs = std::make_shared<AdodbRecordset>();
                 if (r.hasRows)
                     rs->openOn(std::move(r), c.self<AdodbConnection>(), text,
                                AdodbRecordset::ForwardOnly);
                 return Variant(automation::ObjectRef(rs));
             },
             0b10),
         M::method(QStringLiteral("Open"),
                   [](C& c, Args a) {
                       rt::checkArgs(a, 0, 4);
                       // Omitted arguments become empty strings, which open() reads as "use the
                       // stored string" and "use the credentials in the string".
                       c.open(rt::text(a, 0, QString()), rt::text(a, 1, QString()),
                              rt::text(a, 2, QString()));
                       return Variant();
                   }),
         M::property(QStringLiteral("Provider"),
                     [](C& c) {
                         // Works from the stored text and not from provider_, so it answers before
                         // the connection is opened. A string that names no known provider reads
                         // as empty instead of raising an error.
                         try {
                             return Variant(
                                 providerName(ConnectionString::parse(c.text_).provider()));
                         } catch (const automation::Error&) {
                             return Variant(QString());
                         }
                     }),
         M::method(QStringLiteral("RollbackTrans"),
                   [](C& c, Args a) {
                       rt::checkArgs(a, 0, 0);
                       c.rollbackTrans();
                       return Variant();
                   }),
         M::property(QStringLiteral("State"),
                     [](C& c) { return Variant(int32_t(c.isOpen() ? Open : Closed)); })});
    return info;
}

}  // namespace script
