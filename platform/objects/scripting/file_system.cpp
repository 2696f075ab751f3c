// Scripting.FileSystemObject: path texts, tests, copies, moves and deletes with wildcards,
// text files, and the File, Folder, Files, Folders, Drive and Drives objects.
#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <cerrno>

#include "automation/conversions.h"
#include "automation/datetime.h"
#include "automation/error.h"
#include "objects/files/safe_file.h"
#include "script/member_args.h"
#include "text_stream.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// File attributes as scripts see them.
enum Attribute {
    // The values are bits that attributesOf ors together: a read-only folder whose name starts
    // with a dot reads 1 + 2 + 16 = 19.
    kReadOnly = 1,
    kHidden = 2,
    kDirectory = 16,
    kArchive = 32,
    kAlias = 1024,
};

// Both kinds count, because the path-text functions work on the script's own text, which has not
// gone through nativePath.
bool isSep(QChar c) {
    return c == u'/' || c == u'\\';
}

// An empty path does not end with a separator, so back() is not called on an empty text.
bool endsWithSep(const QString& p) {
    return !p.isEmpty() && isSep(p.back());
}

// "c:" and "c:\..." as the desktop wrote drive paths.
bool hasDriveLetter(const QString& p) {
    // isLetter alone would let letters such as "é" through; the limit of 128 leaves A to Z and a
    // to z. The size test comes first because the two index accesses depend on it.
    return p.size() >= 2 && p[1] == u':' && p[0].isLetter() && p[0].unicode() < 128;
}

// At least one character stays, so the root survives: "/a//" gives "/a" and "///" gives "/". A
// drive root loses its separator: "c:\" gives "c:".
QString stripTrailingSeps(const QString& p) {
    qsizetype n = p.size();
    while (n > 1 && isSep(p[n - 1])) --n;
    return p.left(n);
}

// Only these two characters make a pattern. A name such as "a[1].txt" has neither, so it names one
// file and is looked up as it stands.
bool hasWildcards(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// An empty folder would give "/name", a path at the root. That is why expand puts "." in place of
// an empty parent before it calls this.
QString joinPath(const QString& folder, const QString& name) {
    return endsWithSep(folder) ? folder + name : folder + u'/' + name;
}

// QFileInfo looks through links, so a link to a file counts as a file, and a link whose target is
// gone counts as neither file nor folder.
bool isFile(const QString& p) {
    return QFileInfo(p).isFile();
}
bool isDir(const QString& p) {
    return QFileInfo(p).isDir();
}
// lstat looks at the entry itself, so a link whose target is gone still counts. Creating, renaming
// and moving need this answer, because such a link occupies the name although isFile and isDir are
// both false for it.
bool existsAtAll(const QString& p) {
    struct stat st {};
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0;
}

// Goes by the owner's write bit alone: mode 0444 is read-only, 0644 is not. Links are followed,
// and a path that cannot be examined counts as writable, which leaves the error to the operation
// that follows.
bool isReadOnly(const QString& p) {
    struct stat st {};
    if (::stat(QFile::encodeName(p).constData(), &st) != 0) return false;
    return !(st.st_mode & S_IWUSR);
}

// Callers rely on this not returning: after the call they go straight on with the path as one that
// exists.
[[noreturn]] void fileNotFound(const QString& p) {
    throw fileError(errc::FileNotFound, p, QStringLiteral("looking up the file"),
                    QStringLiteral("the file does not exist"));
}
[[noreturn]] void pathNotFound(const QString& p) {
    throw fileError(errc::PathNotFound, p, QStringLiteral("looking up the folder"),
                    QStringLiteral("the folder does not exist"));
}
[[noreturn]] void alreadyExists(const QString& p) {
    throw fileError(errc::FileAlreadyExists, p, QStringLiteral("creating it"),
                    QStringLiteral("a file or folder of that name exists"));
}
// The general form for refusals decided here rather than by the system, so the caller says what
// was being done and why it was refused.
[[noreturn]] void denied(const QString& p, const QString& action, const QString& reason) {
    throw fileError(errc::PermissionDenied, p, action, reason);
}

// The paths a source names: one path, or the entries of its folder that match the wildcards
// of its last part. Folders of the source must exist (76).
QStringList expand(const QString& pathPattern, bool folders) {
    // A path without wildcards is tested whole; one with them is split, so that "/tmp/a*.txt"
    // lists "/tmp" with the filter "a*.txt". Wildcards in the parent part are not expanded.
    QString name = FileSystemObject::fileName(pathPattern);
    // Finding nothing is not an error at this point. The empty list lets the caller raise the
    // error that fits, with the path as the script wrote it.
    if (!hasWildcards(name)) {
        bool ok = folders ? isDir(pathPattern) : isFile(pathPattern);
        return ok ? QStringList{pathPattern} : QStringList{};
    }
    QString parent = FileSystemObject::parentFolderName(pathPattern);
    // A pattern without a folder, such as "*.txt", is looked up in the current folder, and its
    // matches come back as "./a.txt".
    QDir dir(parent.isEmpty() ? QStringLiteral(".") : parent);
    if (!dir.exists()) pathNotFound(dir.path());
    // Hidden brings in names that start with a dot, and System brings in links whose target is
    // gone, which QDir otherwise leaves out. With CaseSensitive, "a*" matches "a1.txt" but not
    // "A1.txt".
    QDir::Filters filter = (folders ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files) |
                           QDir::Hidden | QDir::System | QDir::CaseSensitive;
    QStringList out;
    // Sorting by name gives a fixed order, which decides what has already been done when a later
    // item fails.
    for (const QString& n : dir.entryList({name}, filter, QDir::Name))
        out << joinPath(parent.isEmpty() ? QStringLiteral(".") : parent, n);
    return out;
}

// Best effort: a copy keeps the time its source was last written, as the desktop's copies do.
void copyModificationTime(const QString& from, const QString& to) {
    struct stat st {};
    // Nothing is reported on failure, here or below: the content is already copied by then, and a
    // lost time does not undo the copy.
    if (::stat(QFile::encodeName(from).constData(), &st) != 0) return;
    // utimensat expects the access time first and the modification time second, so the source's
    // access time is carried over as well.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0);
}

// The tests run before anything is written, so a refused copy leaves the target as it was. A
// folder at the target is refused even when overwrite is set.
void copyOneFile(const QString& source, const QString& target, bool overwrite) {
    QFileInfo t(target);
    if (t.exists()) {
        if (t.isDir())
            denied(target, QStringLiteral("copying a file"),
                   QStringLiteral("a folder of that name exists"));
        // Canonical paths have links and ".." resolved, so a file reached by two different paths
        // is still recognised as one. This comes before the overwrite test, so copying a file onto
        // itself is a refusal whatever overwrite says.
        if (QFileInfo(source).canonicalFilePath() == t.canonicalFilePath())
            denied(target, QStringLiteral("copying a file"),
                   QStringLiteral("a file cannot be copied onto itself"));
        if (!overwrite) alreadyExists(target);
    }
    // The source's whole content is read before the write starts, so it is held in memory at once;
    // a large file costs that much.
    writeFileSafely(target, readWholeFile(source), WriteMode::Overwrite);
    // This has to follow the write, which would otherwise set the time to now.
    copyModificationTime(source, target);
}

// Copies a folder level by level, calling itself for each subfolder. A target folder that exists
// is merged into: its other content stays, and overwrite decides only about files present on both
// sides. An error stops the copy and leaves what was copied so far.
void copyTree(const QString& source, const QString& target, bool overwrite) {
    QString src = QFileInfo(source).canonicalFilePath();
    QString dst = QFileInfo(target).absoluteFilePath();
    // The added "/" keeps neighbours apart: with the source "/a/b", the target "/a/b/c" is refused
    // but "/a/bc" is allowed. Without the test, a copy into its own subfolder would keep finding
    // what it had just made.
    if (dst == src || dst.startsWith(src + u'/'))
        denied(target, QStringLiteral("copying a folder"),
               QStringLiteral("a folder cannot be copied into itself"));
    // A file in the place of the folder is an error even with overwrite set, since overwrite
    // replaces files by files only.
    if (isFile(target)) alreadyExists(target);
    if (!isDir(target)) {
        // Only the last level is created. For the target "/a/b/c", "/a/b" must already be there.
        if (!isDir(QFileInfo(dst).absolutePath())) pathNotFound(QFileInfo(dst).absolutePath());
        // The mode 0777 is what is asked for; the process's umask takes bits away from it, so 022
        // gives 0755.
        if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0)
            throw fileError(errno, target, QStringLiteral("creating the folder"));
    }
    // The listing is taken before anything is written into the target.
    QDir dir(source);
    // Neither Files nor Dirs is included, so that the same set serves both listings below.
    const QDir::Filters all = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Files go first, then the subfolders. A link to a folder is listed with the folders, so its
    // content is copied and the target gets a real folder instead of a link.
    for (const QString& n : dir.entryList(QDir::Files | all, QDir::Name))
        copyOneFile(joinPath(source, n), joinPath(target, n), overwrite);
    for (const QString& n : dir.entryList(QDir::Dirs | all, QDir::Name))
        copyTree(joinPath(source, n), joinPath(target, n), overwrite);
}

