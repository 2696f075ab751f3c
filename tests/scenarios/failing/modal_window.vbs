' expect: modal_window\.vbs\(6, 1\) failed: the window "[^"]*" \([A-Za-z:]*frmZoom\) opened; a scenario cannot answer it
' The zoom editor is a modal window of its own that no Answer reaches: the scenario fails at
' once instead of waiting for a person, naming the window.
Option Explicit

Screen.Control("ename_1").Zoom
WScript.Echo "not reached"
