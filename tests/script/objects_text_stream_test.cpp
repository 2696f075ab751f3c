// TextStream through the FileSystemObject, as scripts open it: the bytes written in each
// format, reading by lines and characters with Line and Column, the modes, and the file only
// changing when the stream is closed.
#include "automation/text_codec.h"
#include "objects_test_support.h"
#include "objects/files/safe_file.h"

using namespace objects_test;

namespace {

// The tests pass these as plain numbers, as scripts do. OpeningErrors uses 3 as a mode outside the
// set and expects error 5.
const int ForReading = 1, ForWriting = 2, ForAppending = 8;
// Here 0 reads and writes code page 932 and -1 UTF-16 with a byte order mark. OpeningErrors
// expects error 5 for 7.
const int TristateTrue = -1, TristateFalse = 0, TristateUseDefault = -2;

// GoogleTest builds a new fixture for each test, so files left in one test's scratch folder are
// not seen by the next.
class TextStreamTest : public ::testing::Test {
protected:
    ObjectRef fso = create("Scripting.FileSystemObject");
    Scratch dir;

    // The defaults match the plainest script call: no creation of a missing file, and format 0. A
    // refused open throws out of call(), before object() checks the result, so errorOf can catch
    // its number.
    ObjectRef open(const QString& name, int mode, bool create = false, int format = 0) {
        return object(call(fso, "OpenTextFile",
                           {Variant(dir.path(name)), Variant(int32_t(mode)), Variant(create),
                            Variant(int32_t(format))}));
    }
};

TEST_F(TextStreamTest, AsciiFilesAreCp932WithCrLfLines) {
    ObjectRef ts = object(call(fso, "CreateTextFile", {Variant(dir.path("d.txt"))}));
    call(ts, "WriteLine", {Variant(u"部署①")});
    call(ts, "Write", {Variant(u"～")});
    // Without an argument WriteLine adds just the line end, here closing the line that Write began
    // with ～.
    call(ts, "WriteLine");
    call(ts, "WriteBlankLines", {Variant(int32_t(2))});
    call(ts, "Write", {Variant(int32_t(42))});
    call(ts, "Close");
    // The expected bytes come from the project's own encoder, so the two checks on literal bytes
    // below pin the mapping independently. 部署 takes bytes 0 to 3, ① 4 and 5, CR LF 6 and 7, and ～
    // 8 and 9.
    QByteArray expected = automation::cp932::encode(u"部署①\r\n～\r\n\r\n\r\n42");
    EXPECT_EQ(dir.read("d.txt"), expected);
    EXPECT_EQ(dir.read("d.txt").mid(4, 2), QByteArray("\x87\x40"));  // ① in the NEC row
    EXPECT_EQ(dir.read("d.txt").mid(8, 2), QByteArray("\x81\x60"));  // ～ as code page 932
}

TEST_F(TextStreamTest, UnicodeFilesAreUtf16LittleEndianWithAMark) {
    ObjectRef ts = object(
        call(fso, "CreateTextFile", {Variant(dir.path("u.txt")), Variant(true), Variant(true)}));
    call(ts, "WriteLine", {Variant(u"A①")});
    call(ts, "Close");
    // The literal is split after \xFE because the A that follows is a hex digit and would be read
    // as part of the escape. The length 10 is given because the text holds zero bytes: 2 for the
    // mark and 2 for each of A, ①, CR and LF.
    EXPECT_EQ(dir.read("u.txt"), QByteArray("\xFF\xFE"
                                            "A\0\x60\x24\r\0\n\0",
                                            10));

    // Reading back gives the text without the mark.
    ObjectRef in = open("u.txt", ForReading, false, TristateTrue);
    EXPECT_EQ(text(call(in, "ReadAll")), u"A①\r\n");
}

TEST_F(TextStreamTest, ReadsLinesEndedByCrLfOrLfWithLineAndColumn) {
    dir.write("lines.txt", automation::cp932::encode(u"ab\r\n社員\nc\rd\n\nlast"));
    ObjectRef ts = open("lines.txt", ForReading);
    // Line and column are the position after the call, both counted from 1. Columns count
    // characters, not bytes: after 社員, four bytes in the file, the column is 3.
    struct Step {
        const char* call;
        int count;
        QString result;
        int line, column;
        bool atEndOfLine;
    } steps[] = {
        {"Read", 1, "a", 1, 2, false},
        {"ReadLine", 0, "b", 2, 1, false},
        {"Read", 2, QString::fromUtf16(u"社員"), 2, 3, true},
        {"SkipLine", 0, {}, 3, 1, false},
        {"ReadLine", 0, "c\rd", 4, 1, true},  // a CR alone does not end a line
        {"ReadLine", 0, "", 5, 1, false},
        {"Skip", 2, {}, 5, 3, false},
        {"ReadAll", 0, "st", 5, 5, true},
    };
    for (const Step& s : steps) {
        std::vector<Variant> args;
        if (s.count) args.emplace_back(int32_t(s.count));
        Variant r = call(ts, s.call, args);
        // A null result ({}) marks a call whose return value is not checked. The "" of the empty
        // line is empty but not null, so it is still compared.
        if (!s.result.isNull()) {
            EXPECT_EQ(text(r), s.result) << s.call;
        }
        EXPECT_EQ(get(ts, "Line").longValue(), s.line) << s.call;
        EXPECT_EQ(get(ts, "Column").longValue(), s.column) << s.call;
        EXPECT_EQ(get(ts, "AtEndOfLine").boolValue(), s.atEndOfLine) << s.call;
    }
    EXPECT_TRUE(get(ts, "AtEndOfStream").boolValue());
    // At the end of the stream a further read raises error 62 instead of returning an empty text.
    for (const char* m : {"ReadLine", "ReadAll", "SkipLine"})
        EXPECT_EQ(errorOf([&] { call(ts, m); }).number(), 62) << m;
    EXPECT_EQ(errorOf([&] { call(ts, "Read", {Variant(int32_t(1))}); }).number(), 62);
}

TEST_F(TextStreamTest, AnEmptyFileIsAtItsEndAtOnce) {
    dir.write("empty.txt", "");
    ObjectRef ts = open("empty.txt", ForReading);
    EXPECT_TRUE(get(ts, "AtEndOfStream").boolValue());
    EXPECT_EQ(errorOf([&] { call(ts, "ReadAll"); }).number(), 62);
}

TEST_F(TextStreamTest, TheFileChangesOnlyWhenTheStreamCloses) {
    dir.write("doc.xml", "old");
    ObjectRef ts = open("doc.xml", ForWriting);
    call(ts, "Write", {Variant("new")});
    EXPECT_EQ(dir.read("doc.xml"), "old");
    call(ts, "Close");
    EXPECT_EQ(dir.read("doc.xml"), "new");
    call(ts, "Close");  // a second Close does nothing
    EXPECT_EQ(errorOf([&] { call(ts, "Write", {Variant("x")}); }).number(), 52);

    // A stream released without Close still saves its text.
    {
        // The inner block drops the test's only reference to the stream, so the text must be in
        // the file by the time it is read below.
        ObjectRef forgotten = open("doc.xml", ForAppending);
        call(forgotten, "WriteLine", {Variant("+")});
    }
    EXPECT_EQ(dir.read("doc.xml"), "new+\r\n");
}

TEST_F(TextStreamTest, ACharacterOutsideCp932FailsAtItsWriteAndAddsNothing) {
    ObjectRef ts = object(call(fso, "CreateTextFile", {Variant(dir.path("a.txt"))}));
    call(ts, "Write", {Variant("ok ")});
    // The error comes from Write itself, not from Close. The whole argument is dropped, so "caf"
    // is missing from the file too, although code page 932 could hold it.
    automation::Error e = errorOf([&] { call(ts, "Write", {Variant(u"caf\u00e9")}); });
    EXPECT_EQ(e.number(), 5);
    EXPECT_TRUE(e.description().contains("U+00E9")) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(dir.path("a.txt"))) << e.description().toStdString();
    call(ts, "Close");
    EXPECT_EQ(dir.read("a.txt"), "ok ");
}