// Removes one entry that is not a folder. Given a link, it removes the link and leaves what the
// link points to.
void deleteOneFile(const QString& path, bool force) {
    // The system would not object: unlink depends on the rights to the containing folder, not on
    // the file's own mode. So the read-only rule is kept only by this test.
    if (!force && isReadOnly(path))
        denied(path, QStringLiteral("deleting the file"), QStringLiteral("the file is read-only"));
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throw fileError(errno, path, QStringLiteral("deleting the file"));
}

// Works from the inside out, because rmdir accepts only an empty folder. Nothing is restored on an
// error: entries deleted before the failing one stay deleted. The read-only test applies to files;
// a folder's own mode is not looked at.
void removeTree(const QString& path, bool force) {
    QDir dir(path);
    const QDir::Filters all = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // The list is complete before the first deletion, so deleting does not disturb it. Hidden and
    // System are needed here because a single entry left out would make the rmdir at the end fail.
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | all, QDir::Name)) {
        QString p = e.filePath();
        // isDir looks through links, so without the second test the content of a folder that is
        // merely linked from here would be deleted too.
        if (e.isDir() && !e.isSymLink()) {
            // force goes down unchanged, so one read-only file deep in the tree stops the whole
            // deletion when it is not set.
            removeTree(p, force);
            continue;
        }
        // A link goes by itself; what it points to is not part of the folder.
        deleteOneFile(p, force || e.isSymLink());
    }
    // Reached only when each entry above is gone. An entry created in the meantime makes this fail
    // with the system's error.
    if (::rmdir(QFile::encodeName(path).constData()) != 0)
        throw fileError(errno, path, QStringLiteral("deleting the folder"));
}

// Turns a file time into a script date in local time. Fractions of a second are dropped, and a
// time the file system does not have becomes Null.
Variant dateOf(const QDateTime& t) {
    if (!t.isValid()) return Variant::null();
    QDateTime l = t.toLocalTime();
    QDate d = l.date();
    QTime tm = l.time();
    auto serial = automation::dateTimeFromParts(d.year(), d.month(), d.day(), tm.hour(),
                                                tm.minute(), tm.second());
    // No serial comes back when the parts cannot be put into a date; that too reads as Null
    // instead of raising an error.
    return serial ? Variant::date(*serial) : Variant::null();
}

// Sizes up to 2147483647 are given as a 32-bit integer. Anything larger would overflow it and goes
// out as a Double, so 3221225472 bytes still read correctly.
Variant sizeValue(qint64 n) {
    if (n <= std::numeric_limits<int32_t>::max()) return Variant(int32_t(n));
    return Variant(double(n));
}

