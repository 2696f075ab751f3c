// ScriptPane: the script of the selected control, edited with VBScript highlighting and
// compiled by the script host as it is typed (the first error underlined, its text shown
// below), with the control's events: picking one adds an empty `name_Event` procedure.
// What is typed goes into the layout after a short pause, one undo step each time.
#pragma once

#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;

namespace designer {

class DesignDocument;

// The events a live control of a layout kind raises, with their parameters ("KeyPress(KeyAscii)").
QStringList eventsOfKind(const QString& type);

class ScriptPane : public QWidget {
    Q_OBJECT
public:
    explicit ScriptPane(DesignDocument* document, QWidget* parent = nullptr);
    // The control whose script is shown (-1 for none).
    void setControl(int index);
    int control() const { return control_; }

    QPlainTextEdit* editor() const { return editor_; }
    QComboBox* events() const { return events_; }
    // The last compile's error ("" when the script compiles), as shown.
    QString errorText() const;
    // Compiles now and writes the text into the layout if it changed.
    void flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void compile();
    void addEvent(int row);
    QString scriptName() const;

    DesignDocument* document_;
    int control_ = -1;
    QPlainTextEdit* editor_;
    QComboBox* events_;
    QLabel* title_;
    QLabel* error_;
    QTimer pause_;
    bool loading_ = false;
};

}  // namespace designer
