// Statements that update a local variable by its own value (i = i + 1, s = s + x), elements
// next to a local subscript (a(i + 1)), numbers joined to texts, and comparisons that decide a
// branch: every subtype, the promotions on overflow, and the errors that leave the variable as it
// was, in the forms a procedure's locals are compiled to.
#include <gtest/gtest.h>

#include "script_test_support.h"

using script_test::run;

namespace {

TEST(LocalUpdates, CountingKeepsTheOperatorsRules) {
    // Integer to Long to Double on overflow, texts read as numbers, Empty as 0, dates and
    // Currency keep their subtype, an object gives its default value; a failure leaves the
    // variable untouched.
    QString code = R"vbs(
Class Box
    Public V
    Public Default Property Get Value : Value = V : End Property
End Class
Class Bare
End Class
Function Counted(start, up)
    Dim x, y
    If IsObject(start) Then Set x = start Else x = start
    On Error Resume Next
    If up Then x = x + 1 Else x = x - 1
    If Err.Number <> 0 Then Counted = "error " & Err.Number & " " & TypeName(x) : Exit Function
    Counted = TypeName(x) & " " & x
End Function
Function Cases(up)
    Dim b, r
    Set b = New Box : b.V = 4
    r = Counted(CInt(32767), up) & "|" & Counted(CInt(-32768), up) & "|" & Counted(CLng(2147483647), up)
    r = r & "|" & Counted(CLng(-2147483647) - 1, up) & "|" & Counted(1.5, up) & "|" & Counted(Empty, up)
    r = r & "|" & Counted("5", up) & "|" & Counted(True, up) & "|" & Counted(CByte(255), up)
    r = r & "|" & Counted(CCur(2.5), up) & "|" & Counted(#2001-02-03#, up) & "|" & Counted(Null, up)
    r = r & "|" & Counted(b, up) & "|" & Counted(New Bare, up) & "|" & Counted("a", up) & "|" & Counted(Array(1), up)
    Cases = r
End Function
Out.Echo Cases(True)
Out.Echo Cases(False)
)vbs";
    EXPECT_EQ(run(code).toStdString(),
              "Long 32768|Integer -32767|Double 2147483648|Long -2147483647|Double 2.5|"
              "Integer 1|Double 6|Integer 0|Integer 256|Currency 3.5|Date 2001/02/04|Null |"
              "Integer 5|error 438 Bare|error 13 String|error 13 Variant()\n"
              "Integer 32766|Long -32769|Long 2147483646|Double -2147483649|Double 0.5|"
              "Integer -1|Double 4|Integer -2|Integer 254|Currency 1.5|Date 2001/02/02|Null |"
              "Integer 3|error 438 Bare|error 13 String|error 13 Variant()");
}

TEST(LocalUpdates, StepsBeyondAnIntegerAndSumsOfElements) {
    // A literal past the Integer range on a small counter, and s = s + a(i) with texts (joined),
    // numbers, a text that is no number (error 13, s unchanged) and Null.
    QString code = R"vbs(
Function Big()
    Dim x : x = CInt(100)
    x = x + 32767 : Big = TypeName(x) & " " & x
    x = CInt(-100) : x = x - 32767 : Big = Big & " " & TypeName(x) & " " & x
End Function
Out.Echo Big()
Function Sums()
    Dim a, s, i, r
    a = Array("1", 2, Null, "x", 2.5)
    s = "0" : s = s + a(0) : r = TypeName(s) & " " & s
    s = s + a(1) : r = r & "|" & TypeName(s) & " " & s
    On Error Resume Next
    s = s + a(3) : r = r & "|" & Err.Number & " " & s : Err.Clear
    s = s + a(4) : r = r & "|" & TypeName(s) & " " & s
    s = s + a(2) : r = r & "|" & TypeName(s)
    Sums = r
End Function
Out.Echo Sums()
)vbs";
    EXPECT_EQ(run(code).toStdString(),
              "Long 32867 Long -32867\nString 01|Double 3|13 3|Double 5.5|Null");
}

TEST(LocalUpdates, NumbersJoinedToALiteralLeaveTheLiteralAlone) {
    // The text of "k" & i is a new one each time round; the literal stays as written.
    QString code = R"vbs(
Function Keys()
    Dim i, s, k
    For i = 1 To 3
        k = "k" & i
        s = s & k & ("k" & -i) & ","
    Next
    Keys = s & "k"
End Function
Out.Echo Keys()
)vbs";
    EXPECT_EQ(run(code).toStdString(), "k1k-1,k2k-2,k3k-3,k");
}

TEST(LocalUpdates, SubscriptsNextToALocal) {
    // a(i + 1) and a(i - 1): texts, Empty and fractions as the local, an object's default
    // member as the target, and the errors past the bounds, past a Long (6), of a text that is
    // no number and of Null.
    QString code = R"vbs(
Class Doubler
    Public Default Function Item(n) : Item = n * 2 : End Function
End Class
Function Near()
    Dim a, i, r
    a = Array("a", "b", "c", "d")
    For i = 0 To 2 : r = r & a(i + 1) & a(i - -1) : Next
    For i = 3 To 1 Step -1 : r = r & a(i - 1) : Next
    i = "1" : r = r & a(i + 1)
    i = Empty : r = r & a(i + 2)
    i = 1.4 : r = r & a(i + 1)
    Dim o : Set o = New Doubler : i = 4 : r = r & o(i + 1) & o(i - 1) & " "
    i = CInt(32767) : On Error Resume Next
    r = r & a(i + 1) : r = r & " " & Err.Number : Err.Clear
    i = 2147483647 : r = r & a(i + 1) : r = r & " " & Err.Number : Err.Clear
    i = 3 : r = r & a(i + 1) : r = r & " " & Err.Number : Err.Clear
    i = "x" : r = r & a(i + 1) : r = r & " " & Err.Number : Err.Clear
    i = Null : r = r & a(i + 1) : r = r & " " & Err.Number : Err.Clear
    Near = r
End Function
Out.Echo Near()
)vbs";
    EXPECT_EQ(run(code).toStdString(), "bbccddcbaccc106  9 6 9 13 94");
}

TEST(LocalUpdates, ComparisonsDecideBranchesAndLoops) {
    // Numbers of every width, Null (neither branch of the comparison holds), texts, a loop's
    // condition before and after its body, and a comparison kept as a value.
    QString code = R"vbs(
Function Branches()
    Dim a, i, r, n, t
    a = Array(3, 2.5, Null, 3, 4, CInt(3), "b", "a", "b")
    For i = 0 To 7
        If a(i) > a(i + 1) Then r = r & "gt " Else r = r & "le "
        If i < 6 Then
            If a(i) = 3 Then r = r & "three "
            If a(i) <> 3 Then r = r & "other "
        End If
    Next
    n = 0
    Do While n < 5 : n = n + 2 : Loop
    r = r & n
    Do : n = n - 1 : Loop Until n <= 0
    r = r & " " & n
    t = 1 < 2 : r = r & " " & t & " " & (2 >= 3)
    Branches = r
End Function
Out.Echo Branches()
)vbs";
    EXPECT_EQ(run(code).toStdString(),
              "gt three le other le le three gt other le three gt le 6 0 True False");
}

}  // namespace
