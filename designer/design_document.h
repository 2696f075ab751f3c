// DesignDocument: the layout being designed (its file, its bytes as LayoutSource) and the undo
// history. Every change is one step that holds the bytes before and after it, so that undo
// gives back the document exactly as it was.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

#include "layout_source.h"

namespace designer {

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);

    // Reads the file (errors as automation::Error naming it); the history starts empty.
    void open(const QString& path);
    // A new document for `path` (not written until saved; none for an untitled one): an
    // empty page of the given size.
    void create(const QString& path, double pageHeight = 160, double pageWidth = 250);
    // Writes the bytes atomically to the document's file, or to `path`, which then becomes it.
    void save(const QString& path = {});

    const QString& path() const { return path_; }
    const LayoutSource& source() const { return source_; }
    QUndoStack* undoStack() { return &undo_; }
    bool isModified() const { return fresh_ || !undo_.isClean(); }

    // Runs `change` on a copy of the layout; when it changed the bytes, the result becomes the
    // document as one undo step named `what`. An error leaves the document as it was and goes
    // on to the caller.
    void edit(const QString& what, const std::function<void(LayoutSource&)>& change);

signals:
    // After every edit, undo, redo and open.
    void changed();

private:
    friend class ByteStep;
    void setBytes(const QByteArray& bytes);

    QString path_;
    LayoutSource source_;
    QUndoStack undo_;
    bool fresh_ = false;
};

}  // namespace designer
