// The runtime library as scripts written for the platform use it, run through yscript: the Err
// object, Null, Currency, the constants' subtypes, the code page's characters, the errors of
// misused built-ins, SetLocale, numbers as text, reading any bytes as text and the digit
// placeholders of Format. Each table becomes one script; every case prints one line, the
// result as "TypeName text" or the error as "error N".
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace {

struct Case {
    const char* setup;       // statements run first ("" for none), under On Error Resume Next
    const char* expression;  // the value shown; null: the error number the setup left
    const char* expected;
};

// The script of a table: Show writes a value as the library tests do.
QString scriptOf(const std::vector<Case>& cases) {
    QString s = QStringLiteral(
        "Function Show(v)\n"
        "  If IsNull(v) Then\n"
        "    Show = \"Null\"\n"
        "  ElseIf IsEmpty(v) Then\n"
        "    Show = \"Empty\"\n"
        "  Else\n"
        "    Show = TypeName(v) & \" \" & CStr(v)\n"
        "  End If\n"
        "End Function\n"
        "On Error Resume Next\n");
    for (const Case& c : cases) {
        s += QStringLiteral("Err.Clear\n%1\nn = Err.Number : Err.Clear : r = Empty\n")
                 .arg(QString::fromUtf8(c.setup));
        if (!c.expression) {
            s += QStringLiteral("WScript.Echo \"error \" & n\n");
            continue;
        }
        s += QStringLiteral(
                 "r = %1\n"
                 "If Err.Number <> 0 Then WScript.Echo \"error \" & Err.Number Else "
                 "WScript.Echo Show(r)\n")
                 .arg(QString::fromUtf8(c.expression));
    }
    return s;
}

class YScriptLibrary : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Runs the table's script (with `arguments`, and QORDA_LOCALE set to `locale` or unset)
    // and checks every case's line.
    void expectAll(const std::vector<Case>& cases, const QStringList& arguments = {},
                   const QString& locale = {}) {
        const QString path = write(QStringLiteral("cases.vbs"), scriptOf(cases).toUtf8());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QORDA_LOCALE"));
        if (!locale.isEmpty()) env.insert(QStringLiteral("QORDA_LOCALE"), locale);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(YFL_BIN_DIR "/yscript"), QStringList{path} + arguments);
        ASSERT_TRUE(p.waitForFinished(20000)) << "yscript did not finish";
        const QString err = QString::fromUtf8(p.readAllStandardError());
        ASSERT_EQ(p.exitCode(), 0) << err.toStdString();
        QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        ASSERT_EQ(lines.size(), qsizetype(cases.size())) << err.toStdString();
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(lines[qsizetype(i)].toStdString(), cases[i].expected)
                << cases[i].setup << " / " << (cases[i].expression ? cases[i].expression : "");
    }
};

// 4: Err.Raise keeps what it is given and, for what it is not, what the object holds; HRESULTs
// become the runtime's error numbers.
TEST_F(YScriptLibrary, ErrRaiseKeepsHelpAndTranslatesHresults) {
    const char* fields =
        "Err.Number & \"|\" & Err.Source & \"|\" & Err.Description & \"|\" & "
        "Err.HelpFile & \"|\" & Err.HelpContext";
    const std::string s1 = std::string("Err.Raise 1, 2, \"desc\", \"hf\", 7 : s = ") + fields;
    const std::string s2 =
        std::string("Err.Raise 1, 2, \"desc\", \"hf\", 7 : Err.Raise 5 : s = ") + fields;
    const std::string s3 = std::string("Err.Raise 5, , , \"other\" : s = ") + fields;
    const std::string s4 = std::string("x = 1 / 0 : s = ") + fields;
    expectAll({
        {s1.c_str(), "s", "String 1|2|desc|hf|7"},
        {s2.c_str(), "s", "String 5|2|desc|hf|7"},
        {s3.c_str(), "s",
         "String 5|VBScript runtime error|Invalid procedure call or argument|other|0"},
        {s4.c_str(), "s", "String 11|VBScript runtime error|Division by zero||0"},
        {"Err.Raise &h8007000E&", nullptr, "error 7"},
        {"Err.Raise &h10000&", nullptr, "error 5"},
        {"Err.Raise &h80070005&", nullptr, "error 70"},
        {"Err.Raise &h80070002&", nullptr, "error 53"},
        {"Err.Raise &h80070057&", nullptr, "error 5"},
        {"Err.Raise &h800A0009&", nullptr, "error 9"},
        {"Err.Raise &h80020005&", nullptr, "error 13"},
        {"Err.Raise &h8007000E& : s = Err.Description", "s", "String Out of memory"},
        {"Err.Raise vbObjectError + 1", nullptr, "error -2147221503"},
        {"Err.Raise 0", nullptr, "error 5"},
    });
}