// Adds up the files of the folder and all its subfolders. Each call walks the tree again, and a
// subfolder that cannot be listed adds nothing.
qint64 treeSize(const QString& path) {
    qint64 total = 0;
    QDir dir(path);
    const QDir::Filters all = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | all)) {
        // A linked folder is not entered. Its files lie elsewhere, and a link back to a parent
        // folder would make the walk go round in circles.
        if (e.isDir() && !e.isSymLink())
            total += treeSize(e.filePath());
        else
            total += e.size();
    }
    return total;
}

// Builds the bits from what the file system offers. A read-only file named ".x" gives 1 + 2 + 32 =
// 35, and a link to a writable folder gives 1024 + 16 = 1040.
int attributesOf(const QString& path) {
    QFileInfo info(path);
    int a = 0;
    if (isReadOnly(path)) a |= kReadOnly;
    // Hidden is purely a matter of the name here, so it changes by renaming and not through
    // setAttributes.
    if (info.fileName().startsWith(u'.')) a |= kHidden;
    if (info.isSymLink()) a |= kAlias;
    // Anything that is not a folder counts as an archive file, so the result is never 0.
    a |= info.isDir() ? kDirectory : kArchive;
    return a;
}

// Only the read-only attribute maps onto this file system; the others are taken as given.
void setAttributes(const QString& path, int attributes) {
    // The present mode is read first so that only write bits change. Both stat and chmod follow
    // links, so it is the linked file that changes.
    struct stat st {};
    QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        throw fileError(errno, path, QStringLiteral("changing the attributes"));
    // The mask drops the file-type bits, which chmod does not take, and keeps the permissions with
    // the setuid, setgid and sticky bits.
    mode_t mode = st.st_mode & 07777;
    // Setting and clearing are not symmetrical: setting takes the write bit from everyone,
    // clearing gives it back to the owner only. Mode 0664 becomes 0444 and then 0644.
    if (attributes & kReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(name.constData(), mode) != 0)
        throw fileError(errno, path, QStringLiteral("changing the attributes"));
}

// Renames inside the same folder (the Name let of File and Folder).
QString renameInPlace(const QString& path, const QString& newName) {
    // A separator in the name would turn the rename into a move to another folder, so both kinds
    // are refused, as is an empty name.
    if (newName.isEmpty() || newName.contains(u'/') || newName.contains(u'\\'))
        throw Error(errc::InvalidProcedureCall);
    QString target = joinPath(QFileInfo(path).absolutePath(), newName);
    // Giving an item the name it already has is no error. Without this line the next test would
    // find the item itself and raise one.
    if (target == path) return path;
    // rename replaces an existing file without asking, so the name has to be tested first.
    if (existsAtAll(target)) alreadyExists(target);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        throw fileError(errno, path, QStringLiteral("renaming"));
    // The caller must store the new path in its object, which otherwise goes on pointing to the
    // old name.
    return target;
}

// Made from the name alone, without looking at the content: "a.txt" gives "TXT File", while "a"
// and "a." both give "File".
QString typeText(const QString& path, bool folder) {
    if (folder) return QStringLiteral("File folder");
    QString ext = FileSystemObject::extensionName(path);
    return ext.isEmpty() ? QStringLiteral("File") : ext.toUpper() + QStringLiteral(" File");
}

// The object keeps the absolute path, so a later change of the current folder does not affect it.
// The error names the path as it was passed in.
ObjectRef folderObject(const QString& path) {
    QString abs = FileSystemObject::absolutePathName(path);
    if (!isDir(abs)) pathNotFound(path);
    return std::make_shared<Folder>(abs);
}

// The counterpart for files. A folder of that name does not count and gives error 53.
ObjectRef fileObject(const QString& path) {
    QString abs = FileSystemObject::absolutePathName(path);
    if (!isFile(abs)) fileNotFound(path);
    return std::make_shared<File>(abs);
}

// Accepts any existing path, not only a root: QStorageInfo finds the volume that holds it, and the
// Drive gets that volume's root. An empty path means the volume of the current folder.
ObjectRef driveObject(const QString& pathPattern) {
    QString p = nativePath(pathPattern);
    QStorageInfo si(p.isEmpty() ? QDir::currentPath() : p);
    // A drive letter still present after nativePath stands for no volume here, and a path that
    // does not exist gives no valid one; both count as an unavailable device.
    if (hasDriveLetter(p) || !si.isValid())
        throw Error(68, QStringLiteral("Device unavailable: '%1'").arg(pathPattern));
    return std::make_shared<Drive>(si.rootPath());
}

// mustNotExist is given only by the CreateTextFile members, which pass the opposite of their
// overwrite argument.
ObjectRef openStream(const QString& path, IoMode mode, bool create, TextFormat format,
                     bool mustNotExist = false) {
    return TextStream::open(path, mode, create, format, mustNotExist);
}

// Other numbers are refused here, before any stream is opened, so a wrong mode cannot touch the
// file.
IoMode ioModeOf(int32_t v) {
    switch (v) {
        case 1:
            return IoMode::Reading;
        case 2:
            return IoMode::Writing;
        case 8:
            return IoMode::Appending;
        default:
            throw Error(errc::InvalidProcedureCall);
    }
}

// A file, to be looked at again each time: 53 once it is gone.
const QString& existingFile(const File& f) {
    if (!isFile(f.path())) fileNotFound(f.path());
    return f.path();
}
// The same for a folder, with 76 once it is gone or something else has taken its place.
const QString& existingFolder(const Folder& f) {
    if (!isDir(f.path())) pathNotFound(f.path());
    return f.path();
}

}  // namespace

// ---- Path texts -------------------------------------------------------------------------

QString FileSystemObject::buildPath(const QString& path, const QString& name) {
    // With one part empty, the other is returned unchanged and no separator is added.
    if (path.isEmpty()) return name;
    if (name.isEmpty()) return path;
    // Both sides bring a separator, so one is dropped: "a/" and "/b" give "a/b". Just one goes, so
    // "a/" and "//b" give "a//b".
    if (endsWithSep(path) && isSep(name.front())) return path + name.mid(1);
    // A bare drive gets no separator, because "c:" and "c:\" mean different things: "c:" and "x"
    // give "c:x", relative to that drive's current folder.
    if (endsWithSep(path) || isSep(name.front()) || (hasDriveLetter(path) && path.size() == 2))
        return path + name;
    // A path written with "\" goes on with "\", so that a script's paths stay of one kind.
    QChar sep = path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/';
    return path + sep + name;
}

