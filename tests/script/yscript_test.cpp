// yscript, the command-line runner: output of WScript.Echo, arguments, exit codes, the
// error line on standard error, the time-out option and the encodings of script files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The -1 stands for a run that gave no exit code of its own. A program that ends normally reports
// 0 to 255 here, so a crash can't pass for an expected code.
struct Result {
    int code = -1;
    QString out, err;
};

// Each test gets a fixture of its own, and with it a fresh temporary directory that is deleted
// with its scripts when the test ends.
class YScript : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Writes the bytes unchanged, so a test decides the encoding itself. The file is closed when f
    // goes out of scope on return, so the text is on disk before a caller starts the program.
    // Writing a name again replaces the old content.
    QString write(const QString& name, const QByteArray& text) {
        QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    static Result run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(YFL_BIN_DIR "/yscript"), args);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and doesn't
        // compile in a function that returns one.
        EXPECT_TRUE(p.waitForFinished(20000)) << "yscript did not finish";
        Result r;
        // The exit code means something only after a normal exit, so a crash is mapped to -1.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

TEST_F(YScript, EchoJoinsArgumentsWithBlanks) {
    // An object among the arguments is shown through its default property, here "obj". Echo
    // without arguments still ends a line, which gives the empty line in the expected text.
    QString f = write("echo.vbs",
                      "Class Named : Public Default Property Get Name : Name = \"obj\" : End "
                      "Property : End Class\n"
                      "WScript.Echo \"a\", 1, 2.5, True, Null\n"
                      "WScript.Echo\n"
                      "WScript.Echo New Named, \"日本\"\n");
    Result r = run({f});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "a 1 2.5 True Null\n\nobj 日本\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(YScript, ArgumentsAndScriptName) {
    QString f = write("args.vbs",
                      "WScript.Echo WScript.Arguments.Count, WScript.ScriptName\n"
                      "For Each a In WScript.Arguments : WScript.Echo \"[\" & a & \"]\" : Next\n"
                      "WScript.Echo WScript.Arguments(1)\n");
    // What follows the script's path belongs to the script, even when it looks like an option of
    // the runner: this "--timeout" is counted as the third argument. TimeoutOption puts it before
    // the path, where the runner takes it.
    Result r = run({f, "one", "two words", "--timeout"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "3 args.vbs\n[one]\n[two words]\n[--timeout]\ntwo words\n");
}

TEST_F(YScript, QuitSetsTheExitCode) {
    // On Error Resume Next is in force when Quit runs, so this shows that Quit is not an error the
    // script can step over. If it were, "after" would be printed.
    QString f = write(
        "quit.vbs",
        "WScript.Echo \"before\"\nOn Error Resume Next\nWScript.Quit 3\nWScript.Echo \"after\"\n");
    Result r = run({f});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, "before\n");
    EXPECT_EQ(run({write("q0.vbs", "WScript.Quit")}).code, 0);
}

TEST_F(YScript, ErrorsGoToStandardErrorWithPosition) {
    QString f = write("fail.vbs", "WScript.Echo \"start\"\nSub S\n  x = 1 / 0\nEnd Sub\nS\n");
    Result r = run({f});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "start\n");
    EXPECT_EQ(r.err, f + "(3, 3) error 11: Division by zero\n");

    QString g = write("syntax.vbs", "x = 1\nIf x Then\n");
    r = run({g});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // The script has two lines, so (3, 1) is the end of the text, where the missing End is
    // noticed.
    EXPECT_EQ(r.err, g + "(3, 1) error 1014: Expected 'End'\n");
}

TEST_F(YScript, TimeoutOption) {
    // The loop has no exit, so nothing but the time-out ends this run before the wait in run()
    // gives up.
    QString f = write("spin.vbs", "WScript.Echo \"spin\"\nDo\nLoop\n");
    Result r = run({"--timeout", "200", f});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "spin\n");
    EXPECT_TRUE(r.err.contains("(3, 1) error -2146828218: Script execution timed out"))
        << r.err.toStdString();
    // A value that is not a number is a usage error, code 2, unlike the 1 of a script that was
    // started and stopped.
    EXPECT_EQ(run({"--timeout", "soon", f}).code, 2);
}

TEST_F(YScript, SourceEncodings) {
    Result r = run({QStringLiteral(YFL_FIXTURES "/script/cp932_source.vbs")});
    EXPECT_EQ(r.out, "cp932 2\n") << r.err.toStdString();
    r = run({QStringLiteral(YFL_FIXTURES "/script/utf16_source.vbs")});
    EXPECT_EQ(r.out, "utf16 2\n") << r.err.toStdString();
    // The bytes are a UTF-8 byte order mark. The \xBF escape ends there because W is no
    // hexadecimal digit; a script beginning with a letter from A to F would need the literal split
    // after the mark.
    r = run({write("bom.vbs", "\xEF\xBB\xBFWScript.Echo \"bom\"\n")});
    EXPECT_EQ(r.out, "bom\n") << r.err.toStdString();
}

