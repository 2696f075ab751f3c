' Workload 7: an array of 1,000,000 Doubles filled, then summed, ten times over.
Function SumDoubles(n)
    Dim a(), i, k, s
    ReDim a(n - 1)
    For i = 0 To n - 1
        a(i) = i * 0.5
    Next
    s = 0
    For k = 1 To 10
        For i = 0 To n - 1
            s = s + a(i)
        Next
    Next
    SumDoubles = s
End Function
Dim t, r
t = Timer
r = SumDoubles(1000000)
WScript.Echo "sum", r
WScript.Echo CLng((Timer - t) * 1000)