// Works on the text only, so the path need not exist. "/a/b/" gives "b", "c:x" gives "x", and a
// root or a bare drive gives an empty text.
QString FileSystemObject::fileName(const QString& path) {
    QString p = stripTrailingSeps(path);
    // Stripping leaves a single separator of a path that is nothing but separators, and that has
    // no name. "c:\" has become "c:" by now and is caught by the next line.
    if (p.isEmpty() || (p.size() == 1 && isSep(p[0]))) return {};
    if (hasDriveLetter(p) && p.size() == 2) return {};
    qsizetype i = p.size() - 1;
    while (i >= 0 && !isSep(p[i])) --i;
    QString name = p.mid(i + 1);
    // A drive can only stand at the very start, so it is cut off only when no separator was found.
    // In "/tmp/c:d" the name stays "c:d".
    if (i < 0 && hasDriveLetter(name)) name = name.mid(2);
    return name;
}

// Cuts at the last dot: "a.tar.gz" gives "a.tar". A name whose only dot is the first character,
// such as ".profile", has an empty base name.
QString FileSystemObject::baseName(const QString& path) {
    QString name = fileName(path);
    qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz" and ".profile" gives
// "profile". No dot and a closing dot both give an empty text.
QString FileSystemObject::extensionName(const QString& path) {
    QString name = fileName(path);
    qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Works on the text only. "/a/b/" gives "/a", "/a" gives "/", "c:\a" gives "c:\", and a root gives
// an empty text.
QString FileSystemObject::parentFolderName(const QString& path) {
    QString p = stripTrailingSeps(path);
    qsizetype i = p.size() - 1;
    while (i >= 0 && !isSep(p[i])) --i;
    // Without a separator only a drive can be the parent: "c:x" gives "c:", while "x" and "c:"
    // alone give an empty text.
    if (i < 0) return hasDriveLetter(p) && p.size() > 2 ? p.left(2) : QString();
    // The separator before the name stays when it is the root ("/a", "c:\a").
    qsizetype end = i;
    while (end > 0 && isSep(p[end - 1])) --end;
    // The separators reach back to the start, so the parent is the root: "/a" gives "/". A lone
    // "/" has no parent.
    if (end == 0) return p.size() == 1 ? QString() : p.left(1);
    if (hasDriveLetter(p) && end == 2) return i == p.size() - 1 ? QString() : p.left(3);
    // A whole run of separators is dropped with the name: "a//b" gives "a".
    return p.left(end);
}

// Decided by the text alone: "c:\x" gives "c:", an absolute path gives "/", and a relative one
// gives nothing. This can differ from driveObject, which asks the system and returns the root of
// the mounted volume.
QString FileSystemObject::driveName(const QString& path) {
    if (hasDriveLetter(path)) return path.left(2);
    if (!path.isEmpty() && isSep(path[0])) return QStringLiteral("/");
    return {};
}

// Resolves against the current folder. cleanPath works on the text, so the path need not exist and
// links are not followed: with "/srv/a" as the current folder, "../b/./c" becomes "/srv/b/c".
QString FileSystemObject::absolutePathName(const QString& path) {
    QString p = nativePath(path);
    if (p.isEmpty()) return QDir::currentPath();
    return QDir::cleanPath(QDir::current().absoluteFilePath(p));
}

// Only makes up a name. No file is created and none is looked for, so two calls can in principle
// give the same one.
QString FileSystemObject::tempName() {
    // "rad" and five hexadecimal digits, the form scripts have always been given.
    QString digits = QString::number(QRandomGenerator::global()->bounded(0x100000), 16);
    // The upper bound 0x100000 is not itself drawn, so the number has at most five hexadecimal
    // digits. Smaller ones are padded: 0x2f gives "rad0002F.tmp".
    return QStringLiteral("rad%1.tmp").arg(digits.rightJustified(5, u'0').toUpper());
}

// ---- Copies, moves and deletes ------------------------------------------------------------

namespace {

// What a copy or move of `source` (which may hold wildcards) to `destination` does: each
// matching file or folder and where it goes. Wildcards and a closing separator name the
// folder the items go into (which must exist); otherwise the destination is the new item.
struct Transfer {
    // Paths including their folder, as expand returns them. transferOf raises an error instead of
    // returning an empty list.
    QStringList items;
    QString destination;  // native form, without a closing separator unless intoFolder
    bool intoFolder = false;
    // With the destination "/b/", the item "/a/x.txt" goes to "/b/x.txt". When the destination is
    // the new item itself, there is one item at most, since only wildcards yield several and they
    // set intoFolder.
    QString targetOf(const QString& item) const {
        return intoFolder ? joinPath(destination, FileSystemObject::fileName(item))
                          : stripTrailingSeps(destination);
    }
};

// Checks both ends before anything on disk is changed. Errors carry the source or destination as
// the script wrote it, not the native form.
Transfer transferOf(const QString& source, const QString& destination, bool folders) {
    Transfer t;
    QString src = nativePath(source);
    t.destination = nativePath(destination);
    t.items = expand(src, folders);
    if (t.items.isEmpty()) folders ? pathNotFound(source) : fileNotFound(source);
    // The pattern decides, not the number of matches: "*.txt" needs an existing folder as its
    // destination even when it matches a single file.
    t.intoFolder = hasWildcards(FileSystemObject::fileName(src)) || endsWithSep(t.destination);
    if (t.intoFolder && !isDir(t.destination)) pathNotFound(destination);
    return t;
}

// Renames in place; across volumes a safe copy, then the original goes.
template <class Copy, class Remove>
void moveItems(const Transfer& t, const QString& what, Copy copy, Remove remove) {
    // Items are moved one after another. If one fails, those before it stay at their new place.
    for (const QString& f : t.items) {
        QString target = t.targetOf(f);
        // rename would silently replace a file of that name. Moves have no overwrite choice, so an
        // existing target is an error.
        if (existsAtAll(target)) alreadyExists(target);
        if (::rename(QFile::encodeName(f).constData(), QFile::encodeName(target).constData()) == 0)
            continue;
        // errno is saved at once, before another call can change it.
        int e = errno;
        // EXDEV means that the two paths are on different volumes, the one case a copy can solve.
        // Other failures are reported as they are.
        if (e != EXDEV) throw fileError(e, f, QStringLiteral("moving the ") + what);
        // The order matters: if the copy fails, the exception leaves before the original is
        // touched.
        copy(f, target);
        remove(f);
    }
}

}  // namespace

void FileSystemObject::copyFile(const QString& source, const QString& destination, bool overwrite) {
    Transfer t = transferOf(source, destination, false);
    // Without a closing separator an existing folder is not taken as the place to copy into: the
    // destination "/b" is refused when it is a folder, while "/b/" puts the file inside it.
    if (!t.intoFolder && isDir(t.destination))
        denied(destination, QStringLiteral("copying a file"),
               QStringLiteral("a folder of that name exists"));
    // Each file is tested for overwriting on its own, so a refusal halfway leaves the earlier
    // files copied.
    for (const QString& f : t.items) copyOneFile(f, t.targetOf(f), overwrite);
}

void FileSystemObject::moveFile(const QString& source, const QString& destination) {
    // The copy and removal functions run only when the move crosses volumes; otherwise moveItems
    // is done after the rename.
    moveItems(
        transferOf(source, destination, false), QStringLiteral("file"),
        [](const QString& f, const QString& target) { copyOneFile(f, target, false); },
        [](const QString& f) {
            // Uses unlink directly instead of deleteOneFile, whose read-only test would stop here.
            // A rename moves a read-only file without objecting, and the move across volumes
            // behaves the same.
            if (::unlink(QFile::encodeName(f).constData()) != 0)
                throw fileError(errno, f, QStringLiteral("removing the moved file"));
        });
}

void FileSystemObject::deleteFile(const QString& pathPattern, bool force) {
    QStringList files = expand(nativePath(pathPattern), false);
    // A pattern that matches nothing is an error as well, just like a missing single file.
    if (files.isEmpty()) fileNotFound(pathPattern);
    // Stops at the first failure. If "*.txt" matches a.txt, b.txt and c.txt and b.txt is
    // read-only, then without force a.txt is gone, b.txt raises the error and c.txt stays.
    for (const QString& f : files) deleteOneFile(f, force);
}

void FileSystemObject::copyFolder(const QString& source, const QString& destination,
                                  bool overwrite) {
    Transfer t = transferOf(source, destination, true);
    // The closing separator makes the difference: copying "/a" to an existing "/b" merges the
    // content of "/a" into it, while copying to "/b/" makes or fills "/b/a".
    for (const QString& f : t.items) copyTree(f, t.targetOf(f), overwrite);
}

void FileSystemObject::moveFolder(const QString& source, const QString& destination) {
    // Across volumes the original is removed with force, because its content has just been copied
    // and read-only files in it must not leave half a folder behind.
    moveItems(
        transferOf(source, destination, true), QStringLiteral("folder"),
        [](const QString& f, const QString& target) { copyTree(f, target, false); },
        [](const QString& f) { removeTree(f, true); });
}

void FileSystemObject::deleteFolder(const QString& pathPattern, bool force) {
    // Closing separators carry no meaning here, unlike in the destination of a copy: "/t/old/" and
    // "/t/old" name the same folder.
    QStringList folders = expand(nativePath(stripTrailingSeps(pathPattern)), true);
    if (folders.isEmpty()) pathNotFound(pathPattern);
    for (const QString& f : folders) removeTree(f, force);
}

void FileSystemObject::createFolder(const QString& path) {
    QString p = stripTrailingSeps(nativePath(path));
    // Anything of that name counts, including a file or a link whose target is gone.
    if (existsAtAll(p)) alreadyExists(path);
    // The parent is taken from the absolute path, so a bare name such as "x" is checked against
    // the current folder. Only one level is created; missing parents raise 76.
    QString parent = QFileInfo(absolutePathName(p)).absolutePath();
    if (!isDir(parent)) pathNotFound(path);
    if (::mkdir(QFile::encodeName(p).constData(), 0777) != 0)
        throw fileError(errno, path, QStringLiteral("creating the folder"));
}

// ---- Member tables ------------------------------------------------------------------------

const automation::ClassInfo& FileSystemObject::classInfo() const {
    using M = automation::Members<FileSystemObject>;
    using F = FileSystemObject;
    // The path-text members all take one text and give one text.
    auto pathText = [](QString name, QString (*fn)(const QString&)) {
        // fn is captured by value because the member outlives this local helper: it is kept in the
        // static table below.
        return M::method(std::move(name), [fn](F&, Args a) {
            rt::checkArgs(a, 1, 1);
            return Variant(fn(rt::text(a, 0)));
        });
    };
    // Built on the first call and then shared by all objects of the class. The handlers therefore
    // must not capture anything that belongs to one object; they receive it as their first
    // parameter.
    static const automation::ClassInfo info(
        QStringLiteral("FileSystemObject"),
        {M::method(QStringLiteral("BuildPath"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 2, 2);
                       return Variant(buildPath(rt::text(a, 0), rt::text(a, 1)));
                   }),
         M::method(QStringLiteral("CopyFile"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 2, 3);
                       // The number after the argument list is the argument's position, counted
                       // from 0, and the one after it is the default. Left out, the third argument
                       // means that existing files are overwritten.
                       copyFile(rt::text(a, 0), rt::text(a, 1), rt::boolValue(a, 2, true));
                       return Variant();
                   }),
         M::method(QStringLiteral("CopyFolder"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 2, 3);
                       copyFolder(rt::text(a, 0), rt::text(a, 1), rt::boolValue(a, 2, true));
                       return Variant();
                   }),
         M::method(QStringLiteral("CreateFolder"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       createFolder(rt::text(a, 0));
                       // The new folder is looked up again from the same text, and the script gets
                       // it as a Folder object.
                       return Variant(folderObject(rt::text(a, 0)));
                   }),
         M::method(QStringLiteral("CreateTextFile"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 3);
                       bool overwrite = rt::boolValue(a, 1, true);
                       bool unicode = rt::boolValue(a, 2, false);
                       // Turning overwrite off makes an existing file an error; with it on, the
                       // file is opened for writing anew.
                       return Variant(openStream(nativePath(rt::text(a, 0)), IoMode::Writing, true,
                                                 unicode ? TextFormat::Unicode : TextFormat::Ascii,
                                                 !overwrite));
                   }),
         M::method(QStringLiteral("DeleteFile"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 2);
                       deleteFile(rt::text(a, 0), rt::boolValue(a, 1, false));
                       return Variant();
                   }),
         M::method(QStringLiteral("DeleteFolder"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 2);
                       deleteFolder(rt::text(a, 0), rt::boolValue(a, 1, false));
                       return Variant();
                   }),
         M::method(QStringLiteral("DriveExists"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       QString p = nativePath(rt::text(a, 0));
                       // The same conditions as in driveObject, but answered with False instead of
                       // an error. An empty text is False here, whereas driveObject takes it for
                       // the current folder's volume.
                       return Variant(!p.isEmpty() && !hasDriveLetter(p) &&
                                      QStorageInfo(p).isValid());
                   }),
         rt::indexableProperty<F>(
             QStringLiteral("Drives"),
             [](F&) { return Variant(ObjectRef(std::make_shared<Drives>())); }),
         M::method(QStringLiteral("FileExists"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       // A folder of that name gives False, as does a link whose target is gone.
                       return Variant(isFile(nativePath(rt::text(a, 0))));
                   }),
         M::method(QStringLiteral("FolderExists"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       return Variant(isDir(nativePath(rt::text(a, 0))));
                   }),
         pathText(QStringLiteral("GetAbsolutePathName"), &F::absolutePathName),
         pathText(QStringLiteral("GetBaseName"), &F::baseName),
         M::method(QStringLiteral("GetDrive"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       return Variant(driveObject(rt::text(a, 0)));
                   }),
         pathText(QStringLiteral("GetDriveName"), &F::driveName),
         pathText(QStringLiteral("GetExtensionName"), &F::extensionName),
         M::method(QStringLiteral("GetFile"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       return Variant(fileObject(rt::text(a, 0)));
                   }),
         pathText(QStringLiteral("GetFileName"), &F::fileName),
         M::method(QStringLiteral("GetFolder"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       return Variant(folderObject(rt::text(a, 0)));
                   }),
         pathText(QStringLiteral("GetParentFolderName"), &F::parentFolderName),
         M::method(QStringLiteral("GetSpecialFolder"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 1, 1);
                       // 0 the system's own folder, 1 its libraries, 2 temporary files.
                       switch (rt::longValue(a, 0)) {
                           case 0:
                               return Variant(folderObject(QDir::rootPath()));
                           case 1:
                               // folderObject checks this path like any other, so a system without
                               // the folder gives error 76.
                               return Variant(folderObject(QStringLiteral("/usr/lib")));
                           case 2:
                               return Variant(folderObject(QDir::tempPath()));
                           default:
                               throw Error(errc::InvalidProcedureCall);
                       }
                   }),
         M::method(QStringLiteral("GetTempName"), [](F&, Args) { return Variant(tempName()); }),
         M::method(QStringLiteral("MoveFile"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 2, 2);
                       moveFile(rt::text(a, 0), rt::text(a, 1));
                       return Variant();
                   }),
         M::method(QStringLiteral("MoveFolder"),
                   [](F&, Args a) {
                       rt::checkArgs(a, 2, 2);
                       moveFolder(rt::text(a, 0), rt::text(a, 1));
                       return Variant();
                   }),
         M::method(QStringLiteral("OpenTextFile"), [](F&, Args a) {
             rt::checkArgs(a, 1, 4);
             // Left out, the mode is 1, reading. Mode and format are both converted before the
             // file is opened, so a wrong value raises its error without touching the disk.
             IoMode mode = ioModeOf(rt::longValue(a, 1, 1));
             bool create = rt::boolValue(a, 2, false);
             TextFormat format = textFormatOf(rt::longValue(a, 3, 0));
             return Variant(openStream(nativePath(rt::text(a, 0)), mode, create, format));
         })});
    return info;
}

