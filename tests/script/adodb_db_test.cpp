// The database objects on a real database, SQLite and PostgreSQL alike: statements built from
// the fields' SQL literals store what the fields hold and read back with the right types, a
// rollback leaves nothing behind, bound parameters stay values whatever they hold, and a
// refused password never shows up in the error.
#include <QTemporaryDir>

#include "adodb_test_support.h"
#include "objects/adodb/adodb_connection_string.h"
#include "objects_test_support.h"

using adodb_test::Database;
using adodb_test::run;

namespace {

// The literals the fields give for their values: a text with an apostrophe, a date, an empty
// number and a number, joined into statements as the screen's scripts do.
const QString kSetup = QStringLiteral(R"vbs(
Set cn = CreateObject("ADODB.Connection")
cn.Open CONN
cn.Execute "CREATE " & TEMP & "TABLE DEPT (deptno NUMERIC(2) PRIMARY KEY, dname VARCHAR(14))"
cn.Execute "CREATE " & TEMP & "TABLE EMP (empno NUMERIC(4) PRIMARY KEY, deptno NUMERIC(2), " & _
           "ename VARCHAR(40), mgr NUMERIC(4), hiredate DATE)"
Function Count(table)
    Count = cn.Execute("SELECT COUNT(*) FROM " & table)(0).Value
End Function
)vbs");

// Each test runs once per name in the instantiation at the end, and each run gets a fresh fixture,
// so a new scratch folder and, on SQLite, a new database file.
class AdodbDb : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Compares the name as text, so a parameter other than "SQLite" selects PostgreSQL.
        db_ = QString::fromUtf8(GetParam()) == u"SQLite" ? Database::sqlite(dir_)
                                                         : Database::postgres();
        // A skip in SetUp keeps the test body from running; without it the script would try to
        // open an empty connection string.
        if (!db_.skipReason.isEmpty()) GTEST_SKIP() << db_.skipReason.toStdString();
    }
    // Puts kSetup first, so a body finds cn open, DEPT and EMP empty and Count defined. Call it
    // once per test: on SQLite the tables stay in the file, and a second CREATE TABLE would fail.
    QString script(const QString& body) { return run(db_, kSetup + body); }

    QTemporaryDir dir_;
    Database db_;
};

