// The property sheet: rows built from the selected controls' attributes and property elements.
#include "property_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "automation/error.h"
#include "design_document.h"

namespace designer {

namespace {

// Attributes first, in the order authors write them; then the properties each kind uses,
// shown even before the layout has them.
const QStringList kAttributes{"name", "type", "top", "left", "height", "width"};

// Kinds are compared exactly, in lower case. An unknown kind gives an empty list, and refresh()
// then shows the attributes plus whatever property elements the control already holds.
QStringList propertiesOfKind(const QString& type) {
    if (type == u"label") return {"occurrence", "caption"};
    if (type == u"textbox") return {"occurrence", "fieldtype", "size"};
    if (type == u"commandbutton") return {"caption"};
    return {};
}

// The comparison is case-sensitive against lower-case names, so a caller with typed text must
// lower it first, as addProperty() does.
bool isAttribute(const QString& key) {
    return kAttributes.contains(key);
}

}  // namespace

// The document must not be null: the constructor connects to it, and the closing refresh() reads
// its layout to fill the table. It is only pointed to, not owned.
PropertySheet::PropertySheet(DesignDocument* document, QWidget* parent)
    : QWidget(parent), document_(document) {
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("properties"));
    table_->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    newName_ = new QLineEdit(this);
    newName_->setObjectName(QStringLiteral("newPropertyName"));
    newName_->setPlaceholderText(tr("new property"));
    add_ = new QPushButton(tr("Add"), this);
    remove_ = new QPushButton(tr("Remove"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(newName_);
    row->addWidget(add_);
    row->addWidget(remove_);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(table_);
    box->addLayout(row);
    // itemChanged fires for items placed by refresh() as well as for typed values; commit() tells
    // them apart by refreshing_.
    connect(table_, &QTableWidget::itemChanged, this, &PropertySheet::commit);
    connect(add_, &QPushButton::clicked, this, &PropertySheet::addProperty);
    connect(newName_, &QLineEdit::returnPressed, this, &PropertySheet::addProperty);
    connect(remove_, &QPushButton::clicked, this, &PropertySheet::removeProperty);
    connect(document_, &DesignDocument::changed, this, &PropertySheet::refresh);
    refresh();
}

void PropertySheet::setSelection(const QList<int>& indexes) {
    selection_ = indexes;
    refresh();
}

// Matches the key text exactly, including case. It relies on each row having an item in column 0,
// which refresh() sees to.
int PropertySheet::rowOf(const QString& key) const {
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->text() == key) return r;
    return -1;
}

// Rebuilds all rows from the document. refreshing_ must be set before the first setItem() and
// cleared on both ways out: left unset, filling the table would write values back as edits; left
// set, commit() would ignore the user's typing.
void PropertySheet::refresh() {
    refreshing_ = true;
    const auto& controls = document_->source().controls();
    QList<int> valid;
    for (int i : selection_)
        if (i < int(controls.size())) valid << i;
    // Indexes past the end are dropped, since controls may have gone since the selection was made:
    // with three controls left, a selection of 1 and 4 becomes 1. If none remains, the sheet falls
    // back to the page settings.
    selection_ = valid;
    QStringList keys;
    if (selection_.isEmpty()) {
        // Without a selection the sheet is the page's: its settings, as the layout holds them.
        const auto& pages = document_->source().pages();
        table_->setRowCount(int(pages.size()));
        for (int r = 0; r < int(pages.size()); ++r) {
            auto* name = new QTableWidgetItem(pages[size_t(r)].name);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // This mark tells commit() that the row is a page setting. Rows for controls get new
            // name items without it.
            name->setData(Qt::UserRole, true);
            table_->setItem(r, 0, name);
            table_->setItem(r, 1, new QTableWidgetItem(pages[size_t(r)].text.trimmed()));
        }
        newName_->setEnabled(false);
        add_->setEnabled(false);
        remove_->setEnabled(false);
        refreshing_ = false;
        return;
    }
    // The rows are the union over the selected controls: attributes, then the usual properties of
    // each kind, then the elements found in the layout. Elements are matched without regard to
    // case, so "Caption" adds no second row beside "caption". Script children are left out.
    keys = kAttributes;
    for (int i : selection_) {
        for (const QString& k : propertiesOfKind(controls[size_t(i)].type()))
            if (!keys.contains(k)) keys << k;
        for (const SourceChild& c : controls[size_t(i)].children)
            if (!c.script && !keys.contains(c.localName, Qt::CaseInsensitive)) keys << c.localName;
    }
    // A name is one control's; several controls are named one by one.
    if (selection_.size() > 1) keys.removeAll(QStringLiteral("name"));
    table_->setRowCount(int(keys.size()));
    for (int r = 0; r < keys.size(); ++r) {
        const QString& key = keys[r];
        QString value;
        bool same = true;
        // The first control gives the value and the others are compared with it. Two controls with
        // top 10 and 20 leave the cell blank, while 10 and 10 show 10.
        for (int n = 0; n < selection_.size(); ++n) {
            const SourceControl& c = controls[size_t(selection_[n])];
            const QString v = isAttribute(key) ? c.attributeValue(key) : c.propertyText(key);
            if (n == 0)
                value = v;
            else if (v != value)
                same = false;
        }
        auto* name = new QTableWidgetItem(key);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table_->setItem(r, 0, name);
        table_->setItem(r, 1, new QTableWidgetItem(same ? value : QString()));
    }
    newName_->setEnabled(!selection_.isEmpty());
    add_->setEnabled(!selection_.isEmpty());
    remove_->setEnabled(!selection_.isEmpty());
    refreshing_ = false;
}

void PropertySheet::commit(QTableWidgetItem* item) {
    if (refreshing_ || item->column() != 1) return;
    // Key and value are copied out of the items before the edit, because a change of the document
    // runs refresh(), which replaces those items.
    const QString key = table_->item(item->row(), 0)->text();
    const QString value = item->text();
    if (table_->item(item->row(), 0)->data(Qt::UserRole).toBool()) {
        try {
            document_->edit(tr("Set %1").arg(key), [&](LayoutSource& s) { s.setPage(key, value); });
        } catch (const automation::Error& e) {
            emit problem(tr("%1: %2").arg(key, e.description()));
            // The rejected text is still in the cell; refreshing puts back what the document
            // holds.
            refresh();
        }
        return;
    }
    if (selection_.isEmpty()) return;
    // A copy, because refresh() assigns selection_ anew and can run in response to the edit while
    // the targets are still needed for the loop.
    const QList<int> targets = selection_;
    try {
        // All targets are changed within one edit call, so a value typed for several controls is a
        // single edit under one label.
        document_->edit(tr("Set %1").arg(key), [&](LayoutSource& s) {
            for (int i : targets) {
                const SourceControl& c = s.controls()[size_t(i)];
                if (isAttribute(key)) {
                    // An attribute the control does not carry is not added for an empty value.
                    if (value.isEmpty() && !c.attribute(key)) continue;
                    s.setAttribute(i, key, value);
                } else if (!value.isEmpty() || c.property(key)) {
                    // An empty value may blank a property that exists but does not create one.
                    // Clearing "caption" with two controls selected, only one of which has it,
                    // touches just that one.
                    s.setProperty(i, key, value);
                }
            }
        });
    } catch (const automation::Error& e) {
        emit problem(tr("%1: %2").arg(key, e.description()));
        refresh();
    }
}

void PropertySheet::addProperty() {
    const QString name = newName_->text().trimmed();
    if (name.isEmpty() || selection_.isEmpty()) return;
    // The name becomes an element name: letters, digits, "_", "-" and "." only.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    if (!valid.match(name).hasMatch()) {
        emit problem(
            tr("\"%1\" cannot be a property name: use letters, digits, \"_\", \"-\" and \".\"")
                .arg(name));
        return;
    }
    // Lowered first because the attribute names are lower case; "Top" is refused just like "top".
    if (isAttribute(name.toLower())) {
        emit problem(tr("\"%1\" is an attribute of every control, not a property").arg(name));
        return;
    }
    const QList<int> targets = selection_;
    try {
        // Controls that already have the property are skipped, so adding a name that some of the
        // selection carries does not blank their values.
        document_->edit(tr("Add %1").arg(name), [&](LayoutSource& s) {
            for (int i : targets)
                if (!s.controls()[size_t(i)].property(name)) s.setProperty(i, name, QString());
        });
    } catch (const automation::Error& e) {
        emit problem(tr("%1: %2").arg(name, e.description()));
    }
    newName_->clear();
}

void PropertySheet::removeProperty() {
    const int row = table_->currentRow();
    if (row < 0 || selection_.isEmpty()) return;
    const QString key = table_->item(row, 0)->text();
    // Attributes are not property elements, so the button does nothing on their rows.
    if (isAttribute(key)) return;
    const QList<int> targets = selection_;
    document_->edit(tr("Remove %1").arg(key), [&](LayoutSource& s) {
        for (int i : targets) s.removeProperty(i, key);
    });
}

}  // namespace designer
