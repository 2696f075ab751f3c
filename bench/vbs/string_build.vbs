' Workload 2: building a string with &, Mid and InStr, 200,000 times.
Dim s, i, n, t, letters
t = Timer
letters = "abcdefghijklmnopqrstuvwxyz"
s = ""
n = 0
For i = 1 To 200000
    s = s & Mid(letters, (i Mod 26) + 1, 1)
    If Len(s) > 100 Then s = Mid(s, 51)
    n = n + InStr(s, "xyz")
Next
WScript.Echo "found", n, Len(s)
WScript.Echo CLng((Timer - t) * 1000)
