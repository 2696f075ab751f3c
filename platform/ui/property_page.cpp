// Property pages and the designer's dialog that shows them.
#include "property_page.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "units.h"

namespace ui {

// Keeps the pages of a tabbed dialog and its Apply button in step. A page reports a change of its
// flag through the listener that the dialog gives it in addPage, and the dialog then looks at its
// pages again to decide whether Apply is enabled. Applying runs the other way: the dialog calls
// apply on the changed pages, and their cleared flags come back as reports. The dialog shares the
// pages, but only borrows their widgets.
PropertyPage::PropertyPage() : surface_(new QWidget) {
    // The page size of a new page in a designer.
    setPageSize(5925, 3495);
}

PropertyPage::~PropertyPage() {
    // The dialog owns the widget while it shows the page.
    if (surface_ && !surface_->parent()) delete surface_;
}

void PropertyPage::setPageSize(double widthTwips, double heightTwips) {
    if (!surface_) return;
    surface_->setFixedSize(toWholePixels(widthTwips, ScaleMode::Twips),
                           toWholePixels(heightTwips, ScaleMode::Twips));
}

void PropertyPage::setChanged(bool on) {
    if (changed_ == on) return;
    changed_ = on;
    if (onChanged_) onChanged_(on);
}

void PropertyPage::setSelection(std::vector<automation::ObjectRef> controls) {
    // Stored before the notification, so that a SelectionChanged override already reads the new
    // controls from SelectedControls.
    selected_ = std::move(controls);
    SelectionChanged();
}

void PropertyPage::apply() {
    // The flag is cleared afterwards, so it stays set if ApplyChanges throws, and a change flagged
    // during ApplyChanges does not linger.
    ApplyChanges();
    setChanged(false);
}

PropertyPageDialog::PropertyPageDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Property Pages"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    auto* box = new QDialogButtonBox(this);
    ok_ = box->addButton(QDialogButtonBox::Ok);
    cancel_ = box->addButton(QDialogButtonBox::Cancel);
    apply_ = box->addButton(QDialogButtonBox::Apply);
    apply_->setEnabled(false);
    layout->addWidget(box);
    connect(ok_, &QPushButton::clicked, this, [this] {
        applyChanges();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PropertyPageDialog::applyChanges);
}

PropertyPageDialog::~PropertyPageDialog() {
    // The pages may outlive the dialog: their widgets go back to them.
    for (auto& page : pages_) {
        // The listener captures the dialog, so a page that lives on must not keep it.
        page->setChangedListener({});
        // A widget still parented here would be deleted with the dialog's children; without a
        // parent it is left to the page's destructor.
        if (page->surface()) page->surface()->setParent(nullptr);
    }
}

void PropertyPageDialog::addPage(std::shared_ptr<PropertyPage> page) {
    // The reported value is ignored because one page turning clean says nothing about the others.
    page->setChangedListener([this](bool) { updateApply(); });
    tabs_->addTab(page->surface(), page->caption());
    pages_.push_back(std::move(page));
    updateApply();
}

void PropertyPageDialog::setSelection(std::vector<automation::ObjectRef> controls) {
    for (auto& page : pages_) page->setSelection(controls);
}

void PropertyPageDialog::applyChanges() {
    for (auto& page : pages_)
        if (page->Changed()) page->apply();
    updateApply();
}

void PropertyPageDialog::updateApply() {
    bool any = false;
    for (auto& page : pages_) any = any || page->Changed();
    apply_->setEnabled(any);
}

}  // namespace ui
