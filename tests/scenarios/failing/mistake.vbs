' expect: mistake\.vbs\(8, 1\) failed: dname_1: expected "企画", got "企画①～㈱"
' A scenario with a deliberate mistake: the department name of dept10.xml is not 企画. It fails
' at the line of the Expect, with what was expected and what the screen holds.
Option Explicit

Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Expect Screen.Control("dname_1").Value, "企画", "dname_1"
WScript.Echo "not reached"
