// The text functions as scripts call them: slices past the end, searches with empty texts and
// starts, Replace with a start and a count, Split with a count, Join/Filter, trimming, case,
// comparison modes, Escape/Unescape, the byte forms, and the errors of bad arguments.
#include "lib_test_support.h"

using namespace lib_test;

namespace {

using LibText = LibraryTest;

TEST_F(LibText, LengthsAndSlices) {
    // The B functions count bytes, two to a character: MidB("abcd", 3, 4) starts at b and takes
    // two characters, and LeftB("abc", 3) drops the half character at the end. Lengths and starts
    // past the end are cut short without an error, but a start of 0 or a negative length is error
    // 5. A Null text gives Null, while a Null length is error 94.
    const Case cases[] = {
        {"Len(\"abc\")", "Long 3"},
        {"Len(\"①～\")", "Long 2"},
        {"Len(123)", "Long 3"},
        {"Len(Empty)", "Long 0"},
        {"Len(Null)", "Null"},
        {"LenB(\"ab\")", "Long 4"},
        {"Left(\"abc\", 5)", "String abc"},
        {"Left(\"abc\", 0)", "String "},
        {"Left(\"abc\", -1)", "error 5"},
        {"Left(\"abc\", Null)", "error 94"},
        {"Left(Null, 1)", "Null"},
        {"Right(\"abc\", 2)", "String bc"},
        {"Right(\"abc\", 9)", "String abc"},
        {"Mid(\"abc\", 2)", "String bc"},
        {"Mid(\"abc\", 2, 10)", "String bc"},
        {"Mid(\"abc\", 4)", "String "},
        {"Mid(\"abc\", 5, 1)", "String "},
        {"Mid(\"abc\", 3, 0)", "String "},
        {"Mid(\"abc\", 0)", "error 5"},
        {"Mid(\"abc\", 1, -1)", "error 5"},
        {"Mid(Null, 1)", "Null"},
        {"LeftB(\"abc\", 4)", "String ab"},
        {"LeftB(\"abc\", 3)", "String a"},
        {"RightB(\"abc\", 2)", "String c"},
        {"MidB(\"abcd\", 3, 4)", "String bc"},
        {"MidB(\"abcd\", 3)", "String bcd"},
        {"LenB(Null)", "Null"},
    };
    expectAll(cases);
}

TEST_F(LibText, SearchesForward) {
    // An empty search text is found at the start position as long as that lies within the text: 3
    // in "abc" gives 3, but 4 gives 0, and an empty text gives 0 too. Positions count from the
    // beginning of the text and not from the start, so the search from 2 in "abcabc" answers 4.
    const Case cases[] = {
        {"InStr(\"abc\", \"c\")", "Long 3"},
        {"InStr(2, \"abcabc\", \"a\")", "Long 4"},
        {"InStr(\"abc\", \"\")", "Long 1"},
        {"InStr(3, \"abc\", \"\")", "Long 3"},
        {"InStr(4, \"abc\", \"\")", "Long 0"},
        {"InStr(\"\", \"\")", "Long 0"},
        {"InStr(\"\", \"a\")", "Long 0"},
        {"InStr(9, \"abc\", \"a\")", "Long 0"},
        {"InStr(1, \"ABC\", \"b\", vbTextCompare)", "Long 2"},
        {"InStr(1, \"ABC\", \"b\", vbBinaryCompare)", "Long 0"},
        {"InStr(\"abc\", Null)", "Null"},
        {"InStr(Null, \"abc\", \"a\")", "error 94"},
        {"InStr(0, \"abc\", \"a\")", "error 5"},
        {"InStr(1, \"abc\", \"a\", 2)", "error 5"},
        // With three arguments the first is the start, even when it is a text.
        {"InStr(\"abc\", \"b\", 1)", "error 13"},
    };
    expectAll(cases);
}

TEST_F(LibText, SearchesBackward) {
    // A match has to end at or before the start position. From 5 in "abcabc" the second "bc"
    // covers 5 and 6 and is passed over, so the answer is 2. A start past the end finds nothing,
    // -1 stands for the end, and 0 or -2 is error 5.
    const Case cases[] = {
        {"InStrRev(\"abcabc\", \"b\")", "Long 5"},
        {"InStrRev(\"abcabc\", \"b\", 4)", "Long 2"},
        {"InStrRev(\"abcabc\", \"bc\", 5)", "Long 2"},
        {"InStrRev(\"abc\", \"\")", "Long 3"},
        {"InStrRev(\"abc\", \"\", 2)", "Long 2"},
        {"InStrRev(\"abc\", \"c\", 5)", "Long 0"},
        {"InStrRev(\"\", \"a\")", "Long 0"},
        {"InStrRev(\"ABC\", \"b\", -1, vbTextCompare)", "Long 2"},
        {"InStrRev(\"abc\", \"a\", 0)", "error 5"},
        {"InStrRev(\"abc\", \"a\", -2)", "error 5"},
        {"InStrRev(Null, \"a\")", "error 94"},
    };
    expectAll(cases);
}

TEST_F(LibText, ReplaceStartsItsResultAtStart) {
    // The characters ahead of the start are missing from the result: from 3, "abcabc" is cut to
    // "cabc" and becomes "caXc". The cut is made even with a count of 0, giving "bc" from 2, and a
    // count of -1 replaces all matches. Inserted text is not searched again, so "aaa" with "aa"
    // for "a" ends at six characters.
    const Case cases[] = {
        {"Replace(\"abcabc\", \"b\", \"X\")", "String aXcaXc"},
        {"Replace(\"abcabc\", \"b\", \"X\", 3)", "String caXc"},
        {"Replace(\"abcabc\", \"b\", \"X\", 1, 1)", "String aXcabc"},
        {"Replace(\"abcabc\", \"B\", \"X\", 1, -1, vbTextCompare)", "String aXcaXc"},
        {"Replace(\"abcabc\", \"B\", \"X\")", "String abcabc"},
        {"Replace(\"aaa\", \"a\", \"aa\")", "String aaaaaa"},
        {"Replace(\"abc\", \"\", \"X\")", "String abc"},
        {"Replace(\"abc\", \"b\", \"\")", "String ac"},
        {"Replace(\"abc\", \"b\", \"X\", 2, 0)", "String bc"},
        {"Replace(\"abc\", \"b\", \"X\", 5)", "String "},
        {"Replace(\"\", \"b\", \"X\")", "String "},
        {"Replace(\"abc\", \"b\", \"X\", 0)", "error 5"},
        {"Replace(\"abc\", \"b\", \"X\", 1, -2)", "error 5"},
        {"Replace(Null, \"a\", \"b\")", "error 94"},
    };
    expectAll(cases);
}

TEST_F(LibText, SplitJoinFilter) {
    // Items are shown between bars, so {a,b} is one item and {a|b} two. The count limits the
    // pieces and the last one keeps the rest unsplit. An array with one empty text would show as
    // {} as well, so the UBound row is what proves that Split("") has no items. Empty joins as an
    // empty text, giving "a-1--True", while Null is error 13. Filter looks for the text anywhere
    // in an item and minds case unless told otherwise.
    const Case cases[] = {
        {"Split(\"a,b,,c\", \",\")", "{a|b||c}"},
        {"Split(\"a b c\")", "{a|b|c}"},
        {"Split(\"a,b,c,d\", \",\", 2)", "{a|b,c,d}"},
        {"Split(\"a,b\", \",\", 1)", "{a,b}"},
        {"Split(\"a,b\", \",\", 9)", "{a|b}"},
        {"Split(\"a,b\", \",\", 0)", "{}"},
        {"Split(\"\", \",\")", "{}"},
        {"UBound(Split(\"\"))", "Long -1"},
        {"Split(\"aXbxc\", \"x\", -1, vbTextCompare)", "{a|b|c}"},
        {"Split(\"abc\", \"\")", "{abc}"},
        {"Split(\"a::b\", \"::\")", "{a|b}"},
        {"Split(\"a,b\", \",\", -2)", "error 5"},
        {"Split(Null)", "error 94"},
        {"Join(Array(\"a\", 1, Empty, True), \"-\")", "String a-1--True"},
        {"Join(Array(\"a\", Null))", "error 13"},
        {"Join(Array())", "String "},
        {"Join(Split(\"a b c\"))", "String a b c"},
        {"Join(Array(\"a\", \"b\"), \"\")", "String ab"},
        {"Join(\"abc\")", "error 13"},
        {"Filter(Array(\"apple\", \"Banana\", \"cherry\"), \"an\")", "{Banana}"},
        {"Filter(Array(\"apple\", \"Banana\"), \"AN\", True, vbTextCompare)", "{Banana}"},
        {"Filter(Array(\"apple\", \"Banana\", \"cherry\"), \"an\", False)", "{apple|cherry}"},
        {"Filter(Array(\"a\"), \"z\")", "{}"},
        {"Filter(\"abc\", \"a\")", "error 13"},
    };
    expectAll(cases);
}

TEST_F(LibText, TrimCaseRepeatReverseCompare) {
    // The brackets make leftover blanks visible in a failure. String repeats only the first
    // character of a text and takes a number as a character code like Chr, so &H82A0 gives あ. In a
    // binary comparison "a" (97) comes after "B" (66) and StrComp gives 1; vbTextCompare ignores
    // case and gives -1. A text that begins another one sorts before it.
    const Case cases[] = {
        {"\"[\" & Trim(\"  a b  \") & \"]\"", "String [a b]"},
        {"\"[\" & LTrim(\"  a \") & \"]\"", "String [a ]"},
        {"\"[\" & RTrim(\"  a \") & \"]\"", "String [  a]"},
        {"Len(Trim(vbTab & \"a\"))", "Long 2"},  // only blanks are trimmed
        {"Trim(Null)", "Null"},
        {"UCase(\"abcａ\")", "String ABCＡ"},
        {"LCase(\"ÄB\")", "String äb"},
        {"UCase(\"ß\")", "String ß"},
        {"UCase(12)", "String 12"},
        {"LCase(Null)", "Null"},
        {"Len(Space(3))", "Long 3"},
        {"Space(-1)", "error 5"},
        {"String(3, \"ab\")", "String aaa"},
        {"String(2, 65)", "String AA"},
        {"String(2, &H82A0)", "String ああ"},
        {"String(0, \"x\")", "String "},
        {"String(2, \"\")", "error 5"},
        {"String(-1, \"x\")", "error 5"},
        {"String(Null, \"a\")", "Null"},
        {"StrReverse(\"abc\")", "String cba"},
        {"StrReverse(\"\")", "String "},
        {"StrReverse(Null)", "error 94"},
        {"StrComp(\"a\", \"B\")", "Integer 1"},
        {"StrComp(\"a\", \"B\", vbTextCompare)", "Integer -1"},
        {"StrComp(\"abc\", \"ABC\", 1)", "Integer 0"},
        {"StrComp(\"a\", \"ab\")", "Integer -1"},
        {"StrComp(Null, \"a\")", "Null"},
        {"StrComp(\"a\", \"b\", 2)", "error 5"},
    };
    expectAll(cases);
}

TEST_F(LibText, EscapeAndUnescape) {
    // Characters below 256 become % and two hex digits, so ä is %E4, and higher ones %u and four,
    // so あ is %u3042. Unescape leaves incomplete or invalid sequences as they stand. The last row
    // holds a bare % that has to survive the round trip.
    const Case cases[] = {
        {"Escape(\"a b+c/ä@*_-.\")", "String a%20b+c/%E4@*_-."},
        {"Escape(\"あ\")", "String %u3042"},
        {"Escape(Null)", "Null"},
        {"Unescape(\"%41%u3042\")", "String Aあ"},
        {"Unescape(\"%zz%u12%\")", "String %zz%u12%"},
        {"Unescape(Escape(\"①～ x%\"))", "String ①～ x%"},
    };
    expectAll(cases);
}

TEST_F(LibText, HugeTextsAreAnErrorNotACrash) {
    // The limits must be lowered before the rows run. 1 << 20 is 1048576, which the 2000000
    // characters of the first rows exceed.
    engine.setLimits(size_t(1) << 20, 1 << 20);
    // In the Replace row both inputs are small and only the result is huge, 2000 * 2000 = 4000000
    // characters. The last row shows that the engine still works after the errors.
    const Case cases[] = {
        {"Space(2000000)", "error 14"},
        {"String(2000000, \"x\")", "error 14"},
        {"Len(Replace(Space(2000), \" \", Space(2000)))", "error 14"},
        {"Len(Space(1000))", "Long 1000"},
    };
    expectAll(cases);
}

}  // namespace
