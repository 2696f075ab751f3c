' expect: no_such_button\.vbs\(6, 1\) failed: the message box "画面の入力内容を消去しますか？" \(title "クリア"\) has no button 6; its buttons are 1 OK, 2 Cancel
' The question of Clear has OK and Cancel: a person cannot answer it with Yes.
Option Explicit

Screen.Answer "message", vbYes
Screen.Click "btnClear"
WScript.Echo "not reached"
