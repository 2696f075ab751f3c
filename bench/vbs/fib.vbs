' Workload 3: recursive calls, Fib(30).
Function Fib(n)
    If n < 2 Then
        Fib = n
    Else
        Fib = Fib(n - 1) + Fib(n - 2)
    End If
End Function
Dim t, r
t = Timer
r = Fib(30)
WScript.Echo "fib", r
WScript.Echo CLng((Timer - t) * 1000)