// 5: Null through the date, text and format functions and the logical operators.
TEST_F(YScriptLibrary, NullInTheLibrary) {
    expectAll({
        {"", "DateAdd(\"q\", 1, Null)", "Null"},
        {"", "DateDiff(\"d\", Null, Now)", "Null"},
        {"", "DatePart(\"yyyy\", Null)", "Null"},
        {"", "DateValue(Null)", "Null"},
        {"", "DateAdd(\"x\", 1, Null)", "error 5"},
        {"", "Null Or CByte(200)", "Byte 200"},
        {"", "Null Or 0", "Null"},
        {"", "Null Or True", "Boolean True"},
        {"", "Null And CByte(200)", "Null"},
        {"", "Null And False", "Boolean False"},
        {"", "InStrRev(\"abcd\", Null)", "error 94"},
        {"", "Mid(\"test\", \"a\", Null)", "error 94"},
        {"", "Mid(Null, 1)", "Null"},
        {"", "MonthName(\"a\", Null)", "error 94"},
        {"", "WeekdayName(1, Null)", "error 94"},
        {"", "Join(Array(1, Null))", "error 13"},
        {"", "FormatNumber(Null)", "error 13"},
        {"", "FormatCurrency(Null)", "error 13"},
        {"", "FormatPercent(Null)", "error 13"},
        {"", "FormatDateTime(Null)", "error 13"},
    });
}

// 6: Currency is exact, and a Double beside it is compared as Currency.
TEST_F(YScriptLibrary, CurrencyIsExact) {
    expectAll({
        {"", "CStr(CCur(123456789012.3456))", "String 123456789012.3456"},
        {"", "CCur(0.00005)", "Currency 0.0001"},
        {"", "CCur(-0.00005)", "Currency -0.0001"},
        {"", "CCur(0.00015)", "Currency 0.0001"},  // the double lies just below 0.00015
        // 1/32 and 3/32 are exact binary values halfway between two ten-thousandths.
        {"", "CCur(1/32)", "Currency 0.0312"},
        {"", "CCur(3/32)", "Currency 0.0938"},
        {"", "CCur(-1/32)", "Currency -0.0312"},
        {"", "CCur(0.12345) = 0.12345", "Boolean True"},
        {"", "CCur(123456789012.3456) = CCur(123456789012.3457)", "Boolean False"},
        {"", "CCur(-0.00005) < 0", "Boolean True"},
        {"", "CCur(1) < 1E300", "Boolean True"},
        {"", "CCur(922337203685477)", "Currency 922337203685477"},
        {"", "CCur(1E15)", "error 6"},
    });
}

