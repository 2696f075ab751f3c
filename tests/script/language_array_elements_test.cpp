// Reading and writing array elements: subscripts of every subtype, bounds and shapes with their
// errors, arrays as values, objects in elements, element stores that end an object whose
// Class_Terminate changes the array, and arrays large enough to be worked in loops; in
// procedures (local arrays and subscripts), at the top level and through parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script_test_support.h"

using script_test::run;

namespace {

const char* const kBox =
    "Class Box\n"
    "    Public V\n"
    "    Public Default Property Get Value : Value = V : End Property\n"
    "End Class\n";

TEST(ArrayElements, SubscriptsOfEverySubtype) {
    // A subscript is rounded as CLng rounds (half to even); texts, Empty, Boolean and an
    // object's default value are converted.
    QString code = QString::fromUtf8(kBox) + R"vbs(
Function Read()
    Dim a(3), i, s
    a(0) = "zero" : a(1) = 1 : a(2) = 2.5 : a(3) = Null
    i = CLng(1) : s = a(i)
    i = 1.5 : s = s & " " & a(i)
    i = 2.5 : s = s & " " & a(i)
    i = "3" : s = s & " " & IsNull(a(i))
    i = Empty : s = s & " " & a(i)
    i = True : s = s & " " & a(i + 1)
    Set i = New Box : i.V = 1 : s = s & " " & a(i)
    Read = s
End Function
Function Write()
    Dim a(3), i
    i = 0.6 : a(i) = "one"
    i = "2" : a(i) = "two"
    Set i = New Box : i.V = 3 : a(i) = "three"
    Write = Join(a, ",")
End Function
Out.Echo Read()
Out.Echo Write()
i = 2 : x = Array("a", "b", "c") : Out.Echo x(i), x(i - 2), x(CByte(1))
)vbs";
    EXPECT_EQ(run(code).toStdString(), "1 2.5 2.5 True zero zero 1\n,one,two,three\nc a b");
}

TEST(ArrayElements, BoundsAndShapesRaiseTheirErrors) {
    QString code = R"vbs(
Function Errors()
    Dim a(2), m(1, 1), t, e, i, s, r
    On Error Resume Next
    i = 3 : s = a(i) : r = Err.Number : Err.Clear
    i = -1 : a(i) = 1 : r = r & " " & Err.Number : Err.Clear
    s = a(3) : r = r & " " & Err.Number : Err.Clear
    a(3) = 1 : r = r & " " & Err.Number : Err.Clear
    i = 0 : s = m(i) : r = r & " " & Err.Number : Err.Clear
    m(i) = 1 : r = r & " " & Err.Number : Err.Clear
    s = m(0, 0, 0) : r = r & " " & Err.Number : Err.Clear
    m(1, 1) = "m" : r = r & " " & m(1, 1) & Err.Number
    t = "text" : s = t(i) : r = r & " " & Err.Number : Err.Clear
    t(i) = 1 : r = r & " " & Err.Number : Err.Clear
    s = e(i) : r = r & " " & Err.Number : Err.Clear
    i = 2147483647 : s = a(i) : r = r & " " & Err.Number : Err.Clear
    i = CDbl(-2147483647) - 1 : a(i) = 1 : r = r & " " & Err.Number : Err.Clear
    Errors = r & " " & Join(a, ",")
End Function
Out.Echo Errors()
Dim g()
ReDim g(-1)
On Error Resume Next
x = g(0) : Out.Echo Err.Number
)vbs";
    EXPECT_EQ(run(code).toStdString(), "9 9 9 9 9 9 9 m0 13 13 13 9 9 ,,\n9");
}

TEST(ArrayElements, ArraysStayValues) {
    // A copy shares its elements until one side writes; ByVal and ByRef parameters, globals and
    // a class's variables all hold arrays the same way.
    QString code = R"vbs(
Class Holder
    Public Items
    Public Sub Fill(n) : Dim i : ReDim Items(n) : For i = 0 To n : Items(i) = i * 10 : Next : End Sub
    Public Function Sum() : Dim i : For i = 0 To UBound(Items) : Sum = Sum + Items(i) : Next : End Function
End Class
Sub ByRefWrite(arr) : Dim i : i = 0 : arr(i) = "by reference" : End Sub
Sub ByValWrite(ByVal arr) : Dim i : i = 0 : arr(i) = "by value" : End Sub
Function Copies()
    Dim a, b, i
    a = Array(1, 2, 3)
    b = a
    i = 0
    b(i) = 9
    Copies = a(i) & " " & b(i)
    b = a
    a(1) = a(1) + 10
    Copies = Copies & " " & a(1) & " " & b(1)
End Function
Dim g(1)
g(0) = "global"
ByValWrite g : Out.Echo g(0)
ByRefWrite g : Out.Echo g(0)
Out.Echo Copies()
Set h = New Holder
h.Fill 4
k = h.Items
k(4) = 0
Out.Echo h.Sum(), k(4), h.Items(4)
)vbs";
    EXPECT_EQ(run(code).toStdString(), "global\nby reference\n1 9 12 2\n100 0 40");
}

