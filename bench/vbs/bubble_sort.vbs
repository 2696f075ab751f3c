' Workload 6: a bubble sort of 3,000 Longs made by a linear congruential generator.
Function SortChecksum(n)
    Dim a(), i, j, x, tmp, swapped, seed, sum
    ReDim a(n - 1)
    seed = 12345
    For i = 0 To n - 1
        seed = (seed * 1103 + 12345) Mod 65536
        a(i) = seed
    Next
    For i = n - 1 To 1 Step -1
        swapped = False
        For j = 0 To i - 1
            If a(j) > a(j + 1) Then
                tmp = a(j)
                a(j) = a(j + 1)
                a(j + 1) = tmp
                swapped = True
            End If
        Next
        If Not swapped Then Exit For
    Next
    sum = 0
    For i = 0 To n - 1 Step 100
        sum = sum + a(i)
    Next
    SortChecksum = a(0) & " " & a(n - 1) & " " & sum
End Function
Dim t, r
t = Timer
r = SortChecksum(3000)
WScript.Echo "sorted", r
WScript.Echo CLng((Timer - t) * 1000)
