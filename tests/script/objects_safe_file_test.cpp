// The safe-write helper that every file writer of the script objects goes through: a failure
// at any step leaves the old file as it was, leaves no temporary file behind, and reports the
// file and the reason with the platform's error number.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <ctime>
#include <functional>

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

// Runs `write` in a child process as the unprivileged user "nobody" and gives the error number
// it ended with (0 when none); -1 when this process cannot change its user (it is not root).
int asOtherUser(const std::function<void()>& write) {
    if (::geteuid() != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(255);
        int number = 0;
        try {
            write();
        } catch (const automation::Error& e) {
            number = e.number();
        }
        ::_exit(number & 0xFF);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whether a file may be replaced is this user's right to write it, not the owner's bits: a
// folder that everyone may write holds files of other users that only some may change.
TEST(SafeFile, AFileIsReplacedOnlyWhenThisUserMayWriteIt) {
    Scratch dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    QString others = dir.write("others.xml", "<DEPT>root's</DEPT>");
    ::chmod(QFile::encodeName(others).constData(), 0644);
    // Read-only for its owner, writable for the group of the other user.
    QString shared = dir.write("shared.xml", "<DEPT>old</DEPT>");
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, 65534), 0);
    ::chmod(QFile::encodeName(shared).constData(), 0464);

    int refused = asOtherUser([&] { writeFileSafely(others, "<DEPT>replaced</DEPT>"); });
    if (refused < 0) GTEST_SKIP() << "not root: no second user to write as";
    ASSERT_NE(refused, 255) << "could not become the user nobody";
    EXPECT_EQ(refused, 70);
    EXPECT_EQ(dir.read("others.xml"), "<DEPT>root's</DEPT>");

    EXPECT_EQ(asOtherUser([&] { writeFileSafely(shared, "<DEPT>new</DEPT>"); }), 0);
    EXPECT_EQ(dir.read("shared.xml"), "<DEPT>new</DEPT>");
    EXPECT_EQ(modeOf(shared), 0464u);
    EXPECT_EQ(dir.entries(), (QStringList{"others.xml", "shared.xml"}));
}

TEST(SafeFile, AReplacedFileKeepsEveryBitOfItsMode) {
    Scratch dir;
    QString path = dir.write("run.sh", "old");
    ::chmod(QFile::encodeName(path).constData(), 02775);
    // Given to another owner (where this process may), whom the replacement keeps too.
    bool givenAway = ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    ::chmod(QFile::encodeName(path).constData(), 02775);
    writeFileSafely(path, "new");
    EXPECT_EQ(dir.read("run.sh"), "new");
    EXPECT_EQ(modeOf(path), 02775u);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    if (givenAway) EXPECT_EQ(st.st_uid, 65534u);
}

// What a killed write leaves behind (a temporary file of the writer's pattern that nobody
// holds) goes at the next write to the folder; temporaries of a writer still at work, fresh
// ones and files of other names stay.
TEST(SafeFile, StaleTemporariesGoAtTheNextWrite) {
    Scratch dir;
    auto old = [&](const char* name) {
        QString path = dir.write(QString::fromLatin1(name), "partial");
        struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        return path;
    };
    old(".d1.xml.0a1b2c.tmp");
    old(".other.xml.ffffff.tmp");
    QString held = old(".d1.xml.123456.tmp");
    old(".notes.tmp");
    old("d1.xml.abcdef.tmp");
    dir.write(".d1.xml.fedcba.tmp", "just begun");
    int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    writeFileSafely(dir.path("d1.xml"), "new");
    EXPECT_EQ(dir.entries(), (QStringList{".d1.xml.123456.tmp", ".d1.xml.fedcba.tmp", ".notes.tmp",
                                          "d1.xml", "d1.xml.abcdef.tmp"}));
    ::close(fd);
    // At start a program asks for the same, without writing.
    script::removeStaleTemporaries(dir.path());
    EXPECT_EQ(dir.entries(),
              (QStringList{".d1.xml.fedcba.tmp", ".notes.tmp", "d1.xml", "d1.xml.abcdef.tmp"}));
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
