' expect: wrong_answer\.vbs\(6, 1\) failed: the open-file dialog \(filter "XMLﾌｧｲﾙ\(\*\.xml\)\|\*\.xml"\) appeared, but the next answer is print 1
' The answer queued is for a print dialog, but the Load button opens a file dialog.
Option Explicit

Screen.Answer "print", 1
Screen.Click "btnLoad"
WScript.Echo "not reached"