namespace {

// The members that File and Folder share, for a class T with path() and setPath().
template <class T>
std::vector<automation::Member> itemMembers(bool folder) {
    using M = automation::Members<T>;
    // Gives the item's path after checking that the item is still there. The branch is chosen at
    // compile time, since each check accepts only its own class. The members below capture it by
    // value, because they live on after this function has returned.
    auto at = [](T& o) -> const QString& {
        if constexpr (std::is_same_v<T, File>)
            return existingFile(o);
        else
            return existingFolder(o);
    };
    return {
        M::property(
            QStringLiteral("Attributes"),
            [at](T& o) { return Variant(int32_t(attributesOf(at(o)))); },
            [at](T& o, const Variant& v) { setAttributes(at(o), automation::toLong(v)); }),
        M::property(QStringLiteral("DateCreated"),
                    [at](T& o) {
                        // Not every file system records when a file was created; where that time
                        // is missing, the last modification stands in for it.
                        QFileInfo i(at(o));
                        return dateOf(i.birthTime().isValid() ? i.birthTime() : i.lastModified());
                    }),
        M::property(QStringLiteral("DateLastAccessed"),
                    [at](T& o) { return dateOf(QFileInfo(at(o)).lastRead()); }),
        M::property(QStringLiteral("DateLastModified"),
                    [at](T& o) { return dateOf(QFileInfo(at(o)).lastModified()); }),
        M::method(QStringLiteral("Delete"),
                  [at, folder](T& o, Args a) {
                      rt::checkArgs(a, 0, 1);
                      // Read-only files are kept unless the script asks otherwise. The object
                      // keeps its path after the deletion, so members that go through at raise 53
                      // or 76 from then on.
                      bool force = rt::boolValue(a, 0, false);
                      if (folder)
                          removeTree(at(o), force);
                      else
                          deleteOneFile(at(o), force);
                      return Variant();
                  }),
        rt::indexableProperty<T>(QStringLiteral("Drive"),
                                 [at](T& o) { return Variant(driveObject(at(o))); }),
        M::method(QStringLiteral("Move"),
                  [folder](T& o, Args a) {
                      rt::checkArgs(a, 1, 1);
                      QString dst = nativePath(rt::text(a, 0));
                      // The final path is worked out here because the object has to remember it
                      // afterwards: "/b/" turns "/a/x.txt" into "/b/x.txt".
                      QString target =
                          endsWithSep(dst) ? joinPath(dst, QFileInfo(o.path()).fileName()) : dst;
                      if (folder)
                          FileSystemObject::moveFolder(o.path(), target);
                      else
                          FileSystemObject::moveFile(o.path(), target);
                      // Comes after the move, so that a failed one leaves the object with its old
                      // path. The path is made absolute, as in folderObject and fileObject.
                      o.setPath(FileSystemObject::absolutePathName(target));
                      return Variant();
                  }),
        M::property(
            QStringLiteral("Name"), [at](T& o) { return Variant(QFileInfo(at(o)).fileName()); },
            [at](T& o, const Variant& v) {
                // If the rename fails, the exception leaves before setPath and the object keeps
                // the old path.
                o.setPath(renameInPlace(at(o), automation::toText(v)));
            }),
        rt::indexableProperty<T>(
            QStringLiteral("ParentFolder"),
            [at](T& o) {
                QString p = at(o);
                // The root has no parent, so a script gets Nothing and can end its walk upwards
                // there.
                if (p == QDir::rootPath()) return Variant::nothing();
                return Variant(ObjectRef(std::make_shared<Folder>(QFileInfo(p).absolutePath())));
            }),
        M::property(
            QStringLiteral("Path"), [](T& o) { return Variant(o.path()); }, {}, true),
        M::property(QStringLiteral("ShortName"),
                    [at](T& o) { return Variant(QFileInfo(at(o)).fileName()); }),
        M::property(QStringLiteral("ShortPath"), [](T& o) { return Variant(o.path()); }),
        M::property(QStringLiteral("Size"),
                    [at, folder](T& o) {
                        // For a folder this walks the whole tree on each read, which can take long
                        // on a large one.
                        return sizeValue(folder ? treeSize(at(o)) : QFileInfo(at(o)).size());
                    }),
        M::property(QStringLiteral("Type"),
                    [at, folder](T& o) { return Variant(typeText(at(o), folder)); }),
    };
}

}  // namespace

