' expect: unanswered\.vbs\(7, 1\) failed: no answer for the message box "画面の入力内容を消去しますか？" \(title "クリア"\)
' The Clear button asks a question that the scenario does not answer: the scenario fails at
' once at that click, naming the dialog, and goes no further (the screen is not cleared).
Option Explicit

On Error Resume Next
Screen.Click "btnClear"
WScript.Echo "not reached"
