' Saving with the Save button: the file on disk is CP932 with the two prolog lines, byte for
' byte the text the data file control hands out; an empty department number saves nothing.
Option Explicit

Dim data, saved, bytes, before, prolog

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

' The text of a CP932 file.
Function FileText(path)
    Dim s
    Set s = CreateObject("ADODB.Stream")
    s.Type = 2
    s.Charset = "Shift_JIS"
    s.Open
    s.LoadFromFile path
    FileText = s.ReadText
    s.Close
End Function

' The CP932 bytes of a text, one character per byte.
Function Cp932Bytes(text)
    Dim s
    Set s = CreateObject("ADODB.Stream")
    s.Type = 2
    s.Charset = "Shift_JIS"
    s.Open
    s.WriteText text
    s.Position = 0
    s.Charset = "iso-8859-1"
    Cp932Bytes = s.ReadText
    s.Close
End Function

' Bytes written as hexadecimal pairs, "8741" for the two bytes of ②.
Function Hex2(pairs)
    Dim i
    Hex2 = ""
    For i = 1 To Len(pairs) Step 2
        Hex2 = Hex2 & ChrW(CLng("&H" & Mid(pairs, i, 2)))
    Next
End Function

Set data = Screen.Control("yDataControl")
saved = Screen.Folder & "/saved.xml"

' A loaded department saved unchanged.
Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Answer "file", saved
Screen.Click "btnSave"
bytes = FileBytes(saved)
Screen.Expect bytes, Cp932Bytes(data.GetXML(2)), "saved.xml against GetXML(2)"
' The same text as the file it came from (not always the same bytes: CP932 has two codes for
' some characters, and dept10.xml writes 髙 with the NEC-selected one, which reads back as the
' IBM one).
Screen.Expect FileText(saved), FileText(Screen.Folder & "/dept10.xml"), "saved.xml against dept10.xml"
prolog = "<?xml version=""1.0"" encoding=""Shift-JIS""?>" & vbCrLf & _
         "<?xml-stylesheet type=""text/xsl"" href=""demo.xsl""?>" & vbCrLf & "<DEPT deptno=""10"">" & vbCrLf
Screen.Expect Left(bytes, Len(prolog)), prolog, "the prolog and the first line"
Screen.Expect Right(bytes, 15), "</EMP>" & vbCrLf & "</DEPT>", "the end of the file (no line break after it)"
' 企画①～㈱ in code page 932: the NEC row for ① and ㈱, 0x8160 for the full-width tilde.
Screen.Check InStr(bytes, "<dname>" & Hex2("8ae989e687408160878a") & "</dname>") > 0, _
             "the department name is not in code page 932"

' Edited: a new department name and a fifth row typed field after field with Enter.
Screen.Type "dname_1", "開発②{ENTER}"
Screen.Type "empno_5", "7005{ENTER}小林{ENTER}{ENTER}7001{ENTER}20240401{ENTER}"
Screen.Answer "file", saved
Screen.Click "btnSave"
bytes = FileBytes(saved)
Screen.Expect bytes, Cp932Bytes(data.GetXML(2)), "the edited saved.xml against GetXML(2)"
Screen.Check InStr(bytes, "<dname>" & Hex2("8a4a94ad8741") & "</dname>" & vbCrLf) > 0, "the new department name"
Screen.Check InStr(bytes, "<EMP empno=""7005"">" & vbCrLf & "<empno>7005</empno>" & vbCrLf & _
                          "<ename>" & Hex2("8fac97d1") & "</ename>" & vbCrLf & "<job/>" & vbCrLf & _
                          "<mgr>7001</mgr>" & vbCrLf & "<hiredate>2024/04/01</hiredate>" & vbCrLf & _
                          "</EMP>" & vbCrLf & "</DEPT>") > 0, "the fifth row as typed"

' Without a department number there is nothing to save: the message, and no file dialog.
before = bytes
Screen.Answer "message", vbOK
Screen.Click "btnClear"
Screen.Answer "message", vbOK
Screen.Click "btnSave"
Screen.Expect Screen.Messages.Count, 2, "message boxes"
Screen.Expect Screen.Messages(2).Text, "部門番号が入力されていません。", "the message of an empty save"
Screen.Expect Screen.Messages(2).Title, "保存", "its title"
Screen.Expect Screen.Messages(2).Icon, vbExclamation, "its icon"
Screen.Expect FileBytes(saved), before, "saved.xml after the empty save"

' A value that a data document cannot carry: the save fails naming the field and the
' character, and the file saved before stays as it was.
Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Answer "file", saved
Screen.Click "btnSave"
before = FileBytes(saved)
Screen.Control("ename_2").Value = "tab" & vbTab & "ok, bell" & Chr(7)
Screen.Answer "message", vbOK
Screen.Click "btnSave"  ' fails with a message before it asks for a file name
Screen.Expect FileBytes(saved), before, "saved.xml after the refused save"
On Error Resume Next
bytes = data.GetXML(2)
Screen.Expect Err.Number, 5, "the error of the refused document"
Screen.Check InStr(Err.Description, """ename_2""") > 0 And InStr(Err.Description, "U+0007") > 0, _
             "the error names the field and the character: " & Err.Description
On Error GoTo 0