const automation::ClassInfo& File::classInfo() const {
    using M = automation::Members<File>;
    // The function is called on the spot, so the shared members can be extended before they go
    // into the constant table.
    static const automation::ClassInfo info(QStringLiteral("File"), [] {
        auto members = itemMembers<File>(false);
        members.push_back(M::method(QStringLiteral("Copy"), [](File& f, Args a) {
            rt::checkArgs(a, 1, 2);
            QString dst = nativePath(rt::text(a, 0));
            QString src = existingFile(f);
            // Same rule as for Move: a closing separator means into that folder under the present
            // name. Wildcards have no meaning here, since the source is this one file.
            if (endsWithSep(dst)) dst = joinPath(dst, QFileInfo(src).fileName());
            if (isDir(dst))
                denied(dst, QStringLiteral("copying a file"),
                       QStringLiteral("a folder of that name exists"));
            // Overwriting is argument 1 here and not 2 as in CopyFile, because the source is the
            // object itself.
            copyOneFile(src, dst, rt::boolValue(a, 1, true));
            return Variant();
        }));
        members.push_back(M::method(QStringLiteral("OpenAsTextStream"), [](File& f, Args a) {
            rt::checkArgs(a, 0, 2);
            IoMode mode = ioModeOf(rt::longValue(a, 0, 1));
            TextFormat format = textFormatOf(rt::longValue(a, 1, 0));
            // Creating is off: the file has just been found, and a missing one is meant to raise
            // 53.
            return Variant(openStream(existingFile(f), mode, false, format));
        }));
        return members;
    }());
    return info;
}

