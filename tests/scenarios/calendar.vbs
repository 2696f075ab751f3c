' The calendar pop-up, made by a script of the screen as a date field would offer it: the
' scenario picks the day after the one shown, and the field takes it.
Option Explicit

Screen.Control("ScriptControl").AddCode _
    "Sub PickHireDate" & vbCrLf & _
    "    Dim c, v" & vbCrLf & _
    "    Set c = CreateObject(""yflControls.frmCalender"")" & vbCrLf & _
    "    c.Value = #2004/06/15#" & vbCrLf & _
    "    c.ShowCalendar" & vbCrLf & _
    "    v = c.Value" & vbCrLf & _
    "    If Not IsEmpty(v) Then hiredate_1.Value = v" & vbCrLf & _
    "End Sub"

Sub NextDay
    Screen.Expect Screen.Control("Calendar1").Value, #2004/06/15#, "the date shown first"
    Screen.Type "Calendar1", "{RIGHT}{ENTER}"
End Sub

Sub Dismiss
    Screen.Type "Calendar1", "{RIGHT}{ESC}"
End Sub

Screen.Within "frmCalender", GetRef("NextDay")
Screen.Control("ScriptControl").ExecuteStatement "PickHireDate"
Screen.Expect Screen.Control("hiredate_1").Value, #2004/06/16#, "the date picked"

' Escape takes nothing: the field keeps its date.
Screen.Within "frmCalender", GetRef("Dismiss")
Screen.Control("ScriptControl").ExecuteStatement "PickHireDate"
Screen.Expect Screen.Control("hiredate_1").Value, #2004/06/16#, "the date after Escape"
