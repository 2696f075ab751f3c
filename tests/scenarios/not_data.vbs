' Loading a document that is not a data document: the data file control empties the screen
' before it reads, no value is written, and a message names the file, whether it is another
' kind of XML, a department in lower case, a broken document or no XML at all.
Option Explicit

Dim doc, row, field, n, fso

Sub ExpectEmptyScreen(doc)
    Dim row, field
    For Each field In Array("deptno_1", "dname_1")
        Screen.Check IsEmpty(Screen.Control(field).Value), doc & ": " & field & " is not Empty"
    Next
    For row = 1 To 10
        For Each field In Array("empno_", "ename_", "job_", "mgr_", "hiredate_")
            Screen.Check IsEmpty(Screen.Control(field & row).Value), doc & ": " & field & row & " is not Empty"
        Next
    Next
    Screen.Expect Screen.Control("lblTitle_1").Caption, "部門・社員登録", doc & ": the title label"
End Sub

For Each doc In Array("demo.xml", "dept_lowercase.xml", "dept_broken.xml", "notes.txt")
    Screen.Answer "file", Screen.Folder & "/dept10.xml"
    Screen.Click "btnLoad"
    Screen.Expect Screen.Control("deptno_1").Value, "10", "dept10.xml before " & doc
    n = Screen.Messages.Count
    Screen.Answer "file", Screen.Folder & "/" & doc
    Screen.Answer "message", vbOK
    Screen.Click "btnLoad"
    ExpectEmptyScreen doc
    Screen.Expect Screen.Messages.Count, n + 1, doc & ": message boxes"
    Screen.Expect Screen.Messages(n + 1).Text, "部門のデータ文書ではありません。" & vbCrLf & _
                  Screen.Folder & "/" & doc, doc & ": the message"
    Screen.Expect Screen.Messages(n + 1).Title, "読込", doc & ": its title"
    Screen.Expect Screen.Messages(n + 1).Icon, vbExclamation, doc & ": its icon"
Next

' A document that the reader refuses before it empties the screen (here one that declares an
' entity) is named with the reason, and the department shown stays.
Set fso = CreateObject("Scripting.FileSystemObject")
With fso.CreateTextFile(Screen.Folder & "/entity.xml")
    .Write "<?xml version=""1.0""?>" & vbCrLf & "<!DOCTYPE DEPT [<!ENTITY x ""Planning"">]>" & vbCrLf & _
           "<DEPT><deptno>10</deptno><dname>&x;</dname></DEPT>"
    .Close
End With
Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
n = Screen.Messages.Count
Screen.Answer "file", Screen.Folder & "/entity.xml"
Screen.Answer "message", vbOK
Screen.Click "btnLoad"
Screen.Expect Screen.Control("dname_1").Value, "企画①～㈱", "entity.xml: the department shown before"
Screen.Expect Screen.Messages(n + 1).Icon, vbCritical, "entity.xml: the icon"
Screen.Check InStr(Screen.Messages(n + 1).Text, "ファイルを読み込めません。" & vbCrLf & _
                   Screen.Folder & "/entity.xml" & vbCrLf) = 1, "entity.xml: " & Screen.Messages(n + 1).Text