const automation::ClassInfo& Folder::classInfo() const {
    using M = automation::Members<Folder>;
    static const automation::ClassInfo info(QStringLiteral("Folder"), [] {
        auto members = itemMembers<Folder>(true);
        members.push_back(M::method(QStringLiteral("Copy"), [](Folder& f, Args a) {
            rt::checkArgs(a, 1, 2);
            QString dst = nativePath(rt::text(a, 0));
            QString src = existingFolder(f);
            if (endsWithSep(dst)) dst = joinPath(dst, QFileInfo(src).fileName());
            // Copying onto an existing folder merges into it, as described at copyTree.
            copyTree(src, dst, rt::boolValue(a, 1, true));
            return Variant();
        }));
        members.push_back(M::method(QStringLiteral("CreateTextFile"), [](Folder& f, Args a) {
            rt::checkArgs(a, 1, 3);
            // The name is put below this folder, so a relative one does not depend on the current
            // folder.
            QString path = joinPath(existingFolder(f), nativePath(rt::text(a, 0)));
            bool overwrite = rt::boolValue(a, 1, true);
            bool unicode = rt::boolValue(a, 2, false);
            return Variant(openStream(path, IoMode::Writing, true,
                                      unicode ? TextFormat::Unicode : TextFormat::Ascii,
                                      !overwrite));
        }));
        members.push_back(rt::indexableProperty<Folder>(QStringLiteral("Files"), [](Folder& f) {
            // The collection is given only the folder's path and the kind wanted; it lists the
            // folder when it is used.
            return Variant(ObjectRef(std::make_shared<FolderItems>(existingFolder(f), false)));
        }));
        members.push_back(M::property(QStringLiteral("IsRootFolder"), [](Folder& f) {
            return Variant(QDir(existingFolder(f)).isRoot());
        }));
        members.push_back(
            rt::indexableProperty<Folder>(QStringLiteral("SubFolders"), [](Folder& f) {
                return Variant(ObjectRef(std::make_shared<FolderItems>(existingFolder(f), true)));
            }));
        return members;
    }());
    return info;
}