TEST_F(YScript, UsageErrors) {
    EXPECT_EQ(run({}).code, 2);
    // A script file that isn't there counts as wrong usage, 2, not as a script error, 1.
    EXPECT_EQ(run({dir.filePath("missing.vbs")}).code, 2);
    Result help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: yscript"));
}

// WScript.Quit from procedures called by procedures ends the run with its code; the objects of
// every procedure it leaves are released on the way, innermost first.
TEST_F(YScript, QuitFromNestedProceduresReleasesTheirObjects) {
    // Each o holds the sole reference to its object, so leaving the procedure runs
    // Class_Terminate. The order of the two lines shows the order in which the procedures are
    // left.
    QString f = write("quit.vbs",
                      "Class C : Public name\n"
                      "Private Sub Class_Terminate : WScript.Echo \"gone\", name : End Sub\n"
                      "End Class\n"
                      "Sub Quits : Dim o : Set o = New C : o.name = \"inner\" : WScript.Quit 3 : "
                      "End Sub\n"
                      "Sub Outer : Dim o : Set o = New C : o.name = \"outer\" : Quits : "
                      "WScript.Echo \"not reached\" : End Sub\n"
                      "Outer\nWScript.Echo \"not reached\"\n");
    Result r = run({f});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_EQ(r.out, "gone inner\ngone outer\n");
}

TEST_F(YScript, ClassTerminateRunsAtTheEnd) {
    // The script never lets go of keep, so its object lives until the run ends. Echo must still
    // work at that point, after the last statement.
    QString f = write("term.vbs",
                      "Class C : Private Sub Class_Terminate : WScript.Echo \"terminated\" : End "
                      "Sub : End Class\n"
                      "Set keep = New C\nWScript.Echo \"end of script\"\n");
    EXPECT_EQ(run({f}).out, "end of script\nterminated\n");
}

// Recursion ends in error 28, not in a crash, whatever the program's stack limit. Recursion
// that goes through the program's own stack (here through Eval) is bounded by it, so a lower
// limit ends it sooner; a procedure calling itself runs in the interpreter's own frames and
// goes as deep under either limit.
TEST_F(YScript, RecursionEndsWithinTheStackLimit) {
    // depth is a script-level variable set on the way down, so it still holds the deepest level
    // after the error has unwound the calls. Down has no error handling of its own: the error
    // reaches the statement Down 1, and the script goes on with the Echo.
    QString direct = write("deep.vbs",
                           "Dim depth\n"
                           "Function Down(n)\ndepth = n\nDown = Down(n + 1)\nEnd Function\n"
                           "On Error Resume Next\nDown 1\nWScript.Echo Err.Number, depth\n");
    // Each level builds the text of the next call, such as Again(2) from n = 1, and Eval runs it,
    // so every step passes through Eval.
    QString nested =
        write("deep_eval.vbs",
              "Dim depth\n"
              "Function Down(n)\ndepth = n\nDown = Eval(\"Again(\" & (n + 1) & \")\")\n"
              "End Function\n"
              "Function Again(n) : Again = Down(n) : End Function\n"
              "On Error Resume Next\nDown 1\nWScript.Echo Err.Number, depth\n");
    auto depthAt = [](const QString& file, rlim_t limit) {
        QProcess p;
        // Runs in the child process between fork and exec. The limit therefore holds for yscript
        // and leaves the test program's own stack alone.
        p.setChildProcessModifier([limit] {
            rlimit l{limit, limit};
            setrlimit(RLIMIT_STACK, &l);
        });
        p.start(QStringLiteral(YFL_BIN_DIR "/yscript"), {file});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "crashed at a limit of " << limit;
        // The output is the error number, a blank and the depth, as in "28 12345" with a line end
        // that trimmed() removes. value() gives an empty string for a missing part, so short
        // output fails the checks without reading out of range.
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u' ');
        EXPECT_EQ(out.size(), 2) << p.readAllStandardError().toStdString();
        EXPECT_EQ(out.value(0), "28") << "at a limit of " << limit;
        return out.value(1).trimmed().toInt();
    };
    // Shifting by 20 turns mebibytes into bytes: 4 becomes 4194304 and 16 becomes 16777216.
    const rlim_t small = rlim_t(4) << 20, large = rlim_t(16) << 20;
    const int directSmall = depthAt(direct, small);
    EXPECT_GT(directSmall, 10000);
    EXPECT_EQ(depthAt(direct, large), directSmall);
    const int nestedSmall = depthAt(nested, small);
    EXPECT_GT(nestedSmall, 100);
    EXPECT_GT(depthAt(nested, large), nestedSmall);
}