// 9: the constants' subtypes and the Boolean corners of the conversions.
TEST_F(YScriptLibrary, ConstantsAndBooleanConversions) {
    expectAll({
        {"", "TypeName(vbOK)", "String Integer"},
        {"", "TypeName(vbString)", "String Integer"},
        {"", "TypeName(vbTrue)", "String Integer"},
        {"", "TypeName(vbSystemModal)", "String Integer"},
        {"", "TypeName(vbWhite)", "String Long"},
        {"", "TypeName(vbObjectError)", "String Long"},
        {"", "vbMsgBoxHelpButton", "Long 16384"},
        {"", "vbMsgBoxSetForeground", "Long 65536"},
        {"", "vbMsgBoxRight", "Long 524288"},
        {"", "vbMsgBoxRtlReading", "Long 1048576"},
        {"", "Round(True)", "Boolean True"},
        {"", "CByte(True)", "Byte 255"},
        {"", "CByte(False)", "Byte 0"},
        {"", "CDate(\"1\")", "Date 1899/12/31"},
        {"", "CDate(\"abc\")", "error 13"},
        {"", "CBool(\"#TRUE#\")", "Boolean True"},
        {"", "CBool(\"#false#\")", "Boolean False"},
        {"", "Not \"#FALSE#\"", "Boolean True"},
        {"If \"#TRUE#\" Then s = \"taken\"", "s", "String taken"},
        {"", "CBool(\"#yes#\")", "error 13"},
    });
}

// 10: Chr covers every code of the double-byte code page, and Asc gives it back.
TEST_F(YScriptLibrary, ChrAndAscRoundTripTheCodePage) {
    expectAll({
        {"", "Asc(Chr(&h81))", "Integer 129"},
        {"", "Asc(Chr(&hFC))", "Integer 252"},
        {"", "Asc(Chr(255))", "Integer 255"},
        {"", "Asc(Chr(&hA0))", "Integer 160"},
        {"", "Asc(Chr(&h80))", "Integer 128"},
        {"", "Len(Chr(256))", "Long 2"},
        {"", "Len(Chr(-1))", "Long 2"},
        {"", "Asc(Chr(&h8e8e)) = &h8e8e", "Boolean True"},
        {"", "Chr(&h82) = Chr(&h82) And Chr(&h82) <> Chr(&h83)", "Boolean True"},
        {"", "Chr(65536)", "error 5"},
    });
}

// 12: built-ins used the way they are not meant to be.
TEST_F(YScriptLibrary, MisusedBuiltinsRaiseThePlatformsErrors) {
    expectAll({
        {"Call CInt(1)", nullptr, "error 458"},
        {"CStr 1", nullptr, "error 458"},
        {"Call CDate(1)", nullptr, "error 458"},
        {"x = CInt(1)", nullptr, "error 0"},
        {"x = Randomize(0)", nullptr, "error 13"},
        {"Randomize 0", nullptr, "error 0"},
        {"Dim fixedarr(3)\nReDim fixedarr(\"abc\")", nullptr, "error 10"},
        {"ReDim growing(1) : ReDim growing(\"abc\")", nullptr, "error 13"},
        {"", "Join(CreateObject(\"Scripting.Dictionary\"))", "error 438"},
        {"Dim twoD(1, 1)", "Join(twoD)", "error 13"},
    });
}

// 13: SetLocale switches the rest of the script; the order of the cases matters here.
TEST_F(YScriptLibrary, SetLocaleSwitchesTheRestOfTheScript) {
    expectAll({
        {"", "GetLocale()", "Long 1041"},
        {"", "CStr(DateSerial(2026, 1, 5))", "String 2026/01/05"},
        {"", "SetLocale(1033)", "Long 1041"},
        {"", "GetLocale()", "Long 1033"},
        {"", "CStr(DateSerial(2026, 1, 5))", "String 1/5/2026"},
        {"", "CDate(\"1/5/2026\") = DateSerial(2026, 1, 5)", "Boolean True"},
        {"", "FormatCurrency(1234.5)", "String $1,234.50"},
        {"", "MonthName(1)", "String January"},
        {"", "Format(DateSerial(2026, 1, 5), \"mmm d\")", "String Jan 5"},
        {"", "SetLocale(12345)", "error 5"},
        {"", "SetLocale(\"xx-yy\")", "error 5"},
        {"", "GetLocale()", "Long 1033"},
        {"", "SetLocale(\"ja-jp\")", "Long 1033"},
        {"", "CStr(DateSerial(2026, 1, 5))", "String 2026/01/05"},
    });
    expectAll(
        {
            {"", "GetLocale()", "Long 1033"},
            {"", "SetLocale(1041)", "Long 1033"},
            {"", "SetLocale(0)", "Long 1041"},
            {"", "GetLocale()", "Long 1033"},
        },
        {}, QStringLiteral("en-US"));
}

