// The designed layout and its history of byte snapshots.
#include "design_document.h"

#include <QFileInfo>

namespace designer {

// One change: the whole document before and after. Layouts are a few kilobytes, so a step
// holds both rather than a recipe that would have to be undone in reverse.
class ByteStep : public QUndoCommand {
public:
    ByteStep(DesignDocument* doc, const QString& what, QByteArray before, QByteArray after)
        : QUndoCommand(what), doc_(doc), before_(std::move(before)), after_(std::move(after)) {}
    void undo() override { doc_->setBytes(before_); }
    void redo() override {
        // The first redo is the push: the document already holds the new bytes.
        if (pushed_) doc_->setBytes(after_);
        pushed_ = true;
    }

private:
    DesignDocument* doc_;
    QByteArray before_, after_;
    bool pushed_ = false;
};

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {}

void DesignDocument::open(const QString& path) {
    source_ = LayoutSource::load(path);
    path_ = QFileInfo(path).absoluteFilePath();
    undo_.clear();
    fresh_ = false;
    emit changed();
}

void DesignDocument::create(const QString& path, double pageHeight, double pageWidth) {
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout xmlns:yfl=\"urn:qorda:layout\">\n"
        "  <area>\n    <extras>\n      <page name=\"pageheight\">" +
        LayoutSource::formatNumber(pageHeight).toLatin1() +
        "</page>\n      <page name=\"pagewidth\">" +
        LayoutSource::formatNumber(pageWidth).toLatin1() +
        "</page>\n    </extras>\n  </area>\n</layout>\n";
    source_ = LayoutSource::fromBytes(text);
    path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    undo_.clear();
    fresh_ = true;  // unsaved until it is written, even without a change
    emit changed();
}

void DesignDocument::save(const QString& path) {
    const QString target = path.isEmpty() ? path_ : QFileInfo(path).absoluteFilePath();
    source_.save(target);
    path_ = target;
    fresh_ = false;
    undo_.setClean();
}

void DesignDocument::edit(const QString& what, const std::function<void(LayoutSource&)>& change) {
    LayoutSource copy = source_;
    change(copy);
    if (copy.bytes() == source_.bytes()) return;
    QByteArray before = source_.bytes();
    source_ = std::move(copy);
    undo_.push(new ByteStep(this, what, std::move(before), source_.bytes()));
    emit changed();
}

void DesignDocument::setBytes(const QByteArray& bytes) {
    source_ = LayoutSource::fromBytes(bytes);
    emit changed();
}

}  // namespace designer