// The database objects and the layout model come with libraries of their own (the SQLite and
// XML libraries), loaded when a script first creates one of their classes; so is RegExp's
// module, which keeps the program's own list of libraries short.
TEST_F(YScript, DatabaseLayoutAndPatternClassesLoadTheirLibrariesOnFirstUse) {
    // Loaded searches /proc/self/maps, the list of files mapped into the running process, so this
    // test needs Linux. Show is called before the first class is created and again after each
    // group, so that every library is seen to appear at its own step and not earlier.
    QString f = write("lazy.vbs",
                      "Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
                      "Function Loaded(lib)\n"
                      "  Loaded = InStr(fso.OpenTextFile(\"/proc/self/maps\").ReadAll, lib) > 0\n"
                      "End Function\n"
                      "Sub Show : WScript.Echo Loaded(\"libsqlite3\"), Loaded(\"libxml2\"), "
                      "Loaded(\"yfl-regexp\") : End Sub\n"
                      "Show\n"
                      "Set c = CreateObject(\"adodb.connection\")\n"
                      "c.Open \"Provider=SQLite;Data Source=\" & WScript.Arguments(0)\n"
                      "c.Execute \"create table t(a)\"\n"
                      "c.Execute \"insert into t values (42)\"\n"
                      "WScript.Echo c.Execute(\"select a from t\").Fields(0).Value\n"
                      "Show\n"
                      "Set p = CreateObject(\"YFLParser.yParser\")\n"
                      "p.LoadLayout WScript.Arguments(1)\n"
                      "WScript.Echo p.Controls.Count > 0\n"
                      "Show\n"
                      "Set r = New RegExp\n"
                      "r.Pattern = \"(\\d+)-(\\d+)\"\n"
                      "WScript.Echo r.Execute(\"tel 03-1234\")(0).SubMatches(1)\n"
                      "Set r2 = CreateObject(\"VBScript.RegExp\")\n"
                      "WScript.Echo r2.Test(\"\"), TypeName(r2)\n"
                      "Show\n"
                      "On Error Resume Next\n"
                      "Set x = CreateObject(\"ADODB.NoSuchClass\")\n"
                      "WScript.Echo Err.Number\n");
    // The script reads the two paths as Arguments(0), a database in the temporary directory, and
    // Arguments(1), the layout.
    Result r = run(
        {f, dir.filePath("lazy.db"), QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/demo.xml")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The flags turn True from left to right, one per step. SubMatches counts from 0, so
    // SubMatches(1) of "03-1234" is the second group, 1234. The final 429 is for an unknown class
    // name whose prefix belongs to a library already loaded.
    EXPECT_EQ(r.out,
              "False False False\n42\nTrue False False\nTrue\nTrue True False\n1234\n"
              "True IRegExp2\nTrue True True\n429\n");
}

TEST_F(YScript, AMissingLibraryIsNamedInTheError) {
    // A copy of the program without its libraries beside it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    const QString lone = dir.filePath("bin/yscript");
    // QFile::copy carries the permissions over, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(YFL_BIN_DIR "/yscript"), lone));
    const struct {
        const char* code;
        const char* library;
    } cases[] = {
        {"Set c = CreateObject(\"ADODB.Connection\")\n", "yfl-adodb"},
        {"Set r = New RegExp\n", "yfl-regexp"},
        {"Set r = CreateObject(\"VBScript.RegExp\")\n", "yfl-regexp"},
    };
    for (const auto& c : cases) {
        QString f = write("lone.vbs", c.code);
        // run() starts the program in its build directory, so the copy needs a process of its own.
        QProcess p;
        p.start(lone, {f});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 1) << c.code;
        // Column 1 is the start of the statement, not the place of CreateObject or New within it.
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
                  f + "(1, 1) error 429: ActiveX component can't create object: the library '" +
                      c.library + "' could not be loaded (not found beside the program)\n");
    }
}

}  // namespace

TEST_F(YScript, CreatesTheLayoutModelAndListsTheDemoControls) {
    // The script gets no arguments, so it has to find its layout by itself. The checks look at the
    // first line and two controls, which leaves room for others in the list.
    Result r = run({QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/list_controls.vbs")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Page 250 x 160 mm"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("textbox deptno_1 at 40,18"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("commandbutton btnSave"))) << r.out.toStdString();
}