// CreateTextFile makes the file at once; when its text cannot be written on Close, the empty
// file goes again. A file that was there before stays as it was.
TEST_F(TextStreamTest, ANewFileThatCannotBeWrittenIsRemoved) {
    // The injected fault outlives the stream it was meant for, so the guard clears it even if an
    // exception leaves the test early.
    struct ClearFaults {
        ~ClearFaults() { script::safe_file_testing::clear(); }
    } guard;
    dir.write("there.txt", "before");
    for (const char* name : {"new.txt", "there.txt"}) {
        ObjectRef ts = object(call(fso, "CreateTextFile", {Variant(dir.path(name))}));
        call(ts, "Write", {Variant("text")});
        // Set only after the file was created and the text accepted, so the failure falls on
        // Close.
        script::safe_file_testing::failAt(script::safe_file_testing::Step::Write, ENOSPC);
        EXPECT_EQ(errorOf([&] { call(ts, "Close"); }).number(), 61) << name;
        script::safe_file_testing::clear();
    }
    // entries() lists hidden files as well, so a leftover temporary file would also fail this
    // check.
    EXPECT_EQ(dir.entries(), QStringList{"there.txt"});
    EXPECT_EQ(dir.read("there.txt"), "before");
}

TEST_F(TextStreamTest, ModesAndFormats) {
    dir.write("a.txt", "one\r\n");
    // Appending keeps what is there; a Unicode append to an empty file starts with the mark.
    ObjectRef ap = open("a.txt", ForAppending);
    call(ap, "WriteLine", {Variant("two")});
    call(ap, "Close");
    EXPECT_EQ(dir.read("a.txt"), "one\r\ntwo\r\n");
    ObjectRef u = open("new.txt", ForAppending, true, TristateTrue);
    call(u, "Write", {Variant("x")});
    call(u, "Close");
    // Four bytes: the mark FF FE, then x as 78 00. The explicit length keeps the final zero byte.
    EXPECT_EQ(dir.read("new.txt"), QByteArray("\xFF\xFEx\0", 4));

    // A new file exists as soon as it is opened for writing.
    ObjectRef w = open("fresh.txt", ForWriting, true, TristateUseDefault);
    EXPECT_TRUE(call(fso, "FileExists", {Variant(dir.path("fresh.txt"))}).boolValue());
    call(w, "Close");
    EXPECT_EQ(dir.read("fresh.txt"), "");

    // Reading and writing members refuse the other mode.
    ObjectRef r = open("a.txt", ForReading, false, TristateFalse);
    EXPECT_EQ(errorOf([&] { call(r, "WriteLine", {Variant("x")}); }).number(), 54);
    ObjectRef w2 = open("a.txt", ForWriting);
    // ReadLine and ReadAll are methods and AtEndOfStream is a property; invoking all three as a
    // Get lets one loop cover them.
    for (const char* m : {"ReadLine", "ReadAll", "AtEndOfStream"})
        EXPECT_EQ(errorOf([&] { get(w2, m); }).number(), 54) << m;
    call(w2, "Close");
}

