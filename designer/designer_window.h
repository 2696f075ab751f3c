// DesignerWindow: the designer's main window. The page in the middle, the palette above it,
// the property sheet and the script pane beside it, the check's problems below; the menus
// for files, editing (undo, clipboard, duplicate), arranging (align, same size, distribute),
// the view (grid, snapping), and running the screen (F5) on the unsaved layout.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTemporaryFile>
#include <memory>

#include "design_document.h"

class QAction;
class QListWidget;

#include "demo_app.h"

namespace designer {

class PageView;
class PropertySheet;
class ScriptPane;

// The kinds the palette adds.
enum class NewControl { Label, TextField, NumberField, DateField, CommandButton, Line };

// How controls are lined up.
enum class Arrange {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    SameWidth,
    SameHeight,
    SameSize,
    DistributeAcross,
    DistributeDown
};

class DesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens `path`; a file that does not exist yet starts as a new empty page.
    explicit DesignerWindow(const QString& path);
    ~DesignerWindow() override;

    DesignDocument& document() { return document_; }
    PageView* page() const { return page_; }
    PropertySheet* properties() const { return properties_; }
    ScriptPane* scriptPane() const { return script_; }
    QListWidget* problems() const { return problems_; }
    // The screen started by Run while it is open.
    engine::DemoWindow* runWindow() const { return run_; }
    QAction* action(const QString& objectName) const;
    // Selects the control whose screen name is `name` ("empno_3", "btnSave"); false if none.
    bool select(const QString& name);

    // The commands of the menus, for the menus and for tests.
    int addControl(NewControl kind);
    void copy();
    void cut();
    void paste();
    void duplicate();
    void arrange(Arrange how);
    void run();
    void check();
    bool save();
    bool saveAs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void updateTitle();
    void selectionChanged();
    void pasteElements(const QStringList& elements);
    void report(const QString& text);
    bool openFile(const QString& path);

    DesignDocument document_;
    PageView* page_;
    PropertySheet* properties_;
    ScriptPane* script_;
    QListWidget* problems_;
    QPointer<engine::DemoWindow> run_;
    std::unique_ptr<QTemporaryFile> runCopy_;
};

}  // namespace designer
