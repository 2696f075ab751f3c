// Designer support for property pages: a PropertyPage is a page (its own widget surface,
// measured in twips) that edits the selected controls through their members by name. The
// designer hands it the selection and tells it when the selection changed (SelectionChanged)
// and when the changes are to be applied (ApplyChanges); the page sets Changed to let the user
// apply. PropertyPageDialog shows pages in a small dialog with OK, Cancel and Apply.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "automation/object.h"

class QPushButton;
class QTabWidget;

namespace ui {

class PropertyPage : public automation::Object {
public:
    PropertyPage();
    ~PropertyPage() override;

    QWidget* surface() const { return surface_; }
    // The page's caption (its tab) and size in twips.
    const QString& caption() const { return caption_; }
    void setCaption(QString caption) { caption_ = std::move(caption); }
    void setPageSize(double widthTwips, double heightTwips);

    // The selected controls, the first being the one a single-control page edits.
    const std::vector<automation::ObjectRef>& SelectedControls() const { return selected_; }
    bool Changed() const { return changed_; }
    // Setting it lets the user apply; the designer clears it after applying.
    void setChanged(bool on);

    // Notifications from the designer.
    virtual void SelectionChanged() {}
    virtual void ApplyChanges() {}

    // Used by the designer.
    void setSelection(std::vector<automation::ObjectRef> controls);
    void apply();
    void setChangedListener(std::function<void(bool)> listener) {
        onChanged_ = std::move(listener);
    }

private:
    QPointer<QWidget> surface_;
    QString caption_;
    std::vector<automation::ObjectRef> selected_;
    bool changed_ = false;
    std::function<void(bool)> onChanged_;
};

// The designer's page dialog: the pages as tabs, Apply enabled while a page has changes;
// OK applies the pages that have changes and closes, Cancel closes without applying.
class PropertyPageDialog : public QDialog {
    Q_OBJECT

public:
    explicit PropertyPageDialog(QWidget* parent = nullptr);
    ~PropertyPageDialog() override;

    void addPage(std::shared_ptr<PropertyPage> page);
    // Hands the selection to every page (each gets SelectionChanged).
    void setSelection(std::vector<automation::ObjectRef> controls);
    // Applies every page that has changes, then clears their Changed flags.
    void applyChanges();

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }

private:
    void updateApply();

    std::vector<std::shared_ptr<PropertyPage>> pages_;
    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
};

}  // namespace ui