TEST_F(TextStreamTest, OpeningErrors) {
    dir.write("there.txt", "x");
    // Needed by the "a folder" case, which must meet an existing folder to get 70 rather than 53.
    QDir(dir.path()).mkdir("folder");
    struct Case {
        const char* what;
        std::function<void()> run;
        int number;
    } cases[] = {
        {"reading a missing file", [&] { open("none.txt", ForReading); }, 53},
        {"writing a missing file without create", [&] { open("none.txt", ForWriting); }, 53},
        {"a missing folder", [&] { open("no/none.txt", ForWriting, true); }, 76},
        {"a folder", [&] { open("folder", ForReading); }, 70},
        {"an unknown mode", [&] { open("there.txt", 3); }, 5},
        {"an unknown format", [&] { open("there.txt", ForReading, false, 7); }, 5},
        {"CreateTextFile without overwrite",
         [&] {
             call(fso, "CreateTextFile", {Variant(dir.path("there.txt")), Variant(false)});
         },
         58},
    };
    // Each open runs inside errorOf, which returns number 0 if nothing is raised, so an open that
    // wrongly succeeds shows up as a mismatch.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.run).number(), c.number) << c.what;
    // Refused opens must leave no trace: the existing file keeps its content and the missing one
    // is not created.
    EXPECT_EQ(dir.read("there.txt"), "x");
    EXPECT_FALSE(QFile::exists(dir.path("none.txt")));
}

}  // namespace
