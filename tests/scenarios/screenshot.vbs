' The picture of the demo screen for the README: the sample department loaded, a row being
' typed. The picture goes to the path given after the scenario, else to demo.png.
'   demo --folder examples/qorda --run tests/scenarios/screenshot.vbs docs/demo.png
Option Explicit

Dim path, fso
Set fso = CreateObject("Scripting.FileSystemObject")
path = "demo.png"
If WScript.Arguments.Count > 0 Then path = WScript.Arguments(0)

Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Type "empno_5", "7005{ENTER}小林{ENTER}"
Screen.Shot path
Screen.Check fso.FileExists(path), "no picture at " & path
Screen.Check fso.GetFile(path).Size > 10000, "the picture at " & path & " is too small to show the screen"
WScript.Echo "screen picture: " & fso.GetAbsolutePathName(path)
