' Workload 1: integer arithmetic in a loop at the top level (globals, For, Mod, +).
Dim s, i, t
t = Timer
s = 0
For i = 1 To 3000000
    s = s + i Mod 7
Next
WScript.Echo "sum", s
WScript.Echo CLng((Timer - t) * 1000)
