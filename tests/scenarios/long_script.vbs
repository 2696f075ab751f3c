' A script that runs past its host's time-out: the person is asked whether to stop it; keeping
' waiting asks again after the next time-out, and stopping ends the procedure there.
Option Explicit

Dim host
Set host = Screen.Control("ScriptControl")
host.Timeout = 400
host.AddCode "Dim nDone" & vbCrLf & _
             "nDone = 0" & vbCrLf & _
             "Sub btnPrint_Click()" & vbCrLf & _
             "    Dim t" & vbCrLf & _
             "    t = Timer" & vbCrLf & _
             "    Do While Timer - t < 30 : Loop" & vbCrLf & _
             "    nDone = 1" & vbCrLf & _
             "End Sub"

Screen.Answer "script", "wait"
Screen.Answer "script", "stop"
Screen.Click "btnPrint"
Screen.Expect host.Eval("nDone"), 0, "the rest of the stopped procedure"
' The screen goes on as before.
Screen.Type "deptno_1", "10{ENTER}"
Screen.Expect Screen.Focused, "dname_1", "the focus after the stopped script"
Screen.Expect Screen.Messages.Count, 0, "message boxes"