// a(i) = v reads the subscript before the value: a value that changes i (through a parameter
// by reference) stores at the old i. A copy of the array keeps its elements.
TEST(ArrayElements, AStoreReadsItsSubscriptFirstAndLeavesCopiesAlone) {
    QString code = R"vbs(
Function Bump(x) : x = x + 1 : Bump = x * 10 : End Function
Function Order()
    Dim a(3), b, i
    i = 0 : a(i) = Bump(i)
    a(i) = i + 100
    b = a : i = 2 : a(i) = "changed"
    Order = Join(a, ",") & " | " & Join(b, ",")
End Function
Out.Echo Order()
)vbs";
    EXPECT_EQ(run(code).toStdString(), "10,101,changed, | 10,101,,");
}

TEST(ArrayElements, ObjectsInElements) {
    // Let stores an object's default value, Set the object itself; Set of a plain value fails.
    QString code = QString::fromUtf8(kBox) + R"vbs(
Function Objects()
    Dim a(1), x, i
    Set x = New Box : x.V = "boxed"
    i = 0
    a(i) = x
    Set a(1) = x
    Objects = TypeName(a(i)) & " " & TypeName(a(1)) & " " & a(1)
    x.V = "changed"
    Objects = Objects & " " & a(i) & " " & a(1).V
    On Error Resume Next
    Set a(i) = 5
    Objects = Objects & " " & Err.Number & " " & a(i)
End Function
Out.Echo Objects()
)vbs";
    EXPECT_EQ(run(code).toStdString(), "String Box boxed boxed changed 424 boxed");
}

TEST(ArrayElements, StoringOverTheLastReferenceMayEraseTheArray) {
    // The replaced object ends after the new value is in place, and its Class_Terminate may
    // take the whole array away; a shared copy keeps its own elements.
    QString code = R"vbs(
Class Noisy
    Public Name
    Private Sub Class_Terminate
        Out.Echo "gone", Name, UBound(g)
        Erase g
    End Sub
End Class
Dim g(), h
ReDim g(2)
Set g(1) = New Noisy : g(1).Name = "first"
g(1) = 5
Out.Echo "erased", IsArray(g)
ReDim g(1)
Set g(0) = New Noisy : g(0).Name = "second"
h = g
g(0) = Empty
Out.Echo TypeName(h(0)), IsEmpty(g(0)), UBound(g)
)vbs";
    EXPECT_EQ(run(code).toStdString(), "gone first 2\nerased True\nNoisy True 1");
}

TEST(ArrayElements, LoopsOverLargeArrays) {
    // A sieve and a bubble sort, in a procedure and at the top level, checked against the
    // same work done here.
    constexpr int n = 20000;
    std::vector<bool> composite(n + 1);
    int primes = 0;
    for (int i = 2; i <= n; ++i) {
        if (composite[i]) continue;
        ++primes;
        for (int j = 2 * i; j <= n; j += i) composite[j] = true;
    }
    std::vector<int> values(300);
    int seed = 7;
    for (int& v : values) v = seed = (seed * 1103 + 12345) % 65536;
    std::sort(values.begin(), values.end());
    long long weighted = 0;
    for (int i = 0; i < 300; ++i) weighted += static_cast<long long>(i) * values[i];

    QString code = R"vbs(
Function Primes(n)
    Dim flags(), i, j
    ReDim flags(n)
    For i = 2 To n
        If Not flags(i) Then
            Primes = Primes + 1
            For j = 2 * i To n Step i : flags(j) = True : Next
        End If
    Next
End Function
Function Sorted(n)
    Dim a(), i, j, t, seed
    ReDim a(n - 1)
    seed = 7
    For i = 0 To n - 1 : seed = (seed * 1103 + 12345) Mod 65536 : a(i) = seed : Next
    For i = n - 1 To 1 Step -1
        For j = 0 To i - 1
            If a(j) > a(j + 1) Then t = a(j) : a(j) = a(j + 1) : a(j + 1) = t
        Next
    Next
    For i = 0 To n - 1 : Sorted = Sorted + CDbl(i) * a(i) : Next
End Function
Out.Echo Primes(20000), Sorted(300)
ReDim top(299)
For i = 0 To 299 : top(i) = 299 - i : Next
For i = 0 To 298
    For j = 0 To 298 - i
        If top(j) > top(j + 1) Then t = top(j) : top(j) = top(j + 1) : top(j + 1) = t
    Next
Next
For i = 0 To 299 : If top(i) <> i Then Out.Echo "misplaced", i
Next
Out.Echo top(0), top(299)
)vbs";
    EXPECT_EQ(run(code).toStdString(),
              std::to_string(primes) + " " + std::to_string(weighted) + "\n0 299");
}

}  // namespace
