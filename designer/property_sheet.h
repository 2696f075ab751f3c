// PropertySheet: what the layout holds for the selected controls, editable: the attributes
// (name, kind, top, left, height, width) and every property element (occurrence, caption,
// field type, size and any other), with properties added and removed by name. Several
// selected controls share the sheet: a value typed there goes to each of them. Without a
// selection the sheet shows the page settings (pageheight, pagewidth).
#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace designer {

class DesignDocument;

class PropertySheet : public QWidget {
    Q_OBJECT
public:
    explicit PropertySheet(DesignDocument* document, QWidget* parent = nullptr);
    void setSelection(const QList<int>& indexes);
    QTableWidget* table() const { return table_; }
    // The row that shows `key` ("top", "caption", ...), or -1.
    int rowOf(const QString& key) const;

signals:
    // An edit failed; the text says which value and why.
    void problem(const QString& text);

private:
    void refresh();
    void commit(QTableWidgetItem* item);
    void addProperty();
    void removeProperty();

    DesignDocument* document_;
    QList<int> selection_;
    QTableWidget* table_;
    QLineEdit* newName_;
    QPushButton* add_;
    QPushButton* remove_;
    bool refreshing_ = false;
};

}  // namespace designer
