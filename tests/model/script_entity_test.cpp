// The reader and writer driven from VBScript: the parser created with CreateObject, and every
// label, text box and button bound to an instance of a VBScript class that records each read
// and write of its Value (what a field shows scripts as DecodeValue and EncodeValue).
#ifdef YFL_WITH_SCRIPT

#include "automation/conversions.h"
#include "model/registry.h"
#include "model_test_support.h"
#include "script/runtime.h"
#include "script/script_control.h"

namespace model_tests {
namespace {

// The globals log, p and live are shared by the classes, Bind and the tests. An Entity logs its
// key, the value and the value's type, while mValue and mCaption are public so that tests can set
// and inspect contents without a log entry. Bind gives an Entity to control types 1 to 3, files it
// in live under the lower-case name, and leaves the log empty.
const char* kScreen = R"vbs(
Dim log, p, live
Class Entity
    Public Key, mValue, mCaption
    Public Property Get Value()
        log = log & Key & ".Value?" & vbLf
        Value = mValue
    End Property
    Public Property Let Value(v)
        log = log & Key & ".Value=" & v & "(" & TypeName(v) & ")" & vbLf
        mValue = v
    End Property
    Public Property Get Caption()
        log = log & Key & ".Caption?" & vbLf
        Caption = mCaption
    End Property
    Public Property Get Text()
        Text = CStr(mValue)
    End Property
End Class

Class Refusing
    Public Property Get Value()
        Value = ""
    End Property
    Public Property Let Value(v)
        Err.Raise 380, "Refusing", "not this value"
    End Property
End Class

' A field whose script changes the layout: takes controls out, itself among them, and
' renames one.
Class Remover
    Public Property Get Value()
        Value = ""
    End Property
    Public Property Let Value(v)
        log = log & "remover=" & v & vbLf
        p.Controls.Remove "empno_1"
        p.Controls.Remove "ename_1"
        p.Controls("mgr_1").Name = "boss"
    End Property
End Class

' An occurrence read through its default property, which takes itself and controls out of
' the layout (the one whose name is being read among them).
Class TakingOccurrence
    Public Default Property Get Text()
        log = log & "occurrence read" & vbLf
        On Error Resume Next
        p.Controls("dname_1").Properties.Remove "occurrence"
        p.Controls.Remove "dname_1"
        p.Controls.Remove "empno_1"
        Text = "1"
    End Property
End Class

Sub Bind(path)
    Dim c, e
    Set p = CreateObject("YFLParser.yParser")
    p.LoadLayout path
    Set live = CreateObject("Scripting.Dictionary")
    For Each c In p.Controls
        If c.ControlType >= 1 And c.ControlType <= 3 Then
            Set e = New Entity
            e.Key = c.Name
            Set c.Entity = e
            Set live(LCase(c.Name)) = e
        End If
    Next
    log = ""
End Sub
)vbs";

// Each test gets a new fixture, and so its own script host with a newly loaded demo layout.
// Changes that one test makes to controls or entities do not reach the next.
class ScriptEntities : public ::testing::Test {
protected:
    void SetUp() override {
        // The classes must be registered before Bind runs, since it calls CreateObject for the
        // parser. The code that defines Bind must likewise be added before the statement that
        // calls it.
        registerClasses([](const QString& id, ClassFactory f) {
            script::Runtime::standard().addCreatable(id, std::move(f));
        });
        host.AddCode(QString::fromUtf8(kScreen));
        host.ExecuteStatement(QStringLiteral("Bind \"%1\"").arg(demoFile("demo.xml")));
    }
    QString eval(const char* expression) {
        return automation::toText(host.Eval(QString::fromUtf8(expression)));
    }
    // Every entry ends in a line feed, so splitting leaves one empty piece at the end: "a" and a
    // line feed give "a" and "". An empty log splits into a single empty piece and so gives an
    // empty list.
    QStringList log() {
        QStringList lines = eval("log").split(u'\n');
        lines.removeLast();  // after the last line feed
        return lines;
    }
    void run(const char* statements) { host.ExecuteStatement(QString::fromUtf8(statements)); }

