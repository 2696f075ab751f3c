// The one way the script objects touch files: every writer replaces its target atomically
// (a temporary file beside it, flushed to disk, renamed over it), so a crash, a full disk or a
// refused rename leaves the old file as it was. Failures become automation::Error with the
// platform's file error numbers and a text that names the file and the reason.
#pragma once

#include <QByteArray>
#include <QString>

#include "automation/error.h"

namespace script {

// How a write treats a target that already exists.
enum class WriteMode {
    Overwrite,  // replace it
    CreateNew,  // error 58 when it exists (checked atomically at the rename)
};

// Writes `bytes` as the whole new content of `path`. An existing file is replaced only when
// this user may write it, and keeps its mode (and its owner where the process may keep it).
void writeFileSafely(const QString& path, QByteArrayView bytes,
                     WriteMode mode = WriteMode::Overwrite);

// Removes the temporary files that killed writes left in `folder`: those of the writer's own
// pattern that no writer holds and that are more than a minute old. Each write does this for
// its folder; a program calls it at start for the folders it writes to.
void removeStaleTemporaries(const QString& folder);

// The whole content of a file: 53 when it does not exist, 76 when its folder does not, 70 when
// it may not be read or is a folder.
QByteArray readWholeFile(const QString& path);

// A script's path as a path of this file system. Scripts written for the desktop the forms
// come from separate folders with "\", which is taken as "/" here.
QString nativePath(QStringView scriptPath);

// The platform's error number for an errno value (ENOENT is 76 here; callers that know the
// folder exists say 53 themselves).
int fileErrorNumber(int err);
// An error for `err` that names the file and what was being done:
// "Permission denied: '/data/d1.xml' (replacing the file: Permission denied)".
automation::Error fileError(int err, const QString& path, const QString& action);
// The same with a chosen number, for failures that no errno describes.
automation::Error fileError(int number, const QString& path, const QString& action,
                            const QString& reason);

// Failure injection for tests of the write path: the next writes fail at `step` with `err`
// until cleared. Only tests call this.
namespace safe_file_testing {
enum class Step { CreateTemporary, Write, Sync, Rename };
void failAt(Step step, int err);
void clear();
}  // namespace safe_file_testing

}  // namespace script
