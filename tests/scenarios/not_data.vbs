' Loading a document that is not a data document: the data file control empties the screen
' before it reads, and nothing else happens (no value written, no message), whether the file
' is another kind of XML, a department in lower case, a broken document or no XML at all.
Option Explicit

Dim doc, row, field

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
    Screen.Answer "file", Screen.Folder & "/" & doc
    Screen.Click "btnLoad"
    ExpectEmptyScreen doc
Next
Screen.Expect Screen.Messages.Count, 0, "message boxes"
