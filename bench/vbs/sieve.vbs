' Workload 5: the sieve of Eratosthenes up to 2,000,000 in a Boolean array (element reads and
' writes by an integer index).
Function CountPrimes(n)
    Dim flags(), i, j, count, root
    ReDim flags(n)
    For i = 2 To n
        flags(i) = True
    Next
    count = 0
    root = Int(Sqr(n))
    For i = 2 To n
        If flags(i) Then
            count = count + 1
            If i <= root Then
                For j = i * i To n Step i
                    flags(j) = False
                Next
            End If
        End If
    Next
    CountPrimes = count
End Function
Dim t, r
t = Timer
r = CountPrimes(2000000)
WScript.Echo "primes", r
WScript.Echo CLng((Timer - t) * 1000)
