// Atomic replacement of files and the mapping of file-system failures to the platform's error
// numbers, with texts that name the file.
#include "safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace script {

using automation::Error;
namespace errc = automation::errc;

namespace {

std::optional<safe_file_testing::Step> g_failStep;
int g_failErr = 0;

// The injected failure for a step, 0 when none.
int injected(safe_file_testing::Step step) {
    return g_failStep && *g_failStep == step ? g_failErr : 0;
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString reasonOf(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Closes a descriptor and removes the temporary file when a write does not reach its rename.
struct TemporaryFile {
    int fd = -1;
    QByteArray name;
    bool keep = false;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!name.isEmpty() && !keep) ::unlink(name.constData());
    }
};

// Writes everything, resuming after interrupted or partial writes.
bool writeAll(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A rename that refuses to replace an existing target. File systems without RENAME_NOREPLACE
// get the same guarantee from link(), which never replaces.
int renameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
}

// The temporary files of a write: ".NAME.XXXXXX.tmp" beside the target, locked by the
// writer for as long as it runs.
const QRegularExpression& temporaryPattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{6}\\.tmp$"));
    return pattern;
}

// A temporary file younger than this is left alone even when unlocked: its writer may be
// between creating it and taking the lock.
constexpr time_t kStaleAfterSeconds = 60;

