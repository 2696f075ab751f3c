// The database objects' own rules on SQLite: connection strings and their masking, the errors
// of a connection used out of turn, moving through recordsets of both cursor kinds, the types
// that columns give, to_date as the fields' literals use it, and a database file made from
// the .sql file beside it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "adodb_test_support.h"
#include "objects/adodb/adodb_connection.h"
#include "objects/adodb/adodb_connection_string.h"
#include "objects_test_support.h"

using adodb_test::Database;
using adodb_test::run;
using automation::Variant;
using script::adodb::ConnectionString;
using script::adodb::Provider;

namespace {

// Parses each text once and checks three answers from the same object: the masked string, the
// provider and the password in clear.
TEST(AdodbConnectionString, ValuesProviderAndMasking) {
    // The cases fix the quoting rules: "se;cr""et" is read as se;cr"et and {ti;ger}}x} as
    // ti;ger}x, so a semicolon inside quotes or braces does not end the value. Masking drops the
    // blanks around the equals sign and the last semicolon but keeps the key's own case. A DSN or
    // Driver without a Provider means Odbc. The Jet key is masked too, although a lookup of
    // Password or PWD does not find it.
    struct Case {
        const char* text;
        const char* masked;
        Provider provider;
        const char* password;  // the value the driver gets
    } cases[] = {
        {"Provider=SQLite;Data Source=demo.db", "Provider=SQLite;Data Source=demo.db",
         Provider::SQLite, ""},
        {" provider = PostgreSQL ; Host=db ; PASSWORD = s3cret ;",
         "provider = PostgreSQL;Host=db;PASSWORD=****", Provider::PostgreSQL, "s3cret"},
        {"Provider=PostgreSQL;Password=\"se;cr\"\"et\";User ID=u",
         "Provider=PostgreSQL;Password=****;User ID=u", Provider::PostgreSQL, "se;cr\"et"},
        {"Provider=PostgreSQL;Pwd='it''s'", "Provider=PostgreSQL;Pwd=****", Provider::PostgreSQL,
         "it's"},
        {"DSN=qorda;UID=scott;PWD={ti;ger}}x}", "DSN=qorda;UID=scott;PWD=****", Provider::Odbc,
         "ti;ger}x"},
        {"Driver={SQLite3};Database=a.db;Jet OLEDB:Database Password=x",
         "Driver={SQLite3};Database=a.db;Jet OLEDB:Database Password=****", Provider::Odbc, ""},
        {"Provider=MSDASQL;DSN=qorda", "Provider=MSDASQL;DSN=qorda", Provider::Odbc, ""},
    };
    for (const Case& c : cases) {
        const ConnectionString cs = ConnectionString::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(cs.masked(), QString::fromUtf8(c.masked)) << c.text;
        EXPECT_EQ(cs.provider(), c.provider) << c.text;
        // The lookup ignores case, as PASSWORD and Pwd show. A missing key turns into a null
        // QString, which Qt holds equal to an empty one, so "" in the table stands for no
        // password.
        EXPECT_EQ(cs.value({u"Password", u"PWD"}).value_or(QString()),
                  QString::fromUtf8(c.password))
            << c.text;
    }
    // Only the Provider pair goes; the others keep their order.
    EXPECT_EQ(
        ConnectionString::parse(QStringLiteral("Provider=MSDASQL;DSN=q;UID=u")).withoutProvider(),
        QStringLiteral("DSN=q;UID=u"));
    // An unknown provider, a string with neither Provider, DSN nor Driver, and an empty string all
    // end in the same error.
    for (const char* text : {"Provider=Oracle;Data Source=x", "Data Source=demo.db", ""}) {
        const auto e = objects_test::errorOf(
            [&] { ConnectionString::parse(QString::fromUtf8(text)).provider(); });
        EXPECT_EQ(e.number(), 3706) << text;
    }
}

// Each line runs on its own under On Error Resume Next and echoes the error it raised.
// A message never shows a password: after its key, or standing as a word of its own. Words
// that merely contain it stay as they are.
TEST(AdodbConnectionString, MessagesAreMaskedByKeyAndWholeWord) {
    // The secrets are the passwords known beforehand; a value after a password key is masked even
    // when that list is empty. The secret "e" must not blank letters inside "unable", and "tiger"
    // leaves "tigers" and "tiger2" alone but goes from "(tiger)". Sec-9 is the start of Sec-99:
    // replaced as a plain substring it would leave "****9".
    struct Case {
        const char* message;
        std::vector<QString> secrets;
        const char* shown;
    } cases[] = {
        {"unable to open database file", {"e"}, "unable to open database file"},
        {"unable to open database file", {"file"}, "unable to open database ****"},
        {"cannot connect with DSN=x;UID=u;PWD=e;",
         {"e"},
         "cannot connect with DSN=x;UID=u;PWD=****;"},
        {"bad string (Password = 'it''s' ; Host=h)",
         {"it's"},
         "bad string (Password = **** ; Host=h)"},
        {"Database Password={a}}b};x", {}, "Database Password=****;x"},
        {"password authentication failed for user \"scott\"",
         {"tiger"},
         "password authentication failed for user \"scott\""},
        {"login tiger failed: tigers, tiger2 and (tiger)",
         {"tiger"},
         "login **** failed: tigers, tiger2 and (****)"},
        {"key p@ss! refused", {"p@ss!"}, "key **** refused"},
        {"Sec-9 and Sec-99", {"Sec-9", "Sec-99"}, "**** and ****"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script::adodb::maskSecrets(QString::fromUtf8(c.message), c.secrets),
                  QString::fromUtf8(c.shown))
            << c.message;
}

// The order of the Try lines is the test, since each one meets the state the earlier ones left.
// The two refused opens leave cn closed, so "open" succeeds; the refused close keeps both
// connection and transaction, so "rollback" and then "close" succeed. Err starts clear in each
// call, which is why "open" shows 0 right after 3001.
TEST(AdodbConnection, ErrorsOfAConnectionUsedOutOfTurn) {
    QTemporaryDir dir;
    const Database db = Database::sqlite(dir);
    const QString out = run(db, QStringLiteral(R"vbs(
Set cn = CreateObject("ADODB.Connection")
Sub Try(label, code)
    On Error Resume Next
    Execute code
    Out.Echo label, Err.Number, Left(Err.Description, 8)
End Sub
Try "closed execute", "cn.Execute ""SELECT 1"""
Try "closed close", "cn.Close"
Try "closed begin", "cn.BeginTrans"
Try "no provider", "cn.Open ""Data Source=x.db"""
Try "no file", "cn.Open ""Provider=SQLite"""
Try "open", "cn.Open CONN"
Try "open again", "cn.Open CONN"
Try "string while open", "cn.ConnectionString = ""x"""
Try "syntax", "cn.Execute ""SELEC 1"""
Try "stray mark", "cn.Execute ""SELECT ?"""
Try "commit alone", "cn.CommitTrans"
Try "rollback alone", "cn.RollbackTrans"
Try "begin", "cn.BeginTrans"
Try "begin again", "cn.BeginTrans"
Try "close in transaction", "cn.Close"
Try "rollback", "cn.RollbackTrans"
Try "close", "cn.Close"
Out.Echo cn.State
)vbs"));
    // A closed connection answers 3709 to Execute and BeginTrans but 3704 to Close. SQLite itself
    // would read an unbound ? as NULL, yet "stray mark" has to be an error. Left keeps eight
    // characters, just enough for the prefix "SQLite: ".
    EXPECT_EQ(out, QStringLiteral("closed execute 3709 The conn\n"
                                  "closed close 3704 Operatio\n"
                                  "closed begin 3709 The conn\n"
                                  "no provider 3706 Provider\n"
                                  "no file 3001 Argument\n"
                                  "open 0 \n"
                                  "open again 3705 Operatio\n"
                                  "string while open 3705 Operatio\n"
                                  "syntax -2147217900 SQLite: \n"
                                  "stray mark -2147217900 SQLite: \n"
                                  "commit alone -2147168242 No trans\n"
                                  "rollback alone -2147168242 No trans\n"
                                  "begin 0 \n"
                                  "begin again -2147168237 Only one\n"
                                  "close in transaction 3246 Connecti\n"
                                  "rollback 0 \n"
                                  "close 0 \n"
                                  "0"));
}

class AdodbRecordsetTest : public testing::Test {
protected:
    // The body follows a prologue that creates T, so a test calls this once: the file lives as
    // long as the fixture, and a second CREATE TABLE would fail. Try reports numbers without
    // descriptions.
    QString script(const QString& body) {
        return run(db_, QStringLiteral(R"vbs(
Set cn = CreateObject("ADODB.Connection")
cn.Open CONN
cn.Execute "CREATE TABLE T (n INTEGER, s VARCHAR(5))"
cn.Execute "INSERT INTO T VALUES (1, 'a'), (2, 'b'), (3, 'c')"
Sub Try(label, code)
    On Error Resume Next
    Execute code
    Out.Echo label, Err.Number
End Sub
)vbs") + body);
    }
    // Must stay above db_: members are initialised in the order they are declared, and the
    // initialiser of db_ asks this folder for its path.
    QTemporaryDir dir_;
    Database db_ = Database::sqlite(dir_);
};

TEST_F(AdodbRecordsetTest, ForwardOnlyWalksOnceAndCountsNothing) {
    // Without a cursor type the recordset is of type 0 and gives -1 for a count it does not know.
    // The refused MovePrevious leaves the first row current, so the loop still collects "abc".
    // Reaching EOF is no error, but another MoveNext is 3021, and MoveFirst goes back to row 1.
    // Names match in either case, as rs("S") shows, and with two columns index 2 is out of range.
    const QString out = script(QStringLiteral(R"vbs(
Set rs = CreateObject("ADODB.Recordset")
rs.Open "SELECT n, s FROM T ORDER BY n", cn
Out.Echo rs.State, rs.CursorType, rs.RecordCount, rs.BOF, rs.EOF, rs(0), rs("S"), rs.Fields.Count
Try "back", "rs.MovePrevious"
Do Until rs.EOF : s = s & rs.Fields(1).Value : rs.MoveNext : Loop
Out.Echo s, rs.EOF
Try "past the end", "rs.MoveNext"
rs.MoveFirst
Out.Echo rs("n"), rs.Fields.Item("n").Name
Try "unknown field", "x = rs(""nope"")"
Try "field 2", "x = rs(2)"
Try "add", "rs.AddNew"
rs.Close
Try "closed", "x = rs.EOF"
Try "closed fields", "x = rs.Fields.Count"
)vbs"));
    EXPECT_EQ(out, QStringLiteral("1 0 -1 False False 1 a 2\n"
                                  "back -2147217884\n"
                                  "abc True\n"
                                  "past the end 3021\n"
                                  "1 n\n"
                                  "unknown field 3265\n"
                                  "field 2 3265\n"
                                  "add 3251\n"
                                  "closed 3704\n"
                                  "closed fields 3704"));
}

TEST_F(AdodbRecordsetTest, StaticMovesBothWaysAndCounts) {
    // The argument 3 asks for a static cursor. From row 3, three MovePrevious calls pass rows 2
    // and 1 and stop at BOF, where AbsolutePosition is -2; a fourth is an error. With
    // CursorLocation 3, the result of cn.Execute still counts -1, while rs.Open gives type 3 and
    // count 0. The DELETE leaves rs closed, so it can be opened again without Close. The last Open
    // takes CONN, not cn, and sees the row gone.
    const QString out = script(QStringLiteral(R"vbs(
Set rs = CreateObject("ADODB.Recordset")
rs.Open "SELECT n FROM T ORDER BY n", cn, 3
Out.Echo rs.CursorType, rs.RecordCount, rs.AbsolutePosition
rs.MoveLast : Out.Echo rs(0), rs.AbsolutePosition
rs.MovePrevious : rs.MovePrevious : rs.MovePrevious
Out.Echo rs.BOF, rs.AbsolutePosition
Try "before the start", "rs.MovePrevious"
' A client-side cursor is static whatever was asked; an empty result is BOF and EOF at once.
cn.CursorLocation = 3
Set rs = cn.Execute("SELECT n FROM T WHERE n > 5")
Out.Echo rs.RecordCount, rs.BOF, rs.EOF
Set rs = CreateObject("ADODB.Recordset")
rs.Open "SELECT n FROM T WHERE n > 5", cn
Out.Echo rs.CursorType, rs.RecordCount, rs.BOF, rs.EOF
Try "first of none", "rs.MoveFirst"
Try "value of none", "x = rs(0).Value"
' A statement without rows runs and leaves the recordset closed; a table name with its option.
rs.Close
rs.Open "DELETE FROM T WHERE n = 3", cn
Out.Echo rs.State
rs.Open "T", CONN, 0, 1, 2
Do Until rs.EOF : Out.Echo rs("n"), rs("s") : rs.MoveNext : Loop
)vbs"));
    EXPECT_EQ(out, QStringLiteral("3 3 1\n"
                                  "3 3\n"
                                  "True -2\n"
                                  "before the start 3021\n"
                                  "-1 True True\n"
                                  "3 0 True True\n"
                                  "first of none 3021\n"
                                  "value of none 3021\n"
                                  "0\n"
                                  "1 a\n"
                                  "2 b"));
}

TEST(AdodbValues, ColumnsGiveTheVariantTypeOfTheirDeclaredType) {
    QTemporaryDir dir;
    // The row probes the edges of each type. 4294967296 does not fit a 32-bit Long, so big comes
    // back as Decimal while i, also INTEGER, is Long. x and two have no declared type and follow
    // their values. 1899/12/01 lies before VBScript's day zero, 1899/12/30, and "007" keeps its
    // zeros in a text column. The stream goes back to position 0 before its type changes, as ADO
    // requires, and yields the two bytes of "AB".
    const QString out = run(Database::sqlite(dir), QStringLiteral(R"vbs(
Set cn = CreateObject("ADODB.Connection")
cn.Open CONN
cn.Execute "CREATE TABLE V (i INTEGER, big INTEGER, amount NUMERIC(7,2), r REAL, " & _
           "b BOOLEAN, t TIMESTAMP, d DATE, tm TIME, bin BLOB, txt TEXT, x)"
Set cmd = CreateObject("ADODB.Command")
Set cmd.ActiveConnection = cn
cmd.CommandText = "INSERT INTO V VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
Set st = CreateObject("ADODB.Stream")
st.Type = 2 : st.Charset = "us-ascii" : st.Open : st.WriteText "AB"
st.Position = 0 : st.Type = 1 : bytes = st.Read
cmd.Execute , Array(7, "4294967296", "12.5", 0.25, True, _
                    DateSerial(2004, 6, 30) + TimeSerial(14, 5, 9), DateSerial(1899, 12, 1), _
                    TimeSerial(23, 59, 58), bytes, "007", 3.5)
cn.Execute "INSERT INTO V (t, d) VALUES (to_date('20040630140509','yyyymmddhh24miss'), 'not a date')"
Set rs = cn.Execute("SELECT V.*, 1 + 1 AS two FROM V")
Sub Types
    Dim f, s
    For Each f In rs.Fields : s = s & " " & f.Name & ":" & TypeName(f.Value) : Next
    Out.Echo Mid(s, 2)
End Sub
Types
Out.Echo rs("i"), rs("big"), rs("amount"), rs("r"), rs("b"), rs("t"), rs("d"), rs("tm"), _
         UBound(rs("bin").Value) + 1, rs("txt"), rs("x"), rs("two")
rs.MoveNext
Types
Out.Echo rs("t"), rs("d")
)vbs"));
    const QStringList lines = out.split(u'\n');
    // Stops the test here if lines are missing, since the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    // The script echoes types and then values for the first row, and the same pair for the second.
    EXPECT_EQ(lines[0],
              QStringLiteral("i:Long big:Decimal amount:Decimal r:Double b:Boolean "
                             "t:Date d:Date tm:Date bin:Byte() txt:String x:Double two:Long"));
    EXPECT_EQ(lines[1], QStringLiteral("7 4294967296 12.5 0.25 True 2004/06/30 14:05:09 1899/12/01 "
                                       "23:59:58 2 007 3.5 2"));
    // to_date keeps the time of day; a text SQLite took into a date column stays that text.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("t:Date d:String"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("2004/06/30 14:05:09 not a date"));
}

TEST(AdodbValues, ToDateReadsTheFieldsFormatAndRefusesWhatIsNoDate) {
    QTemporaryDir dir;
    // The result of to_date has no declared column type, so v is text with dashes, not a Date.
    // One-digit months and days pass, as does a number without quotes; NULL and an empty text both
    // give Null. 30 February, hour 25, a wrong separator and a trailing x are refused. Mid cuts
    // the message before " does"; without that word its length would be -1, the echo would fail
    // unseen and the line would be missing.
    const QString out = run(Database::sqlite(dir), QStringLiteral(R"vbs(
Set cn = CreateObject("ADODB.Connection")
cn.Open CONN
For Each a In Array("'20040630140509','yyyymmddhh24miss'", "'2004/6/3','yyyy/mm/dd'", _
                    "20040229000000,'yyyymmddhh24miss'", "NULL,'yyyymmddhh24miss'", _
                    "'','yyyymmddhh24miss'", "'20040230000000','yyyymmddhh24miss'", _
                    "'20040630250000','yyyymmddhh24miss'", "'2004-06-30','yyyy/mm/dd'", _
                    "'20040630x','yyyymmdd'")
    On Error Resume Next
    Set rs = cn.Execute("SELECT to_date(" & a & ")")
    If Err.Number = 0 Then
        v = rs(0).Value
        If IsNull(v) Then Out.Echo "Null" Else Out.Echo v
    Else
        Out.Echo Err.Number, Mid(Err.Description, 1, InStr(Err.Description, " does") - 1)
        Err.Clear
    End If
    On Error GoTo 0
Next
)vbs"));
    EXPECT_EQ(out, QStringLiteral("2004-06-30 14:05:09\n"
                                  "2004-06-03 00:00:00\n"
                                  "2004-02-29 00:00:00\n"
                                  "Null\n"
                                  "Null\n"
                                  "-2147217900 SQLite: to_date: '20040230000000'\n"
                                  "-2147217900 SQLite: to_date: '20040630250000'\n"
                                  "-2147217900 SQLite: to_date: '2004-06-30'\n"
                                  "-2147217900 SQLite: to_date: '20040630x'"));
}

// A connection let go inside its transaction takes its work with it; committed work is seen by
// every other connection to the file.
TEST(AdodbTransactions, WorkOfADroppedConnectionIsUndone) {
    QTemporaryDir dir;
    // Set a = Nothing drops the only reference while the second transaction is open. The new
    // connection b then reads what the file really holds.
    const QString out = run(Database::sqlite(dir), QStringLiteral(R"vbs(
Set a = CreateObject("ADODB.Connection")
a.Open CONN
a.Execute "CREATE TABLE T (n INTEGER)"
a.BeginTrans
a.Execute "INSERT INTO T VALUES (1)"
a.CommitTrans
a.BeginTrans
a.Execute "INSERT INTO T VALUES (2)"
Set a = Nothing
Set b = CreateObject("ADODB.Connection")
b.Open CONN
Out.Echo b.Execute("SELECT COUNT(*), MAX(n) FROM T")(0), b.Execute("SELECT MAX(n) FROM T")(0)
)vbs"));
    // A count of 1 alone could be either row; the maximum of 1 shows that the committed one
    // survived and the 2 is gone.
    EXPECT_EQ(out, QStringLiteral("1 1"));
}

// A database that another connection holds locked answers, after a short wait, that it is in
// use; the other connection's work is untouched.
TEST(AdodbTransactions, ALockedDatabaseSaysItIsInUse) {
    QTemporaryDir dir;
    // The INSERT in a's open transaction holds SQLite's write lock, which makes b's INSERT wait
    // and fail. ConnectionTimeout is set before Open and keeps that wait to a second. Opening b
    // works in spite of the lock.
    const QString out = run(Database::sqlite(dir), QStringLiteral(R"vbs(
Set a = CreateObject("ADODB.Connection")
a.Open CONN
a.Execute "CREATE TABLE T (n INTEGER)"
a.BeginTrans
a.Execute "INSERT INTO T VALUES (1)"
Set b = CreateObject("ADODB.Connection")
b.ConnectionTimeout = 1
b.Open CONN
On Error Resume Next
b.Execute "INSERT INTO T VALUES (2)"
Out.Echo Err.Number, Err.Description
On Error GoTo 0
a.CommitTrans
Out.Echo a.Execute("SELECT COUNT(*) FROM T")(0)
)vbs"));
    EXPECT_TRUE(out.startsWith(QStringLiteral("-2147217900 SQLite: the database is in use")))
        << out.toStdString();
    // The driver's own words must follow the friendlier text, so both are in the message.
    EXPECT_TRUE(out.contains(QStringLiteral("database is locked"))) << out.toStdString();
    // The count after a's commit is 1: its row was kept and b's was never stored.
    EXPECT_TRUE(out.endsWith(QStringLiteral("\n1"))) << out.toStdString();
}

class AdodbSeed : public testing::Test {
protected:
    // The data folder is set for the whole program, not for one connection. Resetting it keeps
    // later tests from resolving relative names in a folder that is already removed; TearDown runs
    // after a failed assertion too.
    void TearDown() override { script::adodb::setDataFolder(QString()); }
    // The file is closed when f goes out of scope, so the bytes are on disk before a test opens
    // the database. A failed ASSERT leaves this helper only, not the calling test.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
};

// The sample folder's database: demo.ini names demo.db relative to the data folder, and the
// first open makes it from demo.sql; later opens keep what was saved.
TEST_F(AdodbSeed, TheSampleDatabaseIsMadeFromDemoSqlOnFirstOpen) {
    // Works on a copy, so that demo.db is made in the scratch folder and not in the source tree.
    QFile::copy(QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/demo.sql"),
                dir_.filePath(QStringLiteral("demo.sql")));
    // Has to come before the first run, because Data Source=demo.db below is relative.
    script::adodb::setDataFolder(dir_.path());
    const Database db{QStringLiteral("Provider=SQLite;Data Source=demo.db"), QString(), QString()};
    // Run twice, on purpose: it reads the department's name first and changes it last, so the
    // second run can tell a kept database from one made anew.
    const QString query = QString::fromUtf16(
        uR"vbs(
Set cn = CreateObject("ADODB.Connection")
cn.Open CONN
Set rs = cn.Execute("SELECT d.dname, e.hiredate FROM DEPT d JOIN EMP e " & _
                    "ON e.deptno = d.deptno WHERE d.deptno = 10 ORDER BY e.empno")
Out.Echo rs(0), rs(1), cn.Execute("SELECT COUNT(*) FROM EMP WHERE deptno = 10")(0)
Set rs = cn.Execute("SELECT empno, deptno, ename, job, mgr, hiredate FROM EMP WHERE empno = 7103")
Out.Echo rs("ename"), TypeName(rs("mgr").Value), TypeName(rs("hiredate").Value)
cn.Execute "UPDATE DEPT SET dname = '変更' WHERE deptno = 10"
)vbs");
    EXPECT_EQ(run(db, query), QString::fromUtf16(u"企画①～㈱ 1998/04/01 4\n中村① Decimal Null"));
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("demo.db"))));
    // A new engine and connection read 変更, the name saved by the first run. Had demo.sql run
    // again, it would be 企画①～㈱.
    EXPECT_TRUE(run(db, query).startsWith(QString::fromUtf16(u"変更 1998/04/01 4")));
}

TEST_F(AdodbSeed, AScriptThatFailsLeavesNoDatabaseBehind) {
    // The first two statements succeed and the third names a missing table, so there is finished
    // work to throw away. The name matters: bad.sql is the script that belongs to bad.db.
    write(QStringLiteral("bad.sql"),
          "CREATE TABLE A (n INTEGER);\nINSERT INTO A VALUES (1);\nINSERT INTO B VALUES (2);\n");
    const Database db{QStringLiteral("Provider=SQLite;Data Source=%1;Password=Zz9-x")
                          .arg(dir_.filePath(QStringLiteral("bad.db"))),
                      QString(), QString()};
    const QString out = run(db, QStringLiteral(R"vbs(
Set cn = CreateObject("ADODB.Connection")
cn.Open CONN
)vbs"));
    // Compared as a whole, so the password in the connection string cannot slip into the text
    // unnoticed.
    EXPECT_EQ(out, QStringLiteral("error -2147467259: SQLite: bad.sql: no such table: B"));
    // A leftover file would count as an existing database at the next open, which would then keep
    // the half-made tables instead of running the script.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("bad.db"))));
    // Without a script beside it, a new file is an empty database.
    const Database plain{
        QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath(QStringLiteral("new.db")),
        QString(), QString()};
    // sqlite_master lists what a database contains, so 0 means that no table was made.
    EXPECT_EQ(run(plain,
                  QStringLiteral("Set cn = CreateObject(\"ADODB.Connection\")\ncn.Open CONN\n"
                                 "Out.Echo cn.Execute(\"SELECT COUNT(*) FROM sqlite_master\")(0)")),
              QStringLiteral("0"));
}

}  // namespace

namespace {

// ODBC strings go to the driver manager as they stand; its refusal is the provider's failure,
// with the passwords of the string and of Open kept out of it.
TEST(AdodbConnection, OdbcRefusalNamesTheProviderButNoPassword) {
    // One object serves both strings, which works only if a refused Open leaves it closed.
    auto cn = objects_test::create("ADODB.Connection");
    // The first string fails on an unknown data source, the second on an unknown driver.
    for (const char* text : {"DSN=no-such-source;UID=u;PWD=Sec-9", "Driver={No Such};PWD=Sec-9"}) {
        const automation::Error e = objects_test::errorOf([&] {
            objects_test::call(
                cn, "Open", {Variant(QString::fromUtf8(text)), Variant("u"), Variant("Other-7")});
        });
        EXPECT_EQ(e.number(), -2147467259) << text;
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("ODBC: ")))
            << e.description().toStdString();
        // Sec-9 comes from the string and Other-7 from Open's own password argument, so masking
        // has to know both sources.
        EXPECT_FALSE(e.description().contains(u"Sec-9") || e.description().contains(u"Other-7"))
            << e.description().toStdString();
        // An object left open here would answer the next Open with 3705 instead of the driver
        // manager's refusal.
        EXPECT_EQ(objects_test::get(cn, "State").longValue(), 0);
    }
}

}  // namespace
