' Saves that fail: each shows one message, titled 保存 with the critical icon, that names the
' file and the reason, and the file saved before keeps its bytes.
Option Explicit

Dim fso, saved, before, locked, privileged, i, cases, want

Set fso = CreateObject("Scripting.FileSystemObject")

' The bytes of a file, one character per byte.
Function FileBytes(path)
    Dim s
    Set s = CreateObject("ADODB.Stream")
    s.Type = 2
    s.Charset = "iso-8859-1"
    s.Open
    s.LoadFromFile path
    FileBytes = s.ReadText
    s.Close
End Function

' Saves the screen to `path` and checks the message that follows: the file and each of
' `reasons` appear in it.
Sub SaveFails(path, reasons, what)
    Dim n, m, reason
    n = Screen.Messages.Count
    Screen.Answer "file", path
    Screen.Answer "message", vbOK
    Screen.Click "btnSave"
    Screen.Expect Screen.Messages.Count, n + 1, what & ": message boxes"
    Set m = Screen.Messages(n + 1)
    Screen.Expect m.Title, "保存", what & ": the title"
    Screen.Expect m.Icon, vbCritical, what & ": the icon"
    Screen.Check InStr(m.Text, "ファイルに保存できません。" & vbCrLf & path & vbCrLf) = 1, _
                 what & ": the message does not begin with the file: " & m.Text
    For Each reason In reasons
        Screen.Check InStr(m.Text, reason) > 0, what & ": """ & reason & """ is not in: " & m.Text
    Next
End Sub

saved = Screen.Folder & "/saved.xml"
Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Answer "file", saved
Screen.Click "btnSave"
before = FileBytes(saved)
Screen.Expect Screen.Messages.Count, 0, "message boxes of a save that works"

' A name in a folder that does not exist, and a name that is a folder.
fso.CreateFolder Screen.Folder & "/archive.xml"
SaveFails Screen.Folder & "/no such folder/saved.xml", Array("Path not found"), "a missing folder"
SaveFails Screen.Folder & "/archive.xml", Array("Permission denied", "a folder of that name exists"), _
          "a folder's name"

' A read-only file is not replaced, whoever runs the program.
fso.GetFile(saved).Attributes = 1
SaveFails saved, Array("Permission denied", "read-only"), "a read-only file"
fso.GetFile(saved).Attributes = 0
Screen.Expect FileBytes(saved), before, "saved.xml after the refused saves"

' A read-only folder refuses the new file, unless the program runs with the privileges that
' let any write through (as root): then there is no refusal to see.
locked = Screen.Folder & "/locked"
fso.CreateFolder locked
fso.GetFolder(locked).Attributes = 1
On Error Resume Next
fso.CreateTextFile(locked & "/probe.txt").Close
privileged = Err.Number = 0
On Error GoTo 0
If privileged Then
    WScript.Echo "the read-only folder is not tried: this user may write into any folder"
Else
    SaveFails locked & "/saved.xml", Array("Permission denied"), "a read-only folder"
    Screen.Check Not fso.FileExists(locked & "/saved.xml"), "a file was left in the read-only folder"
End If
fso.GetFolder(locked).Attributes = 0

' A character that Shift-JIS cannot hold (é, and 𠮷 beyond the BMP): the file is not touched.
cases = Array(Array("ename_1", "Café", "U+00E9"), Array("dname_1", "𠮷野家", "U+20BB7"))
For i = 0 To UBound(cases)
    want = Screen.Control(cases(i)(0)).Value
    Screen.Control(cases(i)(0)).Value = cases(i)(1)
    SaveFails saved, Array(cases(i)(2), "Shift-JIS"), cases(i)(1)
    Screen.Expect FileBytes(saved), before, "saved.xml after " & cases(i)(1)
    Screen.Control(cases(i)(0)).Value = want
Next

' A character that XML cannot carry stops the save before the file dialog, with the field and
' the character in the message.
Screen.Control("job_2").Value = "bell" & Chr(7)
Screen.Answer "message", vbOK
Screen.Click "btnSave"
Screen.Expect Screen.Messages(Screen.Messages.Count).Title, "保存", "the title of the refused document"
Screen.Check InStr(Screen.Messages(Screen.Messages.Count).Text, """job_2""") > 0 And _
             InStr(Screen.Messages(Screen.Messages.Count).Text, "U+0007") > 0, _
             "the message of the refused document: " & Screen.Messages(Screen.Messages.Count).Text
Screen.Expect FileBytes(saved), before, "saved.xml after the refused document"