void syncFolder(const QByteArray& folder) {
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename is already done; a folder that cannot be synced only loses durability.
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

namespace safe_file_testing {
void failAt(Step step, int err) {
    g_failStep = step;
    g_failErr = err;
}
void clear() {
    g_failStep.reset();
    g_failErr = 0;
}
}  // namespace safe_file_testing

void removeStaleTemporaries(const QString& folder) {
    const QByteArray folderName = encoded(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(folderName.constData());
    if (!dir) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!temporaryPattern().match(name).hasMatch()) continue;
        // Opened without following a link, so only a file of the folder itself is looked at.
        int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A file that a writer holds is locked; one whose writer died is not, and the lock
        // taken here keeps a writer that just started from seeing it go.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime >= kStaleAfterSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

QString nativePath(QStringView scriptPath) {
    QString p = scriptPath.toString();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

int fileErrorNumber(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case EBUSY:
            return errc::PermissionDenied;
        case ENOENT:
        case ENOTDIR:
            return errc::PathNotFound;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return errc::DiskFull;
        case EEXIST:
        case ENOTEMPTY:
            return errc::FileAlreadyExists;
        case ENAMETOOLONG:
        case EINVAL:
            return errc::BadFileName;
        case EMFILE:
        case ENFILE:
            return 67;  // too many files
        case EXDEV:
            return 74;  // cannot rename across devices
        default:
            return errc::IoError;
    }
}

Error fileError(int number, const QString& path, const QString& action, const QString& reason) {
    QString text = Error::standardText(number);
    if (text.isEmpty()) text = QStringLiteral("File error");
    return Error(number, QStringLiteral("%1: '%2' (%3: %4)").arg(text, path, action, reason));
}

Error fileError(int err, const QString& path, const QString& action) {
    return fileError(fileErrorNumber(err), path, action, reasonOf(err));
}

void writeFileSafely(const QString& path, QByteArrayView bytes, WriteMode mode) {
    using safe_file_testing::Step;
    // 1. The file to replace: a link is followed, so that the link stays and its target
    //    receives the new content.
    QString target = path;
    QFileInfo info(target);
    if (info.isSymLink()) {
        QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) target = resolved;
    }
    const QByteArray targetName = encoded(target);

    // 2. What is there now decides the permissions of the new file, and whether writing is
    //    allowed at all.
    struct stat old {};
    bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw fileError(errc::PermissionDenied, path, QStringLiteral("writing the file"),
                        QStringLiteral("a folder of that name exists"));
    if (exists && mode == WriteMode::CreateNew)
        throw fileError(errc::FileAlreadyExists, path, QStringLiteral("creating the file"),
                        QStringLiteral("the file exists"));
    // The rename needs only the folder's permission; the file is replaced only when this user
    // may write it. A file that nobody may write is protected the way a read-only file is on
    // the desktop, even for a process whose privileges would let the write through.
    if (exists && ::access(targetName.constData(), W_OK) != 0) {
        int e = errno;
        if (e == EACCES)
            throw fileError(errc::PermissionDenied, path, QStringLiteral("writing the file"),
                            QStringLiteral("this user may not write it"));
        throw fileError(e, path, QStringLiteral("writing the file"));
    }
    if (exists && !(old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        throw fileError(errc::PermissionDenied, path, QStringLiteral("writing the file"),
                        QStringLiteral("the file is read-only"));

    // 3. A temporary file in the same folder, so that the rename stays on one file system.
    QFileInfo targetInfo(target);
    QString folder = targetInfo.absolutePath();
    // What killed writes left behind goes now, before this write adds its own.
    removeStaleTemporaries(folder);
    TemporaryFile tmp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name =
            QStringLiteral("%1/.%2.%3.tmp")
                .arg(folder, targetInfo.fileName())
                .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        tmp.name = encoded(name);
        if (int e = injected(Step::CreateTemporary)) {
            tmp.name.clear();
            throw fileError(e, path, QStringLiteral("creating a temporary file beside it"));
        }
        tmp.fd = ::open(tmp.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (tmp.fd >= 0) {
            // Held until the descriptor closes: a file that is locked is not stale.
            ::flock(tmp.fd, LOCK_EX | LOCK_NB);
            break;
        }
        int e = errno;
        tmp.name.clear();
        if (e != EEXIST)
            throw fileError(e, path, QStringLiteral("creating a temporary file beside it"));
    }
    if (tmp.fd < 0)
        throw fileError(EEXIST, path, QStringLiteral("creating a temporary file beside it"));
    if (exists) {
        // The new content takes the place of the old file, with its owner where allowed and
        // its mode. The owner comes first: a change of owner clears the set-user and set-group
        // bits, which the mode then sets again.
        if (::fchown(tmp.fd, old.st_uid, old.st_gid) != 0) {
            // Only a privileged process may give a file away; the file then belongs to the
            // writer, as any file it creates does.
        }
        ::fchmod(tmp.fd, old.st_mode & 07777);
    }

    // 4. The content, then the flush to disk: only a complete file may replace the target.
    if (int e = injected(Step::Write)) throw fileError(e, path, QStringLiteral("writing"));
    if (!writeAll(tmp.fd, bytes)) throw fileError(errno, path, QStringLiteral("writing"));
    if (int e = injected(Step::Sync)) throw fileError(e, path, QStringLiteral("flushing to disk"));
    if (::fsync(tmp.fd) != 0) throw fileError(errno, path, QStringLiteral("flushing to disk"));
    int fd = tmp.fd;
    tmp.fd = -1;
    if (::close(fd) != 0) throw fileError(errno, path, QStringLiteral("flushing to disk"));

    // 5. The rename: the one step that makes the new content visible.
    if (int e = injected(Step::Rename))
        throw fileError(e, path, QStringLiteral("replacing the file"));
    int rc = mode == WriteMode::CreateNew
                 ? renameNoReplace(tmp.name.constData(), targetName.constData())
                 : ::rename(tmp.name.constData(), targetName.constData());
    if (rc != 0) {
        int e = errno;
        if (e == EEXIST)
            throw fileError(errc::FileAlreadyExists, path, QStringLiteral("creating the file"),
                            QStringLiteral("the file exists"));
        throw fileError(e, path, QStringLiteral("replacing the file"));
    }
    tmp.keep = true;
    syncFolder(encoded(folder));
}

QByteArray readWholeFile(const QString& path) {
    const QByteArray name = encoded(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT && QFileInfo(QFileInfo(path).absolutePath()).isDir())
            throw fileError(errc::FileNotFound, path, QStringLiteral("opening the file"),
                            reasonOf(e));
        throw fileError(e, path, QStringLiteral("opening the file"));
    }
    QByteArray out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            throw fileError(e, path, QStringLiteral("reading the file"));
        }
        if (n == 0) break;
        out.append(buf, n);
    }
    ::close(fd);
    return out;
}

}  // namespace script
