// The safe-write helper that every file writer of the script objects goes through: a failure
// at any step leaves the old file as it was, leaves no temporary file behind, and reports the
// file and the reason with the platform's error number.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "objects/files/safe_file.h"
#include "objects_test_support.h"

using namespace objects_test;
using script::writeFileSafely;
using script::WriteMode;
namespace faults = script::safe_file_testing;

namespace {

struct ClearFaults {
    ~ClearFaults() { faults::clear(); }
};

TEST(SafeFile, ReplacesTheWholeFileAndKeepsItsPermissions) {
    Scratch dir;
    QString path = dir.write("d1.xml", "old content that is longer than the new");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    writeFileSafely(path, "new");
    EXPECT_EQ(dir.read("d1.xml"), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), QStringList{"d1.xml"});
}

TEST(SafeFile, EveryFailingStepLeavesTheOldFileAndNamesIt) {
    ClearFaults guard;
    struct Case {
        faults::Step step;
        int err;
        int number;
        const char* action;
    } cases[] = {
        {faults::Step::CreateTemporary, ENOSPC, 61, "temporary"},
        {faults::Step::Write, ENOSPC, 61, "writing"},
        {faults::Step::Sync, EIO, 57, "flushing"},
        {faults::Step::Rename, EACCES, 70, "replacing"},
    };
    for (const Case& c : cases) {
        Scratch dir;
        QString path = dir.write("d1.xml", "<DEPT>old</DEPT>");
        faults::failAt(c.step, c.err);
        automation::Error e = errorOf([&] { writeFileSafely(path, "<DEPT>new</DEPT>"); });
        faults::clear();
        EXPECT_EQ(e.number(), c.number) << c.action;
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QLatin1String(c.action)))
            << e.description().toStdString();
        EXPECT_EQ(dir.read("d1.xml"), "<DEPT>old</DEPT>") << c.action;
        EXPECT_EQ(dir.entries(), QStringList{"d1.xml"}) << "a temporary file was left behind";
    }
}

// Makes a folder refuse new entries for the length of a test: permissions for an ordinary
// user, the immutable flag where the process is privileged enough to ignore permissions.
class LockedFolder {
public:
    explicit LockedFolder(const QString& path) : path_(QFile::encodeName(path)) {
        ::chmod(path_.constData(), 0555);
        if (refuses()) return;
        int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
    }
    ~LockedFolder() {
        if (immutable_) {
            int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(path_.constData(), 0755);
    }
    bool refuses() const {
        QByteArray probe = path_ + "/.probe";
        int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    QByteArray path_;
    bool immutable_ = false;
};

TEST(SafeFile, AFolderThatRefusesWritesKeepsTheOldFile) {
    Scratch dir;
    QString path = dir.write("d1.xml", "<DEPT>old</DEPT>");
    LockedFolder lock(dir.path());
    if (!lock.refuses()) GTEST_SKIP() << "this process can write into any folder";
    automation::Error e = errorOf([&] { writeFileSafely(path, "<DEPT>new</DEPT>"); });
    EXPECT_EQ(e.number(), 70);
    EXPECT_TRUE(e.description().startsWith("Permission denied: '" + path + "'"))
        << e.description().toStdString();
    EXPECT_EQ(dir.read("d1.xml"), "<DEPT>old</DEPT>");
}

TEST(SafeFile, RefusalsBeforeAnythingIsWritten) {
    Scratch dir;
    dir.write("exists.txt", "keep");
    QString readOnly = dir.write("readonly.txt", "locked");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    QDir(dir.path()).mkdir("folder");
    struct Case {
        QString path;
        WriteMode mode;
        int number;
    } cases[] = {
        {dir.path("no/such/folder/a.txt"), WriteMode::Overwrite, 76},
        {dir.path("folder"), WriteMode::Overwrite, 70},
        {readOnly, WriteMode::Overwrite, 70},
        {dir.path("exists.txt"), WriteMode::CreateNew, 58},
    };
    for (const Case& c : cases) {
        automation::Error e = errorOf([&] { writeFileSafely(c.path, "x", c.mode); });
        EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
        EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
    }
    EXPECT_EQ(dir.read("readonly.txt"), "locked");
    EXPECT_EQ(dir.entries(), (QStringList{"exists.txt", "folder", "readonly.txt"}));
}

TEST(SafeFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    Scratch dir;
    QString target = dir.write("real.txt", "old");
    ASSERT_EQ(::symlink("real.txt", QFile::encodeName(dir.path("link.txt")).constData()), 0);
    writeFileSafely(dir.path("link.txt"), "new");
    EXPECT_TRUE(QFileInfo(dir.path("link.txt")).isSymLink());
    EXPECT_EQ(dir.read("real.txt"), "new");
}

TEST(SafeFile, ReadingTellsAMissingFileFromAMissingFolder) {
    Scratch dir;
    EXPECT_EQ(errorOf([&] { script::readWholeFile(dir.path("none.txt")); }).number(), 53);
    EXPECT_EQ(errorOf([&] { script::readWholeFile(dir.path("none/none.txt")); }).number(), 76);
    EXPECT_EQ(errorOf([&] { script::readWholeFile(dir.path()); }).number(), 70);
    dir.write("a.bin", QByteArray("\0\1\2", 3));
    EXPECT_EQ(script::readWholeFile(dir.path("a.bin")), QByteArray("\0\1\2", 3));
}

}  // namespace