    script::ScriptControl host;
};

TEST_F(ScriptEntities, TheReaderWritesTextIntoTheFieldsByName) {
    run(R"(live("hiredate_2").mValue = "kept")");
    // The rows are counted by their EMP elements: the empty second one writes nothing but still
    // takes number 2, so the third row's mgr goes to mgr_3. An empty element such as ename writes
    // a zero-length string, while an absent one leaves its field alone. The deptno attribute
    // causes no write.
    run(R"(p.XML = "<DEPT deptno='1'><deptno>10</deptno><dname>A &amp; B</dname>" & _
            "<EMP><empno>7001</empno><ename/><hiredate>2004/06/01</hiredate></EMP>" & _
            "<EMP/><EMP><mgr>7001</mgr></EMP></DEPT>")");
    EXPECT_EQ(log(),
              (QStringList{"deptno_1.Value=10(String)", "dname_1.Value=A & B(String)",
                           "empno_1.Value=7001(String)", "ename_1.Value=(String)",
                           "hiredate_1.Value=2004/06/01(String)", "mgr_3.Value=7001(String)"}));
    EXPECT_EQ(eval(R"(live("hiredate_2").mValue)"), u"kept");
    EXPECT_EQ(eval(R"(TypeName(live("empno_2").mValue))"), u"Empty");
    EXPECT_EQ(eval(R"(live("lbldeptno_1").mCaption)"), u"");  // labels are never written

    // A field that refuses a value stops the reader; what came before stays written.
    run(R"(Set p.Controls("dname_1").Entity = New Refusing)");
    run(R"(log = "")");
    // On Error Resume Next lets the script go on to log the error that the assignment raised. The
    // first deptno is written before dname refuses, and the second one, with 30, is never reached.
    run(R"(On Error Resume Next
           p.XML = "<DEPT><deptno>20</deptno><dname>x</dname><deptno>30</deptno></DEPT>"
           log = log & "error " & Err.Number & " " & Err.Description & vbLf)");
    EXPECT_EQ(log(), QStringList{"deptno_1.Value=20(String)"} << "error 380 not this value");
}

TEST_F(ScriptEntities, TheReaderFollowsALayoutThatAFieldsScriptChanges) {
    run(R"(Set p.Controls("empno_1").Entity = New Remover)");
    // The write of empno removes empno_1 and ename_1 and renames mgr_1 to boss_1. After that ename
    // 2 and mgr 5 find no field, and boss 6 reaches the renamed control, whose entity still logs
    // under its old key mgr_1. The second row is unaffected.
    run(R"(p.XML = "<DEPT><EMP><empno>1</empno><ename>2</ename><job>3</job><mgr>5</mgr>" & _
            "<boss>6</boss></EMP><EMP><ename>4</ename></EMP></DEPT>")");
    EXPECT_EQ(log(), (QStringList{"remover=1", "job_1.Value=3(String)", "mgr_1.Value=6(String)",
                                  "ename_2.Value=4(String)"}));
    EXPECT_EQ(eval(R"(TypeName(live("ename_1").mValue))"), u"Empty");  // gone before its turn
}

// The reader's index reads each text box's name as it passes; a name read that takes controls
// away leaves the index with none of them, and the lookup goes on in the layout as it is.
TEST_F(ScriptEntities, TheReaderFollowsALayoutThatANameReadChanges) {
    // The occurrence value is now an object, so building the name of dname_1 runs its default
    // property, which changes the layout in the middle of that read.
    run(R"(Set p.Controls("dname_1").Properties("occurrence").Value = New TakingOccurrence)");
    run(R"(p.XML = "<DEPT><EMP><empno>1</empno><ename>2</ename></EMP><dname>3</dname></DEPT>")");
    // Both empno_1 and dname_1 are gone when their elements are looked up, so 1 and 3 are written
    // nowhere. Only ename_1 still receives its value.
    EXPECT_EQ(log(), (QStringList{"occurrence read", "ename_1.Value=2(String)"}));
    EXPECT_EQ(eval(R"(TypeName(live("empno_1").mValue))"), u"Empty");
    EXPECT_EQ(eval(R"(TypeName(live("dname_1").mValue))"), u"Empty");
}

TEST_F(ScriptEntities, TheWriterReadsEachFieldInItsOrder) {
    run(R"(live("deptno_1").mValue = 20
           live("dname_1").mValue = "R&D <1>"
           live("empno_2").mValue = "7002"
           live("ename_2").mValue = "Say ""hi"""
           live("hiredate_2").mValue = DateSerial(2004, 6, 1))");
    // The text is kept in a variable because evaluating p.XML again would add another full set of
    // reads to the log checked below.
    QString text = eval("p.XML");
    EXPECT_EQ(text,
              u"<DEPT deptno=\"20\">\r\n<deptno>20</deptno>\r\n<dname>R&amp;D &lt;1&gt;</dname>\r\n"
              u"<EMP empno=\"7002\">\r\n<empno>7002</empno>\r\n<ename>Say \"hi\"</ename>\r\n"
              u"<job/>\r\n<mgr/>\r\n<hiredate>2004/06/01</hiredate>\r\n</EMP>\r\n</DEPT>");

    // An element with content takes two reads and an empty one takes one. The fields deptno_1 and
    // empno_2, whose values also appear as attributes, take four.
    QStringList expected =
        QStringList(QList<QString>(4, "deptno_1.Value?")) +
        QStringList(QList<QString>(2, "dname_1.Value?")) + QStringList{"empno_1.Value?"} +
        QStringList(QList<QString>(4, "empno_2.Value?")) +
        QStringList(QList<QString>(2, "ename_2.Value?")) +
        QStringList{"job_2.Value?", "mgr_2.Value?", "hiredate_2.Value?", "hiredate_2.Value?"};
    // A row with an empty empno is left out after that single read, and its other fields are not
    // touched. This holds for row 1 above and rows 3 to 10 here, so an empty row does not end the
    // search.
    for (int k = 3; k <= 10; ++k) expected << QStringLiteral("empno_%1.Value?").arg(k);
    EXPECT_EQ(log(), expected);

    // A quotation mark in the department number is escaped in the attribute only.
    run(R"(live("deptno_1").mValue = "2""0")");
    EXPECT_TRUE(
        eval("p.XML").startsWith(u"<DEPT deptno=\"2&quot;0\">\r\n<deptno>2\"0</deptno>\r\n"));

    // A row whose name field is gone fails the whole call: no text reaches the script.
    run(R"(p.Controls.Remove "ename_2"
           Dim result
           result = "before"
           On Error Resume Next
           result = p.XML
           log = "error " & Err.Number & " result " & result & vbLf)");
    // Row 2 still has its empno 7002, so it is written and needs ename_2. The failed assignment
    // leaves result as it was, and the statement replaces the log, which drops the reads made
    // before the error.
    EXPECT_EQ(log(), QStringList{"error 5 result before"});
}

TEST_F(ScriptEntities, ScriptsListTheLayoutsControls) {
    // Variables declared in one executed statement stay in the host, so the next call can read
    // names. Control type 3 is the command button.
    run(R"(Dim c, names
           For Each c In p.Controls
               If c.ControlType = 3 Then names = names & c.ControlName & "=" & c.Properties("caption").Value & " "
           Next)");
    EXPECT_EQ(eval("names"), u"btnLoad=読込 btnSave=保存 btnClear=クリア btnPrint=印刷 btnDbLoad=DB Load btnDbSave=DB Save ");
    // The page setting is joined to the string through its default member, which gives 160. A
    // number in Controls selects by position, and the third control is deptno_1.
    EXPECT_EQ(
        eval("p.Controls.Count & \" \" & p.Pages(\"pageheight\") & \" \" & p.Controls(3).Name"),
        u"68 160 deptno_1");
}

}  // namespace
}  // namespace model_tests

#endif  // YFL_WITH_SCRIPT
