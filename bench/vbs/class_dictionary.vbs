' Workload 4: 1,000,000 calls of a class method plus a Scripting.Dictionary store.
Class Counter
    Private total
    Private Sub Class_Initialize()
        total = 0
    End Sub
    Public Sub Add(v)
        total = total + v
    End Sub
    Public Property Get Value()
        Value = total
    End Property
End Class
Dim c, d, i, t
t = Timer
Set c = New Counter
Set d = CreateObject("Scripting.Dictionary")
For i = 1 To 1000000
    c.Add i
    d(i Mod 1000) = i
Next
WScript.Echo "total", c.Value, d.Count
WScript.Echo CLng((Timer - t) * 1000)