// 14: Doubles and Singles as text: 15 (or 7) digits, and the exponent form where the plain
// form would need more digit positions than that.
TEST_F(YScriptLibrary, NumbersAsText) {
    expectAll({
        {"", "CStr(1/36)", "String 2.77777777777778E-02"},
        {"", "CStr(1/30)", "String 3.33333333333333E-02"},
        {"", "CStr(0.0254)", "String 0.0254"},
        {"", "1.57828282828E-05", "Double 1.57828282828E-05"},
        {"", "CStr(1/3)", "String 0.333333333333333"},
        {"", "CStr(CSng(0.01) + 0.01)", "String 1.99999997764826E-02"},
        {"", "CStr(0.0001)", "String 0.0001"},
        {"", "CStr(0.00001)", "String 1E-05"},
        {"", "CStr(1E15)", "String 1E+15"},
        {"", "CStr(123456789012345)", "String 123456789012345"},
        {"", "CStr(CSng(1/36))", "String 2.777778E-02"},
        {"", "CStr(CSng(0.0254))", "String 0.0254"},
        {"", "CStr(-CDbl(0))", "String -0"},
        {"", "CSng(0.1) = 0.1", "Boolean True"},
        {"", "CSng(0.1) < 0.1000001", "Boolean True"},
    });
}

// 15: a TextStream reads any bytes in the code page; the host names itself.
TEST_F(YScriptLibrary, TextStreamsReadAnyBytes) {
    // A lead byte before a byte that is no trail, bytes that begin no character, and a lead
    // byte cut off by the end of the file.
    const QString odd =
        write(QStringLiteral("odd.bin"), QByteArray("A\x82 B\xFF\xA0\x80\r\nx\x81"));
    QByteArray every;
    for (int i = 0; i < 4096; ++i) every.append(char((i * 7 + i / 256) & 0xFF));
    const QString all = write(QStringLiteral("all.bin"), every);
    const char* open =
        "Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
        "Set ts = fso.OpenTextFile(WScript.Arguments(0), 1)\n"
        "t = ts.ReadAll : ts.Close";
    const char* lines =
        "Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
        "Set ts = fso.OpenTextFile(WScript.Arguments(0), 1)\n"
        "l1 = ts.ReadLine : l2 = ts.ReadLine : ts.Close";
    const char* every4096 =
        "Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
        "t = fso.OpenTextFile(WScript.Arguments(1), 1).ReadAll";
    expectAll(
        {
            {open, "Len(t)", "Long 11"},
            {open, "Asc(Mid(t, 2, 1)) & \" \" & Mid(t, 3, 2)", "String 130  B"},
            {open, "Asc(Mid(t, 5, 1)) & \" \" & Asc(Mid(t, 6, 1)) & \" \" & Asc(Mid(t, 7, 1))",
             "String 255 160 128"},
            {lines, "Len(l1) & \" \" & Len(l2) & \" \" & Asc(Right(l2, 1))", "String 7 2 129"},
            {every4096, "Len(t) > 2000", "Boolean True"},
            {"", "LCase(Mid(WScript.FullName, InStrRev(WScript.FullName, \"/\") + 1))",
             "String yscript"},
            {"", "WScript.FullName = WScript.Path & \"/\" & \"yscript\"", "Boolean True"},
        },
        {odd, all});
}

// 16: a "0" among the integer placeholders shows every position from it to the point.
TEST_F(YScriptLibrary, DigitPlaceholders) {
    expectAll({
        {"", "Format(1, \"000###\")", "String 000001"},
        {"", "Format(1, \"#00##00#0\")", "String 00000001"},
        {"", "Format(12, \"0###\")", "String 0012"},
        {"", "Format(1, \"###\")", "String 1"},
        {"", "Format(0, \"##0.0#\")", "String 0.0"},
        {"", "Format(1234567, \"#,#00\")", "String 1,234,567"},
        {"", "Format(5, \"#,000\")", "String 005"},
    });
}

}  // namespace