// One row goes through the literals and back. The SQL text '企画①～㈱ ''本部''' stores single
// apostrophes, and mgr keeps its column type 131 although its value is Null. MoveNext leaves the
// only row, so EOF is True; the last read then raises 3021 uncaught, which ends the script, and
// run adds it as the final line.
TEST_P(AdodbDb, FieldLiteralsStoreAndReadBackWithTheirTypes) {
    const QString out =
        script(QString::fromUtf16(uR"vbs(
cn.BeginTrans
cn.Execute "INSERT INTO DEPT (deptno, dname) VALUES (10," & " '企画①～㈱ ''本部''' " & ")"
cn.Execute "INSERT INTO EMP VALUES (7001,10," & " 'O''Brien' " & "," & "NULL" & "," & _
           " to_date('20040630000000','yyyymmddhh24miss') " & ")"
cn.CommitTrans
Set rs = cn.Execute("SELECT e.empno, d.dname, e.ename, e.mgr, e.hiredate " & _
                    "FROM EMP e JOIN DEPT d ON d.deptno = e.deptno")
For Each f In rs.Fields
    Out.Echo f.Name, f.Type, TypeName(f.Value), f.Value
Next
rs.MoveNext
Out.Echo rs.EOF
Out.Echo rs("hiredate").Value
)vbs"));
    // Past the last row a field has no value to give.
    EXPECT_EQ(out, QString::fromUtf16(u"empno 131 Decimal 7001\n"
                                      u"dname 202 String 企画①～㈱ '本部'\n"
                                      u"ename 202 String O'Brien\n"
                                      u"mgr 131 Null Null\n"
                                      u"hiredate 133 Date 2004/06/30\n"
                                      u"True\n"
                                      u"error 3021: Either BOF or EOF is True, or the current "
                                      u"record has been deleted. Requested operation requires a "
                                      u"current record."));
}

TEST_P(AdodbDb, RollbackLeavesNothingAndCommitKeepsAll) {
    // Three transactions in turn. The first counts its own rows as 1 1 and, rolled back, 0 0. The
    // second repeats key 30 and fails; the count waits for RollbackTrans because PostgreSQL
    // refuses further statements in a failed transaction. It gives 0, so the good insert of 30
    // went too. The third commits key 40 and leaves 1.
    const QString out = script(QStringLiteral(R"vbs(
Out.Echo cn.BeginTrans
cn.Execute "INSERT INTO DEPT VALUES (20, 'Sales')"
cn.Execute "INSERT INTO EMP (empno, deptno, ename) VALUES (7101, 20, 'Ito')"
Out.Echo Count("DEPT"), Count("EMP")
cn.RollbackTrans
Out.Echo Count("DEPT"), Count("EMP")
' A failing statement inside the transaction: the script rolls back, nothing is half saved.
On Error Resume Next
cn.BeginTrans
cn.Execute "INSERT INTO DEPT VALUES (30, 'Ops')"
cn.Execute "INSERT INTO DEPT VALUES (30, 'Twice')"
Out.Echo Err.Number = -2147217900
Err.Clear
cn.RollbackTrans
On Error GoTo 0
Out.Echo Count("DEPT")
cn.BeginTrans
cn.Execute "INSERT INTO DEPT VALUES (40, 'Kept')"
cn.CommitTrans
Out.Echo Count("DEPT")
cn.Close
Out.Echo cn.State
)vbs"));
    EXPECT_EQ(out, QStringLiteral("1\n1 1\n0 0\nTrue\n0\n1\n0"));
}

TEST_P(AdodbDb, ParametersBindTextWithQuotesAndSemicolonsAsValues) {
    // Pasted into the INSERT, this text would end the literal and drop EMP. The closing
    // Count("EMP") of 2 shows that the table is still there.
    const QString hostile = QStringLiteral("x'); DROP TABLE EMP; --");
    // The marker %1 occurs twice, and arg fills both places: the value inserted and the value
    // searched for. Doubling the quotation marks keeps the VBScript literal whole if the text ever
    // gains one. Empty is stored as NULL, and the Array given to Execute replaces all four values.
    // The search for "x" matches no row, so a value that is merely part of a stored name echoes
    // nothing.
    const QString out = script(QStringLiteral(R"vbs(
Dim n
Set cmd = CreateObject("ADODB.Command")
Set cmd.ActiveConnection = cn
cmd.CommandText = "INSERT INTO EMP (empno, ename, mgr, hiredate) VALUES (?, ?, ?, ?)"
cmd.Parameters.Append cmd.CreateParameter("empno", 131, 1, 0, 7002)
cmd.Parameters.Append cmd.CreateParameter("ename", 202, 1, 40, "%1")
cmd.Parameters.Append cmd.CreateParameter("mgr", 131, 1, 0, Empty)
cmd.Parameters.Append cmd.CreateParameter("hiredate", 133, 1, 0, DateSerial(2004, 6, 30))
cmd.Execute n
Out.Echo "inserted", n
' The same command again with other values, given to Execute.
cmd.Execute n, Array(7003, "O'Brien;", 7002, "2010/04/01")
Set q = CreateObject("ADODB.Command")
Set q.ActiveConnection = cn
q.CommandText = "SELECT empno, ename, mgr, hiredate FROM EMP WHERE ename = ? ORDER BY empno"
q.Parameters.Append q.CreateParameter(, 202, 1, 40)
For Each v In Array("%1", "O'Brien;", "x")
    q.Parameters(0).Value = v
    Set rs = q.Execute
    Do Until rs.EOF
        Out.Echo rs("empno"), rs("ename"), TypeName(rs("mgr").Value), rs("mgr"), rs("hiredate")
        rs.MoveNext
    Loop
Next
Out.Echo Count("EMP")
)vbs")
                                   .arg(QString(hostile).replace(u'"', QStringLiteral("\"\""))));
    EXPECT_EQ(out, QStringLiteral("inserted 1\n"
                                  "7002 x'); DROP TABLE EMP; -- Null Null 2004/06/30\n"
                                  "7003 O'Brien; Decimal 7002 2010/04/01\n"
                                  "2"));
}

TEST_P(AdodbDb, ARefusedConnectionNamesTheProviderButNotThePassword) {
    QString conn;
    // An empty tableKind marks SQLite here, since Database::postgres sets "TEMP ".
    if (db_.tableKind.isEmpty()) {
        // SQLite has no passwords to refuse; a file it cannot open stands in, with a password
        // in the string all the same.
        conn =
            QStringLiteral("Provider=SQLite;Data Source=%1/no/such/folder/x.db;Password=Pa55-word")
                .arg(dir_.path());
    } else {
        auto cs = script::adodb::ConnectionString::parse(db_.connectionString);
        conn.clear();
        // Swaps the secret values and keeps the other pairs as written, so that server and user
        // stay right and the password alone is refused: Host=h;Password=p becomes
        // Host=h;Password=Pa55-word;
        for (const auto& p : cs.pairs())
            conn += (p.secret ? p.key + QStringLiteral("=Pa55-word") : p.raw) + u';';
    }
    // Calls the object from C++ instead of a script, so the error itself can be examined,
    // including what().
    auto cn = objects_test::create("ADODB.Connection");
    const automation::Error e =
        objects_test::errorOf([&] { objects_test::call(cn, "Open", {automation::Variant(conn)}); });
    EXPECT_EQ(e.number(), -2147467259);
    const QString provider =
        db_.tableKind.isEmpty() ? QStringLiteral("SQLite: ") : QStringLiteral("PostgreSQL: ");
    EXPECT_TRUE(e.description().startsWith(provider)) << e.description().toStdString();
    EXPECT_FALSE(e.description().contains(QStringLiteral("Pa55-word")))
        << e.description().toStdString();
    EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("Pa55-word")));
    // These words show that the server was reached and turned the password down, and that masking
    // left the ordinary word "password" alone. The server must therefore check passwords.
    if (!db_.tableKind.isEmpty()) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("password authentication failed")))
            << e.description().toStdString();
    }
    // The string reads back masked, also after the failure.
    EXPECT_EQ(objects_test::text(objects_test::get(cn, "ConnectionString")),
              script::adodb::maskedConnectionString(conn));
    // Looks for the first part of the password only, so a half-masked one fails as well.
    EXPECT_FALSE(objects_test::text(objects_test::get(cn, "ConnectionString")).contains(u"Pa55"));
}

// The names become the test suffixes, as in Backends/AdodbDb.…/SQLite, so a new one must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, AdodbDb, testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
