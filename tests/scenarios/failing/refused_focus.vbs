' expect: refused_focus\.vbs\(8, 1\) failed: "ename_2" did not get the focus; it stayed in "hiredate_1"
' Typing into a control that does not get the focus fails: the date field being left refuses
' its half-typed text (its message is answered), so the keys would go to the wrong field.
Option Explicit

Screen.Type "hiredate_1", "2004"
Screen.Answer "message", vbOK
Screen.Type "ename_2", "typed into the wrong field"
WScript.Echo "not reached"
