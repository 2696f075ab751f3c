' Loading departments with the Load button: the open-file dialog, every field filled from the
' CP932 documents, each write seen by the screen's scripts as EncodeValue, and what a second
' document leaves of the first.
Option Explicit

Dim host, name, k, written

' Every field of the screen, in layout order.
Function FieldNames()
    Dim names, row
    names = "deptno_1 dname_1"
    For row = 1 To 10
        names = names & " empno_" & row & " ename_" & row & " job_" & row & " mgr_" & row & " hiredate_" & row
    Next
    FieldNames = Split(names, " ")
End Function

Sub ExpectRow(row, empno, ename, job, mgr, hiredate)
    Dim values, i, field
    values = Array(empno, ename, job, mgr, hiredate)
    field = Array("empno_", "ename_", "job_", "mgr_", "hiredate_")
    For i = 0 To 4
        Screen.Expect Screen.Control(field(i) & row).Value, values(i), field(i) & row
    Next
End Sub

Sub ExpectEmptyRow(row)
    Dim field
    For Each field In Array("empno_", "ename_", "job_", "mgr_", "hiredate_")
        Screen.Expect Screen.Control(field & row).Value, Empty, field & row
    Next
End Sub

' The screen's own scripts log every EncodeValue they are given.
Set host = Screen.Control("ScriptControl")
host.AddCode "Dim encoded"
For Each name In FieldNames()
    host.AddCode "Sub " & name & "_EncodeValue()" & vbCrLf & _
                 "    encoded = encoded & """ & name & " """ & vbCrLf & "End Sub"
Next

Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"

' The reader hands every value over as the text of its element.
Screen.Expect Screen.Control("deptno_1").Value, "10", "deptno_1"
Screen.Expect Screen.Control("dname_1").Value, "企画①～㈱", "dname_1 (NEC and IBM rows, the CP932 wave dash)"
ExpectRow 1, "7001", "山田太郎", "部長", "", "1998/04/01"
ExpectRow 2, "7002", "佐藤花子", "課長", "7001", "2001/10/01"
ExpectRow 3, "7003", "鈴木一郎", "主任", "7002", "2004/06/01"
ExpectRow 4, "7004", "髙橋健", "社員", "7003", "2010/04/01"
For k = 5 To 10
    ExpectEmptyRow k
Next
' What the person sees: the values in the fields' boxes.
Screen.Expect Screen.Control("hiredate_4").Text, "2010/04/01", "hiredate_4's text"
Screen.Expect Screen.Control("ename_4").Text, "髙橋健", "ename_4's text"

' EncodeValue: first the emptying of every field in layout order, then each element of the
' document in document order.
written = Join(FieldNames(), " ") & " deptno_1 dname_1"
For k = 1 To 4
    written = written & " empno_" & k & " ename_" & k & " job_" & k & " mgr_" & k & " hiredate_" & k
Next
Screen.Expect host.Eval("encoded"), written & " ", "the EncodeValue events"

' A second document: its rows replace the first's, the fourth row is emptied, an empty
' element gives a zero-length value and an entity is resolved.
host.ExecuteStatement "encoded = """""
Screen.Answer "file", Screen.Folder & "/dept20.xml"
Screen.Click "btnLoad"
Screen.Expect Screen.Control("deptno_1").Value, "20", "deptno_1"
Screen.Expect Screen.Control("dname_1").Value, "営業部 & 販売", "dname_1"
ExpectRow 1, "7101", "伊藤誠", "部長", "", "1995/04/01"
ExpectRow 2, "7102", "渡辺さくら", "営業", "7101", "2003/07/15"
ExpectRow 3, "7103", "中村①", "営業", "7101", ""
ExpectEmptyRow 4
Screen.Check InStr(host.Eval("encoded"), "hiredate_3 ") > 0, "the empty hiredate element raised no EncodeValue"

Screen.Expect Screen.Messages.Count, 0, "message boxes while loading"
