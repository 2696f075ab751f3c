' expect: missing_file\.vbs\(6, 1\) failed: the open-file dialog \(filter "[^"]*"\) cannot choose "[^"]*/dept99\.xml": there is no such file
' An open-file dialog only chooses a file that exists: a misspelt path fails the step.
Option Explicit

Screen.Answer "file", Screen.Folder & "/dept99.xml"
Screen.Click "btnLoad"
WScript.Echo "not reached"
