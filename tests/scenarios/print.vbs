' Printing with the Print button: two copies chosen in the print dialog give a PDF of two
' pages, each the page of the screen with the loaded values (check_printout.sh reads it).
Option Explicit

Dim fso, pdf
Set fso = CreateObject("Scripting.FileSystemObject")
pdf = Screen.Folder & "/printout.pdf"

Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.PrintTo pdf
Screen.Answer "print", 2
Screen.Click "btnPrint"
Screen.Check fso.FileExists(pdf), "nothing was printed to " & pdf
Screen.Expect Screen.Messages.Count, 0, "message boxes while printing"
' Printing reads the screen and changes nothing on it.
Screen.Expect Screen.Control("dname_1").Value, "企画①～㈱", "dname_1 after printing"