// ---- Files and Folders --------------------------------------------------------------------

QStringList FolderItems::names() const {
    // Lists the folder anew on each call, so Count follows changes on disk. Files whose names
    // start with a dot are included.
    const QDir::Filters all = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return QDir(folder_).entryList((folders_ ? QDir::Dirs : QDir::Files) | all, QDir::Name);
}

std::unique_ptr<automation::Enumerator> FolderItems::enumerate() {
    // All objects are made before the loop in the script starts. The script can therefore delete
    // or rename items as it goes without skipping others, and files added meanwhile do not show
    // up.
    std::vector<Variant> items;
    for (const QString& n : names()) {
        QString p = joinPath(folder_, n);
        // Both branches are turned into ObjectRef because the conditional needs one common type,
        // and pointers to Folder and File are unrelated.
        items.emplace_back(folders_ ? ObjectRef(std::make_shared<Folder>(p))
                                    : ObjectRef(std::make_shared<File>(p)));
    }
    return std::make_unique<automation::VectorEnumerator>(std::move(items));
}

const automation::ClassInfo& FolderItems::classInfo() const {
    using M = automation::Members<FolderItems>;
    // One C++ class serves two script classes. Both tables are built on the first call, and
    // folders_ picks the right one for each object.
    static const automation::ClassInfo files(
        QStringLiteral("Files"),
        {M::property(QStringLiteral("Count"),
                     [](FolderItems& c) { return Variant(int32_t(c.names().size())); }),
         M::method(
             QStringLiteral("Item"),
             [](FolderItems& c, Args a) {
                 rt::checkArgs(a, 1, 1);
                 // Items are found by name, not by position; a number is taken as text and looked
                 // up as a file name.
                 QString p = joinPath(c.folder(), rt::text(a, 0));
                 return Variant(fileObject(p));
             },
             0, CallKind::Method | CallKind::Get, true)});
    static const automation::ClassInfo folders(
        QStringLiteral("Folders"),
        {M::method(QStringLiteral("Add"),
                   [](FolderItems& c, Args a) {
                       rt::checkArgs(a, 1, 1);
                       // An existing entry of that name is an error, so Add does not hand back a
                       // folder that was already there.
                       QString p = joinPath(c.folder(), rt::text(a, 0));
                       FileSystemObject::createFolder(p);
                       return Variant(folderObject(p));
                   }),
         M::property(QStringLiteral("Count"),
                     [](FolderItems& c) { return Variant(int32_t(c.names().size())); }),
         M::method(
             QStringLiteral("Item"),
             [](FolderItems& c, Args a) {
                 rt::checkArgs(a, 1, 1);
                 return Variant(folderObject(joinPath(c.folder(), rt::text(a, 0))));
             },
             0, CallKind::Method | CallKind::Get, true)});
    return folders_ ? folders : files;
}

// ---- Drives -------------------------------------------------------------------------------

const automation::ClassInfo& Drive::classInfo() const {
    using M = automation::Members<Drive>;
    // The volume is queried again for each read, so free space is current. Sizes are given as
    // Double because they soon exceed 32 bits.
    auto storage = [](Drive& d) { return QStorageInfo(d.rootPath()); };
    static const automation::ClassInfo info(
        QStringLiteral("Drive"),
        {M::property(QStringLiteral("AvailableSpace"),
                     [storage](Drive& d) { return Variant(double(storage(d).bytesAvailable())); }),
         M::property(QStringLiteral("DriveLetter"), [](Drive&) { return Variant(QString()); }),
         // 2: a fixed disk.
         M::property(QStringLiteral("DriveType"), [](Drive&) { return Variant(int32_t(2)); }),
         M::property(QStringLiteral("FileSystem"),
                     [storage](Drive& d) {
                         return Variant(QString::fromUtf8(storage(d).fileSystemType()));
                     }),
         M::property(QStringLiteral("FreeSpace"),
                     [storage](Drive& d) { return Variant(double(storage(d).bytesFree())); }),
         M::property(QStringLiteral("IsReady"),
                     [storage](Drive& d) { return Variant(storage(d).isReady()); }),
         M::property(
             QStringLiteral("Path"), [](Drive& d) { return Variant(d.rootPath()); }, {}, true),
         rt::indexableProperty<Drive>(QStringLiteral("RootFolder"),
                                      [](Drive& d) { return Variant(folderObject(d.rootPath())); }),
         M::property(QStringLiteral("SerialNumber"), [](Drive&) { return Variant(int32_t(0)); }),
         M::property(QStringLiteral("ShareName"), [](Drive&) { return Variant(QString()); }),
         M::property(QStringLiteral("TotalSize"),
                     [storage](Drive& d) { return Variant(double(storage(d).bytesTotal())); }),
         M::property(QStringLiteral("VolumeName"),
                     [storage](Drive& d) { return Variant(storage(d).name()); })});
    return info;
}

std::unique_ptr<automation::Enumerator> Drives::enumerate() {
    // The enumeration holds the root volume alone. Count below is fixed at 1 to match, so the two
    // have to be changed together.
    return std::make_unique<automation::VectorEnumerator>(
        std::vector<Variant>{Variant(ObjectRef(std::make_shared<Drive>(QDir::rootPath())))});
}

const automation::ClassInfo& Drives::classInfo() const {
    using M = automation::Members<Drives>;
    static const automation::ClassInfo info(
        QStringLiteral("Drives"),
        {M::property(QStringLiteral("Count"), [](Drives&) { return Variant(int32_t(1)); }),
         M::method(
             QStringLiteral("Item"),
             [](Drives&, Args a) {
                 rt::checkArgs(a, 1, 1);
                 // Takes any path that driveObject accepts, so it can return a volume that the
                 // enumeration does not list.
                 return Variant(driveObject(rt::text(a, 0)));
             },
             0, CallKind::Method | CallKind::Get, true)});
    return info;
}

}  // namespace script
