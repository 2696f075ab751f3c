' expect: unused_answer\.vbs failed at its end: no dialog took the answer\(s\) file cancel
' An answer that no dialog took: the Print button was expected to ask for a file, and the
' scenario fails at its end although every step ran.
Option Explicit

Screen.PrintTo Screen.Folder & "/printout.pdf"
Screen.Answer "print", 1
Screen.Answer "file", "cancel"
Screen.Click "btnPrint"
