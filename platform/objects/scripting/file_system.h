// Scripting.FileSystemObject and the objects it hands out: File, Folder, the Files and Folders
// collections of a folder, and a minimal Drive (the volume a path lives on). Paths may use "\"
// or "/"; every file written goes through the safe-write helper.
#pragma once

#include <QString>

#include "automation/object.h"

namespace script {

class FileSystemObject : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    // Path texts: no file-system access.
    static QString buildPath(const QString& path, const QString& name);
    static QString fileName(const QString& path);       // last part, "" for none
    static QString baseName(const QString& path);       // last part without its extension
    static QString extensionName(const QString& path);  // after the last ".", "" for none
    static QString parentFolderName(const QString& path);
    static QString driveName(const QString& path);
    static QString absolutePathName(const QString& path);
    static QString tempName();

    // Copies, moves and deletes; the last part of `source` may hold the wildcards * and ?.
    static void copyFile(const QString& source, const QString& destination, bool overwrite);
    static void moveFile(const QString& source, const QString& destination);
    static void deleteFile(const QString& pathPattern, bool force);
    static void copyFolder(const QString& source, const QString& destination, bool overwrite);
    static void moveFolder(const QString& source, const QString& destination);
    static void deleteFolder(const QString& pathPattern, bool force);
    static void createFolder(const QString& path);  // 58 when it exists, 76 without its parent
};

// A file that existed when it was looked up; members that read it fail with 53 once it is gone.
class File : public automation::Object {
public:
    explicit File(QString path) : path_(std::move(path)) {}
    const automation::ClassInfo& classInfo() const override;
    const QString& path() const { return path_; }
    void setPath(QString path) { path_ = std::move(path); }

private:
    QString path_;
};

class Folder : public automation::Object {
public:
    explicit Folder(QString path) : path_(std::move(path)) {}
    const automation::ClassInfo& classInfo() const override;
    const QString& path() const { return path_; }
    void setPath(QString path) { path_ = std::move(path); }

private:
    QString path_;
};

// The files (or the subfolders) of a folder, by name, in name order.
class FolderItems : public automation::Object {
public:
    FolderItems(QString folder, bool folders) : folder_(std::move(folder)), folders_(folders) {}
    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;
    QStringList names() const;
    const QString& folder() const { return folder_; }
    bool folders() const { return folders_; }

private:
    QString folder_;
    bool folders_;
};

class Drive : public automation::Object {
public:
    explicit Drive(QString rootPath) : root_(std::move(rootPath)) {}
    const automation::ClassInfo& classInfo() const override;
    const QString& rootPath() const { return root_; }

private:
    QString root_;
};

// The drives of the machine: here the volume of the root folder.
class Drives : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;
};

}  // namespace script
