// Scripting.FileSystemObject with real files: the path texts, tests for files and folders,
// the File and Folder objects and their collections, and copies, moves and deletes with
// wildcards, with the platform's error numbers.
#include <sys/stat.h>

#include <QDateTime>
#include <QRegularExpression>

#include "objects_test_support.h"

using namespace objects_test;

namespace {

// The fixture gives each test its own Scripting.FileSystemObject and scratch folder, so files left
// by one test cannot affect another. Tests prepare files through dir, act through run, and then
// compare the disk content or the object's answers with what is expected. The overload of run with
// a single text serves members that take one path; a braced list selects the one with several
// arguments. The expected error numbers recur throughout: 53 for a missing file, 58 for a target
// that exists, 70 for permission denied and 76 for a missing folder.
class FileSystemTest : public ::testing::Test {
protected:
    ObjectRef fso = create("Scripting.FileSystemObject");
    Scratch dir;

    Variant run(const char* member, std::vector<Variant> args) { return call(fso, member, args); }
    Variant run(const char* member, const QString& a) { return run(member, {Variant(a)}); }
    // Names are relative to the scratch folder, and dir.path completes them before the object sees
    // them.
    bool fileExists(const QString& name) { return run("FileExists", dir.path(name)).boolValue(); }
    bool folderExists(const QString& name) {
        return run("FolderExists", dir.path(name)).boolValue();
    }
};

TEST_F(FileSystemTest, PathTexts) {
    // These members work on the text of the path, so the files need not exist. The last dot of the
    // last component divides the name: archive.tar.gz gives archive.tar and gz, while
    // /data.d/README has no extension because its dot belongs to the folder. A closing separator
    // is ignored, so /data/dept/ names dept.
    struct Case {
        const char* member;
        QString path;
        QString expected;
    } cases[] = {
        {"GetFileName", "/data/dept/d1.xml", "d1.xml"},
        {"GetFileName", "/data/dept/", "dept"},
        {"GetFileName", "c:\\qorda\\demo.xml", "demo.xml"},
        {"GetFileName", "/", ""},
        {"GetFileName", "c:", ""},
        {"GetBaseName", "/data/archive.tar.gz", "archive.tar"},
        {"GetBaseName", "/data/README", "README"},
        {"GetBaseName", "/data/.profile", ""},
        {"GetExtensionName", "/data/archive.tar.gz", "gz"},
        {"GetExtensionName", "/data/README", ""},
        {"GetExtensionName", "/data.d/README", ""},
        {"GetParentFolderName", "/data/dept/d1.xml", "/data/dept"},
        {"GetParentFolderName", "/data/dept/", "/data"},
        {"GetParentFolderName", "/data", "/"},
        {"GetParentFolderName", "d1.xml", ""},
        {"GetParentFolderName", "c:\\qorda\\demo.xml", "c:\\qorda"},
        {"GetParentFolderName", "c:\\qorda", "c:\\"},
        {"GetDriveName", "c:\\qorda", "c:"},
        {"GetDriveName", "/data/x", "/"},
        {"GetDriveName", "data/x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(run(c.member, c.path)), c.expected)
            << c.member << "(" << c.path.toStdString() << ")";

    // BuildPath puts a single separator between the parts, however many of them bring one along.
    // It is a backslash when the folder is written with backslashes, and none is added when either
    // part is empty.
    struct Build {
        QString path, name, expected;
    } builds[] = {
        {"/data", "d1.xml", "/data/d1.xml"},
        {"/data/", "d1.xml", "/data/d1.xml"},
        {"/data/", "/d1.xml", "/data/d1.xml"},
        {"c:\\qorda", "demo.xml", "c:\\qorda\\demo.xml"},
        {"", "d1.xml", "d1.xml"},
        {"/data", "", "/data"},
    };
    for (const Build& b : builds)
        EXPECT_EQ(text(run("BuildPath", {Variant(b.path), Variant(b.name)})), b.expected)
            << b.path.toStdString() << " + " << b.name.toStdString();

    QString cwd = QDir::currentPath();
    // A relative path is resolved against the current folder: a and the .. after it cancel out and
    // the single dot drops away, leaving b/c.txt.
    EXPECT_EQ(text(run("GetAbsolutePathName", "a/../b/./c.txt")), cwd + "/b/c.txt");
    EXPECT_EQ(text(run("GetAbsolutePathName", "/x/y/../z/")), "/x/z");
    // The name varies from call to call, so its form is checked: rad, five hexadecimal digits and
    // .tmp. GetTempName goes through call because both forms of run require arguments.
    EXPECT_TRUE(QRegularExpression("^rad[0-9A-F]{5}\\.tmp$")
                    .match(text(call(fso, "GetTempName")))
                    .hasMatch());
}

TEST_F(FileSystemTest, FileAndFolderObjects) {
    ObjectRef folder = object(run("CreateFolder", dir.path("dept")));
    EXPECT_EQ(text(get(folder, "Path")), dir.path("dept"));
    // These five bytes are the basis for the Size checks on both the file and the folder. The
    // hidden file is empty and adds nothing to the total.
    dir.write("dept/d1.xml", "12345");
    dir.write("dept/.hidden", "");
    QDir(dir.path("dept")).mkdir("sub");

    // The detour through .. must not remain in the object, since its Path is compared with the
    // direct one below.
    ObjectRef file = object(run("GetFile", dir.path("dept/../dept/d1.xml")));
    EXPECT_EQ(file->typeName(), "File");
    EXPECT_EQ(text(get(file, "")), dir.path("dept/d1.xml"));  // Path is the default member
    EXPECT_EQ(text(get(file, "Name")), "d1.xml");
    EXPECT_EQ(get(file, "Size").longValue(), 5);
    EXPECT_EQ(text(get(file, "Type")), "XML File");
    EXPECT_EQ(text(get(object(get(file, "ParentFolder")), "Name")), "dept");
    Variant modified = get(file, "DateLastModified");
    EXPECT_EQ(modified.type(), automation::VarType::Date);
    // A Date counts days from 1899-12-30 with the time as a fraction. The expected value has whole
    // days only, so at noon the two differ by about 0.5, and the tolerance of one day allows for
    // that.
    EXPECT_NEAR(modified.dateValue(),
                QDateTime(QDate(1899, 12, 30), QTime(0, 0)).daysTo(QDateTime::currentDateTime()),
                1.0);

    // Attributes: read-only maps onto the write permission, and back.
    EXPECT_EQ(get(file, "Attributes").longValue(), 32);
    // 33 is 32, the archive bit, plus 1, the read-only bit.
    let(file, "Attributes", Variant(int32_t(33)));
    EXPECT_EQ(get(file, "Attributes").longValue() & 1, 1);
    // On POSIX, write permission on the folder is enough to remove a read-only file, so this
    // refusal has to come from the object itself.
    EXPECT_EQ(errorOf([&] { run("DeleteFile", dir.path("dept/d1.xml")); }).number(), 70);
    // The read-only bit is cleared again because the Delete near the end of the test is called
    // without Force and would otherwise fail with error 70.
    let(file, "Attributes", Variant(int32_t(32)));
    EXPECT_EQ(get(file, "Attributes").longValue() & 1, 0);

    // The collections list files and folders by name, hidden ones included.
    ObjectRef files = object(get(folder, "Files"));
    // The count is 2 because the subfolder sub belongs to SubFolders and is not listed among the
    // files.
    EXPECT_EQ(get(files, "Count").longValue(), 2);
    QStringList names;
    for (const Variant& f : forEach(files)) names << text(get(object(f), "Name"));
    EXPECT_EQ(names, (QStringList{".hidden", "d1.xml"}));
    EXPECT_EQ(text(get(object(get(files, "Item", {Variant("d1.xml")})), "Name")), "d1.xml");
    // Passing the name straight to Files indexes the collection in one step, as
    // folder.Files("d1.xml") does in a script. It gives the same result as fetching Item from the
    // collection.
    EXPECT_EQ(get(object(get(folder, "Files", {Variant("d1.xml")})), "Size").longValue(), 5);
    ObjectRef subs = object(get(folder, "SubFolders"));
    EXPECT_EQ(get(subs, "Count").longValue(), 1);
    // Adding to the collection creates a real folder on disk, and the next SubFolders request
    // counts it.
    call(subs, "Add", {Variant("new")});
    EXPECT_TRUE(folderExists("dept/new"));
    EXPECT_EQ(get(object(get(folder, "SubFolders")), "Count").longValue(), 2);
    // 16 is the directory bit. It is masked out so that other attribute bits do not matter.
    EXPECT_EQ(get(folder, "Attributes").longValue() & 16, 16);
    EXPECT_EQ(get(folder, "Size").longValue(), 5);
    EXPECT_FALSE(get(folder, "IsRootFolder").boolValue());

    // Renaming through Name; the object follows the file.
    let(file, "Name", Variant("d2.xml"));
    EXPECT_TRUE(fileExists("dept/d2.xml"));
    EXPECT_EQ(text(get(file, "Path")), dir.path("dept/d2.xml"));
    // The file is opened through the same object after the rename, so the stream must use the new
    // path. Mode 1 opens it for reading.
    ObjectRef stream = object(call(file, "OpenAsTextStream", {Variant(int32_t(1))}));
    EXPECT_EQ(text(call(stream, "ReadAll")), "12345");
    call(file, "Delete");
    EXPECT_FALSE(fileExists("dept/d2.xml"));
    // The object outlives the file it stood for. It looks at the disk when asked for Size, so the
    // deletion shows up as error 53.
    EXPECT_EQ(errorOf([&] { get(file, "Size"); }).number(), 53);
}

TEST_F(FileSystemTest, LookupAndCreationErrors) {
    dir.write("a.txt", "a");
    // One file and one folder are enough to test lookups of the wrong kind: GetFile on f reports a
    // missing file, and GetFolder on a.txt a missing path.
    QDir(dir.path()).mkdir("f");
    struct Case {
        const char* what;
        const char* member;
        QString path;
        int number;
    } cases[] = {
        {"GetFile of a missing file", "GetFile", dir.path("none.txt"), 53},
        {"GetFile of a folder", "GetFile", dir.path("f"), 53},
        {"GetFolder of a missing folder", "GetFolder", dir.path("none"), 76},
        {"GetFolder of a file", "GetFolder", dir.path("a.txt"), 76},
        {"CreateFolder that exists", "CreateFolder", dir.path("f"), 58},
        {"CreateFolder over a file", "CreateFolder", dir.path("a.txt"), 58},
        {"CreateFolder without its parent", "CreateFolder", dir.path("x/y"), 76},
        {"DeleteFile of nothing", "DeleteFile", dir.path("*.none"), 53},
        {"DeleteFolder of nothing", "DeleteFolder", dir.path("none"), 76},
    };
    for (const Case& c : cases) {
        automation::Error e = errorOf([&] { run(c.member, c.path); });
        EXPECT_EQ(e.number(), c.number) << c.what;
        // The message must name the path as it was passed in, including a wildcard pattern such as
        // *.none that matched nothing.
        EXPECT_TRUE(e.description().contains(c.path)) << c.what;
    }
    // FileExists and FolderExists also check the kind, so a folder is not an existing file, nor a
    // file an existing folder. Both entries are still there after the failed creations.
    EXPECT_TRUE(run("FileExists", dir.path("a.txt")).boolValue());
    EXPECT_FALSE(run("FileExists", dir.path("f")).boolValue());
    EXPECT_TRUE(run("FolderExists", dir.path("f")).boolValue());
    EXPECT_FALSE(run("FolderExists", dir.path("a.txt")).boolValue());
}

TEST_F(FileSystemTest, CopyFile) {
    dir.write("a.xml", "A");
    dir.write("b.xml", "B");
    dir.write("c.txt", "C");
    QDir(dir.path()).mkdir("out");

    run("CopyFile", {Variant(dir.path("a.xml")), Variant(dir.path("a2.xml"))});
    EXPECT_EQ(dir.read("a2.xml"), "A");
    // Overwriting is the default; without it an existing target is error 58 and stays.
    run("CopyFile", {Variant(dir.path("b.xml")), Variant(dir.path("a2.xml"))});
    EXPECT_EQ(dir.read("a2.xml"), "B");
    // False as the third argument forbids overwriting. The read below shows that the target still
    // holds B from the copy before.
    EXPECT_EQ(errorOf([&] {
                  run("CopyFile",
                      {Variant(dir.path("a.xml")), Variant(dir.path("a2.xml")), Variant(false)});
              }).number(),
              58);
    EXPECT_EQ(dir.read("a2.xml"), "B");

    // Wildcards, and a closing separator, copy into the folder.
    run("CopyFile", {Variant(dir.path("?.xml")), Variant(dir.path("out"))});
    // The question mark stands for exactly one character, so a.xml and b.xml match while a2.xml
    // does not.
    EXPECT_EQ(dir.entries("out"), (QStringList{"a.xml", "b.xml"}));
    // The closing separator marks the destination as a folder, and a backslash is accepted for
    // this on a platform whose own separator is a slash.
    run("CopyFile", {Variant(dir.path("c.txt")), Variant(dir.path("out") + "\\")});
    EXPECT_EQ(dir.read("out/c.txt"), "C");

    // The form of the destination decides the error. Without wildcards or a closing separator, out
    // is taken as the name of the new file and collides with the folder, error 70; none/ asks for
    // a folder that does not exist, error 76.
    struct Case {
        const char* what;
        QString source, destination;
        int number;
    } cases[] = {
        {"a missing source", dir.path("none.xml"), dir.path("x.xml"), 53},
        {"wildcards matching nothing", dir.path("*.none"), dir.path("out"), 53},
        {"a folder as the target name", dir.path("a.xml"), dir.path("out"), 70},
        {"into a missing folder", dir.path("a.xml"), dir.path("none/"), 76},
        {"a file onto itself", dir.path("a.xml"), dir.path("a.xml"), 70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] {
                      run("CopyFile", {Variant(c.source), Variant(c.destination)});
                  }).number(),
                  c.number)
            << c.what;
    // Had copying a file onto itself opened the target for writing first, the content would be
    // lost by now.
    EXPECT_EQ(dir.read("a.xml"), "A");
}

TEST_F(FileSystemTest, MoveAndDeleteFiles) {
    dir.write("a.xml", "A");
    dir.write("b.xml", "B");
    dir.write("keep.txt", "K");
    QDir(dir.path()).mkdir("out");
    run("MoveFile", {Variant(dir.path("a.xml")), Variant(dir.path("moved.xml"))});
    EXPECT_FALSE(fileExists("a.xml"));
    EXPECT_EQ(dir.read("moved.xml"), "A");
    // Unlike CopyFile, a move does not replace an existing target by default; it fails with error
    // 58 and keep.txt retains its content.
    EXPECT_EQ(errorOf([&] {
                  run("MoveFile", {Variant(dir.path("b.xml")), Variant(dir.path("keep.txt"))});
              }).number(),
              58);
    EXPECT_EQ(dir.read("keep.txt"), "K");
    run("MoveFile", {Variant(dir.path("*.xml")), Variant(dir.path("out"))});
    // The pattern *.xml picked up b.xml and the renamed moved.xml but left keep.txt behind.
    EXPECT_EQ(dir.entries("out"), (QStringList{"b.xml", "moved.xml"}));

    // Deleting with wildcards; a read-only file needs Force.
    ::chmod(QFile::encodeName(dir.path("out/b.xml")).constData(), 0444);
    // One read-only match is enough to make the wildcard delete report error 70. The forced call
    // that follows must clear the folder whether or not moved.xml went in this attempt.
    EXPECT_EQ(errorOf([&] { run("DeleteFile", dir.path("out/*.xml")); }).number(), 70);
    run("DeleteFile", {Variant(dir.path("out/*.xml")), Variant(true)});
    EXPECT_EQ(dir.entries("out"), QStringList{});
    EXPECT_EQ(dir.entries(), (QStringList{"keep.txt", "out"}));
}

TEST_F(FileSystemTest, CopyMoveAndDeleteFolders) {
    // This file stays outside the folder operations, so the last check can show that the wildcard
    // delete took nothing else.
    dir.write("keep.txt", "");
    run("CreateFolder", dir.path("src"));
    run("CreateFolder", dir.path("src/inner"));
    dir.write("src/a.txt", "A");
    dir.write("src/inner/b.txt", "B");

    // Without a closing separator the destination becomes the copy; with one the folder goes
    // inside it.
    run("CopyFolder", {Variant(dir.path("src")), Variant(dir.path("copy"))});
    EXPECT_EQ(dir.read("copy/inner/b.txt"), "B");
    // The folder copy already exists and now receives src as a subfolder, so it holds both its own
    // a.txt and src/a.txt. The move and the delete below rely on these two levels.
    run("CopyFolder", {Variant(dir.path("src")), Variant(dir.path("copy") + "/")});
    EXPECT_EQ(dir.read("copy/src/a.txt"), "A");
    EXPECT_EQ(errorOf([&] {
                  run("CopyFolder",
                      {Variant(dir.path("src")), Variant(dir.path("copy")), Variant(false)});
              }).number(),
              58);
    // The destination lies inside the source. Copying there would keep finding the files it had
    // just made, so it is refused with error 70.
    EXPECT_EQ(errorOf([&] {
                  run("CopyFolder", {Variant(dir.path("src")), Variant(dir.path("src/inner/x"))});
              }).number(),
              70);

    run("MoveFolder", {Variant(dir.path("copy")), Variant(dir.path("moved"))});
    EXPECT_FALSE(folderExists("copy"));
    EXPECT_EQ(dir.read("moved/src/inner/b.txt"), "B");
    // An existing destination is error 58, so the move neither merges the two folders nor replaces
    // the old one.
    EXPECT_EQ(errorOf([&] {
                  run("MoveFolder", {Variant(dir.path("src")), Variant(dir.path("moved"))});
              }).number(),
              58);

    ::chmod(QFile::encodeName(dir.path("moved/a.txt")).constData(), 0444);
    // A single read-only file inside the tree is enough to block the whole delete unless Force is
    // given.
    EXPECT_EQ(errorOf([&] { run("DeleteFolder", dir.path("moved")); }).number(), 70);
    // The pattern mov* matches the folder moved and leaves src alone, so wildcards apply to folder
    // names as well.
    run("DeleteFolder", {Variant(dir.path("mov*")), Variant(true)});
    EXPECT_EQ(dir.entries(), (QStringList{"keep.txt", "src"}));
}

TEST_F(FileSystemTest, BackslashPathsReachTheSameFiles) {
    dir.write("a.txt", "x");
    // To POSIX a backslash is an ordinary character in a file name, so the object has to translate
    // the separators before it reaches the disk.
    QString windowsStyle = dir.path().replace(u'/', u'\\') + "\\a.txt";
    EXPECT_TRUE(run("FileExists", windowsStyle).boolValue());
    // Without a mode argument the file is opened for reading, which the ReadAll below depends on.
    ObjectRef ts = object(run("OpenTextFile", windowsStyle));
    EXPECT_EQ(text(call(ts, "ReadAll")), "x");
}

TEST_F(FileSystemTest, DriveOfAPath) {
    ObjectRef drive = object(run("GetDrive", dir.path()));
    EXPECT_EQ(drive->typeName(), "Drive");
    EXPECT_TRUE(get(drive, "IsReady").boolValue());
    // The size of a disk can exceed a 32-bit integer, so it is read as a double.
    EXPECT_GT(get(drive, "TotalSize").doubleValue(), 0.0);
    EXPECT_TRUE(run("DriveExists", "/").boolValue());
    EXPECT_FALSE(run("DriveExists", "q:").boolValue());
    // The root / counts as a drive here and a letter such as q: does not, which gives error 68,
    // device unavailable, where a missing folder would be 76.
    EXPECT_EQ(errorOf([&] { run("GetDrive", "q:"); }).number(), 68);
    // The number 2 asks for the temporary folder. The expected path is cleaned because the
    // system's setting may end in a separator, while Path comes without one.
    ObjectRef temp = object(run("GetSpecialFolder", {Variant(int32_t(2))}));
    EXPECT_EQ(text(get(temp, "Path")), QDir::cleanPath(QDir::tempPath()));
}

}  // namespace
