' The zoom editor: a new name typed in its box goes back to the field with OK; Cancel leaves
' the field as it was.
Option Explicit

Sub RenameWithOK
    Screen.Expect Screen.Focused, "btnOK", "the focus when the window opens"
    Screen.Expect Screen.Control("txtTEXT").Value, Empty, "the zoomed text"
    Screen.Type "txtTEXT", "総務部"
    Screen.Click "btnOK"
End Sub

Sub RenameThenCancel
    Screen.Expect Screen.Control("txtTEXT").Value, "総務部", "the zoomed text"
    Screen.Type "txtTEXT", "{END}{BS}{BS}課"
    Screen.Expect Screen.Control("btnCancel").Caption, "ｷｬﾝｾﾙ", "the cancel button"
    Screen.Click "btnCancel"
End Sub

Screen.Within "frmZoom", GetRef("RenameWithOK")
Screen.Control("dname_1").Zoom
Screen.Expect Screen.Control("dname_1").Value, "総務部", "the name after OK"

Screen.Within "frmZoom", GetRef("RenameThenCancel")
Screen.Control("dname_1").Zoom
Screen.Expect Screen.Control("dname_1").Value, "総務部", "the name after Cancel"
