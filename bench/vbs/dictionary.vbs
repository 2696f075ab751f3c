' Workload 8: a Scripting.Dictionary of 200,000 text keys: filled, every key read back and
' tested, then every other key removed. The runner also takes its memory per entry from this
' run (peak memory against an empty script), measured at the fullest point.
Function Fill(d, n)
    Dim i, s
    For i = 1 To n
        d.Add "k" & i, i
    Next
    s = 0
    For i = 1 To n
        s = s + d("k" & i)
        If d.Exists("x" & i) Then s = s - 1
    Next
    For i = 2 To n Step 2
        d.Remove "k" & i
    Next
    Fill = s
End Function
Dim t, d, r
t = Timer
Set d = CreateObject("Scripting.Dictionary")
r = Fill(d, 200000)
WScript.Echo "dictionary", r, d.Count
WScript.Echo CLng((Timer - t) * 1000)
