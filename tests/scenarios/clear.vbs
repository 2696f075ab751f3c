' The Clear button: once its question is answered with OK every field holds Empty (not a
' zero-length text) and shows nothing, labels and buttons keep their captions, and the
' emptied screen takes new input.
Option Explicit

Dim data, row, field

Set data = Screen.Control("yDataControl")
Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Answer "message", vbOK
Screen.Click "btnClear"

For Each field In Array("deptno_1", "dname_1")
    Screen.Check IsEmpty(Screen.Control(field).Value), field & " is not Empty"
Next
For row = 1 To 10
    For Each field In Array("empno_", "ename_", "job_", "mgr_", "hiredate_")
        Screen.Check IsEmpty(Screen.Control(field & row).Value), field & row & " is not Empty"
        Screen.Expect Screen.Control(field & row).Text, "", "the text of " & field & row
    Next
Next
Screen.Expect Screen.Control("lblTitle_1").Caption, "部門・社員登録", "the title label"
Screen.Expect Screen.Control("lblHiredate_1").Caption, "入社日", "a column label"
Screen.Expect Screen.Control("btnLoad").Caption, "読込", "a button"
Screen.Expect data.GetXML(2), "", "GetXML(2) of the emptied screen"

Screen.Type "deptno_1", "30{ENTER}総務{ENTER}"
Screen.Expect data.GetXML(1), "<DEPT deptno=""30"">" & vbCrLf & "<deptno>30</deptno>" & vbCrLf & _
              "<dname>総務</dname>" & vbCrLf & "</DEPT>", "the document of the new department"
Screen.Expect Screen.Messages.Count, 1, "message boxes"
