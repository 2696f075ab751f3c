// The built-in objects as layout scripts reach them: CreateObject and New in VBScript code run
// by the ScriptControl, For Each over a dictionary, errors seen through Err, and a save
// procedure that writes a data document as Shift-JIS and reads it back.
#include "automation/text_codec.h"
#include "objects_test_support.h"
#include "script/script_control.h"

using namespace objects_test;

namespace {

Variant run(const QString& code, const QString& procedure, std::vector<Variant> args = {}) {
    script::ScriptControl sc;
    sc.AddCode(code);
    return sc.Run(procedure, args);
}

TEST(ObjectsInScripts, DictionaryThroughTheLanguage) {
    QString code = R"vbs(Function Walk()
    Dim d, k, s
    Set d = CreateObject("Scripting.Dictionary")
    d.CompareMode = vbTextCompare
    d("b") = 2
    d.Add "a", 1
    d.Item("c") = 3
    d.Key("c") = "z"
    For Each k In d
        s = s & k & "=" & d(k) & ";"
    Next
    On Error Resume Next
    d.Add "A", 9
    s = s & Err.Number & ";"
    Err.Clear
    d.Remove "none"
    s = s & Err.Number & ";" & d.Count & ";" & TypeName(d) & ";" & UBound(d.Keys)
    Walk = s
End Function
)vbs";
    EXPECT_EQ(text(run(code, "Walk")), "b=2;a=1;z=3;457;32811;3;Dictionary;2");
}

TEST(ObjectsInScripts, AnItemsEndSeesTheDictionaryAlreadyChanged) {
    // Removing an item, replacing it or emptying the dictionary may end the last reference to
    // a script object; its Class_Terminate finds the dictionary as the change left it.
    QString code = R"vbs(Class Watcher
    Public Name
    Private Sub Class_Terminate
        log = log & Name & ":" & d.Count & "," & d.Exists(Name) & ";"
        If Name = "a" Then d("late") = 1
    End Sub
End Class
Dim d, log
Function Walk()
    Dim w, n
    Set d = CreateObject("Scripting.Dictionary")
    For Each n In Array("a", "b", "c")
        Set w = New Watcher : w.Name = n
        d.Add n, w
    Next
    Set w = Nothing
    d.Remove "a"
    log = log & Join(d.Keys, ",") & ";"
    d("b") = "plain"
    d.RemoveAll
    Walk = log & d.Count
End Function
)vbs";
    EXPECT_EQ(text(run(code, "Walk")), "a:2,False;b,c,late;b:3,True;c:0,False;0");
}

// The Dictionary's member is still running when the script lets go of its last reference to it
// (an item's Class_Terminate empties the variable): the call must finish on a live object.
TEST(ObjectsInScripts, ADictionaryDroppedByItsOwnItemFinishesTheCall) {
    QString code = R"vbs(Class Dropper
    Private Sub Class_Terminate
        Set d = Nothing
        log = log & "gone;"
    End Sub
End Class
Dim d, log
Function Drop()
    Set d = CreateObject("Scripting.Dictionary")
    d.Add 1, New Dropper
    d(1) = "plain"
    log = log & TypeName(d) & ";"
    Set d = CreateObject("Scripting.Dictionary")
    d.Add 1, New Dropper
    d.RemoveAll
    log = log & TypeName(d) & ";"
    Set d = CreateObject("Scripting.Dictionary")
    d.Add 2.0, New Dropper
    d.Remove 2
    Drop = log & TypeName(d)
End Function
)vbs";
    EXPECT_EQ(text(run(code, "Drop")), "gone;Nothing;gone;Nothing;gone;Nothing");
}

// d(k) = v with v a script object: its default value is taken before the store, and may change
// the dictionary on the way; an object stored with Set is a key by identity; numbers of every
// subtype, and -0, find one key.
TEST(ObjectsInScripts, ADictionaryStoreTakesTheValueBeforeItLooksUpTheKey) {
    QString code = R"vbs(Class Emptier
    Public Default Property Get Value
        d.RemoveAll : d.Add "x", 1
        Value = "from default"
    End Property
End Class
Dim d
Function Store()
    Set d = CreateObject("Scripting.Dictionary")
    d("a") = 1 : d("b") = 2
    Set e = New Emptier
    d("c") = e
    s = Join(d.Keys, ",") & "=" & d("c") & ";"
    Set d(e) = e
    s = s & d.Exists(e) & "," & TypeName(d.Keys()(2)) & ";"
    d(0) = "zero" : d(CByte(1)) = "one"
    Store = s & d(-0.5 + 0.5) & d(-0.0) & "," & d(1.0) & "," & d(CCur(1)) & "," & d.Count
End Function
)vbs";
    EXPECT_EQ(text(run(code, "Store")), "x,c=from default;True,Emptier;zerozero,one,one,5");
}

TEST(ObjectsInScripts, RegExpWithNew) {
    QString code = R"vbs(Function Swap(s)
    Dim re
    Set re = New RegExp
    re.Pattern = "(\w+)\s(\w+)"
    re.Global = True
    Swap = re.Replace(s, "$2 $1") & "|" & re.Execute(s).Count & "|" & re.Execute(s)(1).SubMatches(0)
End Function
)vbs";
    EXPECT_EQ(text(run(code, "Swap", {Variant("one two three four")})),
              "two one four three|2|three");
}

TEST(ObjectsInScripts, ASaveProcedureWritesShiftJisAndReadsItBack) {
    Scratch dir;
    QString code = R"vbs(Sub Save(path, xml)
    Dim s
    Set s = CreateObject("ADODB.Stream")
    s.Type = 2
    s.Charset = "Shift_JIS"
    s.Open
    s.WriteText xml
    s.SaveToFile path, 2
    s.Close
End Sub

Function Load(path)
    Dim fso, ts
    Set fso = CreateObject("Scripting.FileSystemObject")
    Set ts = fso.OpenTextFile(path, 1)
    Load = ts.ReadLine & "|" & ts.Line & "|" & ts.ReadAll
    ts.Close
End Function
)vbs";
    QString xml = QString::fromUtf16(
        u"<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n<DEPT><dname>企画①～</dname></DEPT>");
    script::ScriptControl sc;
    sc.AddCode(code);
    std::vector<Variant> args{Variant(dir.path("d.xml")), Variant(xml)};
    sc.Run(QStringLiteral("Save"), args);
    EXPECT_EQ(dir.read("d.xml"), automation::cp932::encode(xml));
    std::vector<Variant> path{Variant(dir.path("d.xml"))};
    EXPECT_EQ(text(sc.Run(QStringLiteral("Load"), path)),
              QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>|2|"
                                 u"<DEPT><dname>企画①～</dname></DEPT>"));
}

TEST(ObjectsInScripts, AFailedSaveReachesTheScriptWithTheFileName) {
    Scratch dir;
    dir.write("d.xml", "old");
    QString code = R"vbs(Function TrySave(path)
    Dim fso, ts
    Set fso = CreateObject("Scripting.FileSystemObject")
    On Error Resume Next
    Set ts = fso.CreateTextFile(path, False)
    TrySave = Err.Number & ":" & Err.Description
End Function
)vbs";
    QString result = text(run(code, "TrySave", {Variant(dir.path("d.xml"))}));
    EXPECT_TRUE(result.startsWith("58:File already exists: '" + dir.path("d.xml") + "'"))
        << result.toStdString();
    EXPECT_EQ(dir.read("d.xml"), "old");
}

}  // namespace
