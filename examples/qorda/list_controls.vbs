' Lists the controls of a layout: kind, script name, position and size, caption.
' yscript list_controls.vbs [LAYOUT]   (the layout next to this script when none is given)
Option Explicit

Dim fso, path, parser, c, kinds, line
Set fso = CreateObject("Scripting.FileSystemObject")
If WScript.Arguments.Count > 0 Then
    path = WScript.Arguments(0)
Else
    path = fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "demo.xml")
End If

Set parser = CreateObject("YFLParser.yParser")
parser.LoadLayout path
If parser.Controls Is Nothing Then
    WScript.Echo "No layout in " & path
    WScript.Quit 1
End If

kinds = Array("unknown", "label", "textbox", "commandbutton", "line")
WScript.Echo "Page " & parser.Pages("pagewidth") & " x " & parser.Pages("pageheight") & " mm, " & _
             parser.Controls.Count & " controls"
For Each c In parser.Controls
    line = kinds(c.ControlType) & " " & c.Name & " at " & c.Left & "," & c.Top & _
           " size " & c.Width & "x" & c.Height
    If c.Properties.Count > 0 Then
        If HasProperty(c, "caption") Then line = line & " """ & c.Properties("caption").Value & """"
    End If
    WScript.Echo line
Next

Function HasProperty(control, name)
    Dim p
    HasProperty = False
    For Each p In control.Properties
        If LCase(p.Name) = name Then HasProperty = True
    Next
End Function
