' Cancelled dialogs change nothing: a cancelled open or save dialog leaves the screen and the
' data folder as they were, a cancelled print dialog prints nothing, and a cancelled question
' of the Clear button keeps every value.
Option Explicit

Dim data, fso, screenData, files

' The names of the files in the data folder.
Function FolderFiles()
    Dim f
    FolderFiles = ""
    For Each f In fso.GetFolder(Screen.Folder).Files
        FolderFiles = FolderFiles & f.Name & " "
    Next
End Function

Set data = Screen.Control("yDataControl")
Set fso = CreateObject("Scripting.FileSystemObject")
Screen.Answer "file", Screen.Folder & "/dept20.xml"
Screen.Click "btnLoad"
screenData = data.GetXML(1)
files = FolderFiles()
Screen.Check InStr(screenData, "<ename>渡辺さくら</ename>") > 0, "dept20.xml was not loaded"

Screen.Answer "file", "cancel"
Screen.Click "btnLoad"
Screen.Expect data.GetXML(1), screenData, "the screen after a cancelled open dialog"

Screen.Answer "file", "cancel"
Screen.Click "btnSave"
Screen.Expect FolderFiles(), files, "the data folder after a cancelled save dialog"

Screen.PrintTo Screen.Folder & "/cancelled.pdf"
Screen.Answer "print", "cancel"
Screen.Click "btnPrint"
Screen.Expect FolderFiles(), files, "the data folder after a cancelled print dialog"

Screen.Answer "message", vbCancel
Screen.Click "btnClear"
Screen.Expect data.GetXML(1), screenData, "the screen after the question of Clear was cancelled"
Screen.Expect Screen.Messages.Count, 1, "message boxes"
Screen.Expect Screen.Messages(1).Text, "画面の入力内容を消去しますか？", "the question of Clear"
Screen.Expect Screen.Messages(1).Title, "クリア", "its title"
Screen.Expect Screen.Messages(1).Icon, vbQuestion, "its icon"
Screen.Expect Screen.Messages(1).Buttons, vbOKCancel, "its buttons"

' An input box of the screen's scripts: answered, it gives the text; cancelled, Empty (not a
' zero-length text, so that a script tells a cancel from an empty answer).
Screen.Answer "input", "山田"
Screen.Expect Screen.Control("ScriptControl").Eval("InputBox(""氏名"")"), "山田", "an answered input box"
Screen.Answer "input", Null
Screen.Expect Screen.Control("ScriptControl").Eval("InputBox(""氏名"")"), Empty, "a cancelled input box"
