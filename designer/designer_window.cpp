// The designer's main window: its panes, menus and the commands behind them.
#include "designer_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "automation/error.h"
#include "demo_app.h"
#include "layout_problems.h"
#include "page_view.h"
#include "property_sheet.h"
#include "script_pane.h"
#include "ui/dialogs.h"

namespace designer {

namespace {

// Puts a page view, a property sheet, a script pane and a problem list around one DesignDocument
// and turns menu and palette commands into changes of it. Controls are addressed by their index in
// source().controls(), so a new selection is set only once the edit that creates its indexes is
// done. Commands take the selection from the page and hand a change to document_.edit(), which
// makes one undo step and signals changed(). Text typed in the script pane is not in the document
// until script_->flush(), so adding, pasting, running, checking, saving and closing flush first.
const QString kControlsMime = QStringLiteral("application/x-formengine-controls");
const QString kLayoutFilter = QStringLiteral("Layout documents (*.xml)|*.xml|All files|*");

// The lowest free "PREFIX<n>" among the layout's names, compared without regard to case.
QString freeName(const LayoutSource& s, const QString& prefix) {
    // Stops at the first gap, since the layout has finitely many names. With "label1" and "Label3"
    // present, the prefix "Label" gives Label2: label1 counts as taken despite its case.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        const bool taken =
            std::any_of(s.controls().begin(), s.controls().end(), [&](const SourceControl& c) {
                return c.name().compare(name, Qt::CaseInsensitive) == 0;
            });
        if (!taken) return name;
    }
}

}  // namespace

// The order matters: buildMenus() needs page_, script_ and the undo stack, and openFile() emits
// changed(), sets a selection and fills the problem list, so panes, connections and menus must
// exist before it runs.
DesignerWindow::DesignerWindow(const QString& path) {
    setObjectName(QStringLiteral("designer"));
    // The panes are made without a parent; setWidget() gives each one to its scroll area or dock,
    // which then owns and deletes it.
    page_ = new PageView(&document_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(page_);
    scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll);

    properties_ = new PropertySheet(&document_);
    auto* propertyDock = new QDockWidget(tr("Properties"), this);
    propertyDock->setObjectName(QStringLiteral("propertyDock"));
    propertyDock->setWidget(properties_);
    addDockWidget(Qt::RightDockWidgetArea, propertyDock);

    script_ = new ScriptPane(&document_);
    auto* scriptDock = new QDockWidget(tr("Script"), this);
    scriptDock->setObjectName(QStringLiteral("scriptDock"));
    scriptDock->setWidget(script_);
    addDockWidget(Qt::RightDockWidgetArea, scriptDock);

    problems_ = new QListWidget;
    problems_->setObjectName(QStringLiteral("problems"));
    auto* problemDock = new QDockWidget(tr("Problems"), this);
    problemDock->setObjectName(QStringLiteral("problemDock"));
    problemDock->setWidget(problems_);
    addDockWidget(Qt::BottomDockWidgetArea, problemDock);
    connect(problems_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int control = item->data(Qt::UserRole).toInt();
        if (control >= 0) page_->setSelection({control});
    });

    connect(page_, &PageView::selectionChanged, this, &DesignerWindow::selectionChanged);
    connect(properties_, &PropertySheet::problem, this, &DesignerWindow::report);
    connect(&document_, &DesignDocument::changed, this, &DesignerWindow::updateTitle);
    // changed() alone is not enough for the title. During undo and redo it is emitted before the
    // stack moves its index, so isModified() still gives the old answer; cleanChanged follows with
    // the right one. Saving emits no changed() at all.
    connect(document_.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    buildMenus();
    openFile(path);
    resize(1400, 900);
    // Docks can be sized only after they have been added. The two on the right share their column
    // 380 to 520, that column is 440 wide, and the problem list is 110 high.
    resizeDocks({propertyDock, scriptDock}, {380, 520}, Qt::Vertical);
    resizeDocks({propertyDock}, {440}, Qt::Horizontal);
    resizeDocks({problemDock}, {110}, Qt::Vertical);
}

DesignerWindow::~DesignerWindow() {
    if (run_) {
        // Deleting the run window emits destroyed, whose handler uses runCopy_, page_ and this
        // window. The connection is cut first so that the handler does not run while the designer
        // is being torn down.
        run_->disconnect(this);
        delete run_.data();
    }
}

bool DesignerWindow::openFile(const QString& path) {
    try {
        // A path that does not exist is no error: the document takes it as its own and counts as
        // modified until it is saved. An empty path gives an untitled document, for which save()
        // asks for a name.
        if (QFileInfo::exists(path))
            document_.open(path);
        else
            document_.create(path);
    } catch (const automation::Error& e) {
        // The window still opens, on an empty page without a file, so that a save can never
        // write over the document that could not be read.
        document_.create(QString());
        updateTitle();
        ui::MessageBoxRequest req;
        req.text =
            tr("%1 cannot be opened.\n%2").arg(QDir::toNativeSeparators(path), e.description());
        req.icon = ui::msgbox::Critical;
        req.owner = this;
        ui::Dialogs::current().messageBox(req);
        return false;
    }
    // Indexes selected in the previous layout mean nothing in the new one, so the selection is
    // emptied before anything uses it.
    page_->setSelection({});
    updateTitle();
    check();
    return true;
}

// Searches the whole object tree under the window, so it finds menu and palette actions by the
// object names that buildMenus() gives them. Null when no action has that name; renaming one there
// breaks its callers without a compile error.
QAction* DesignerWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// Compares with liveName(), not with the name in the source, and takes the first match. Without a
// match the selection and the focus stay as they were. The focus goes to the page so that its
// clipboard shortcuts work at once.
bool DesignerWindow::select(const QString& name) {
    const auto& controls = document_.source().controls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (liveName(controls[i]).compare(name, Qt::CaseInsensitive) == 0) {
            page_->setSelection({int(i)});
            page_->setFocus();
            return true;
        }
    return false;
}

void DesignerWindow::buildMenus() {
    // The slot's type is left open because triggered carries the checked state: a slot that takes
    // a bool, such as the grid's, receives it, and one without parameters ignores it.
    auto add = [this](QMenu* menu, const QString& name, const QString& text, QKeySequence keys,
                      auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        if (!keys.isEmpty()) a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, "open", tr("&Open..."), QKeySequence::Open, [this] {
        ui::FileDialogRequest req;
        req.filter = kLayoutFilter;
        req.initialDir = QFileInfo(document_.path()).absolutePath();
        req.owner = this;
        if (auto path = ui::Dialogs::current().openFile(req)) openFile(*path);
    });
    add(file, "save", tr("&Save"), QKeySequence::Save, [this] { save(); });
    add(file, "saveAs", tr("Save &As..."), QKeySequence::SaveAs, [this] { saveAs(); });
    file->addSeparator();
    // Goes through close() so that closeEvent() can still ask about unsaved changes.
    add(file, "quit", tr("&Quit"), QKeySequence::Quit, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // What is being typed in the script pane becomes a step of its own before undo runs.
    QUndoStack* stack = document_.undoStack();
    QAction* undo = add(edit, "undo", tr("&Undo"), QKeySequence::Undo, [this, stack] {
        script_->flush();
        stack->undo();
    });
    // If the flush pushes a step, the stack drops whatever could have been redone, and the redo()
    // after it does nothing.
    QAction* redo = add(edit, "redo", tr("&Redo"), QKeySequence::Redo, [this, stack] {
        script_->flush();
        stack->redo();
    });
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The stack reports only changes of canUndo and canRedo, and it starts empty, so both actions
    // have to be switched off by hand here.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    edit->addSeparator();
    add(edit, "cut", tr("Cu&t"), QKeySequence::Cut, [this] { cut(); });
    add(edit, "copy", tr("&Copy"), QKeySequence::Copy, [this] { copy(); });
    add(edit, "paste", tr("&Paste"), QKeySequence::Paste, [this] { paste(); });
    add(edit, "duplicate", tr("&Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D),
        [this] { duplicate(); });
    add(edit, "delete", tr("De&lete"), QKeySequence(), [this] { page_->deleteSelection(); });
    add(edit, "selectAll", tr("Select &All"), QKeySequence::SelectAll, [this] {
        QList<int> all;
        for (int i = 0; i < int(document_.source().controls().size()); ++i) all << i;
        page_->setSelection(all);
    });
    // The clipboard shortcuts belong to the page only: in the property sheet and the script
    // pane they cut and paste text.
    for (const char* name : {"cut", "copy", "paste", "duplicate", "selectAll"}) {
        QAction* a = action(QString::fromLatin1(name));
        // A widget shortcut fires only while a widget that holds the action has the focus. Being
        // in the menu does not give the page the action, hence addAction(); without it the
        // shortcuts would not work on the page.
        a->setShortcutContext(Qt::WidgetShortcut);
        page_->addAction(a);
    }

    QMenu* format = menuBar()->addMenu(tr("F&ormat"));
    const std::pair<const char*, Arrange> arrangements[] = {
        {"alignLeft", Arrange::AlignLeft},
        {"alignRight", Arrange::AlignRight},
        {"alignTop", Arrange::AlignTop},
        {"alignBottom", Arrange::AlignBottom},
        {"sameWidth", Arrange::SameWidth},
        {"sameHeight", Arrange::SameHeight},
        {"sameSize", Arrange::SameSize},
        {"distributeAcross", Arrange::DistributeAcross},
        {"distributeDown", Arrange::DistributeDown}};
    const QStringList texts{tr("Align &Lefts"),   tr("Align &Rights"),      tr("Align &Tops"),
                            tr("Align &Bottoms"), tr("Same &Width"),        tr("Same &Height"),
                            tr("Same &Size"),     tr("Distribute &Across"), tr("Distribute &Down")};
    // arrangements and texts are matched by position, so an entry added to one needs its partner
    // at the same place in the other, and the count follows. The separators before 4 and 7 divide
    // four alignments, three size commands and two distributions.
    for (int i = 0; i < 9; ++i) {
        if (i == 4 || i == 7) format->addSeparator();
        const Arrange how = arrangements[i].second;
        add(format, arrangements[i].first, texts[i], QKeySequence(), [this, how] { arrange(how); });
    }

    QMenu* view = menuBar()->addMenu(tr("&View"));
    QAction* grid = add(view, "grid", tr("&Grid"), QKeySequence(),
                        [this](bool on) { page_->setGridShown(on); });
    grid->setCheckable(true);
    // setChecked() emits toggled, not triggered, so the slot does not run here. The tick is right
    // only as long as PageView itself starts with the grid shown; the same holds for snapping
    // below.
    grid->setChecked(true);
    QAction* snap = add(view, "snap", tr("&Snap to Grid and Edges"), QKeySequence(),
                        [this](bool on) { page_->setSnapping(on); });
    snap->setCheckable(true);
    snap->setChecked(true);

    view->addSeparator();
    // The zoom steps of the usual form designers; 100% is the page at its real size.
    static const double steps[] = {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
    // Takes the first step above the present zoom: 1.0 goes to 1.5, and so does 1.2. The margin of
    // 1e-9 keeps a rounding difference from counting the current step as the next one. At 4.0 no
    // step is larger and the zoom stays.
    add(view, "zoomIn", tr("Zoom &In"), QKeySequence::ZoomIn, [this] {
        for (double z : steps)
            if (z > page_->zoom() + 1e-9) {
                page_->setZoom(z);
                break;
            }
    });
    // Walks the same steps from the top down, so 1.2 goes to 1.0, and at 0.5 nothing happens. The
    // array is static, which is why the slots can use it after buildMenus() has returned.
    add(view, "zoomOut", tr("Zoom &Out"), QKeySequence::ZoomOut, [this] {
        for (auto it = std::rbegin(steps); it != std::rend(steps); ++it)
            if (*it < page_->zoom() - 1e-9) {
                page_->setZoom(*it);
                break;
            }
    });
    add(view, "actualSize", tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
        [this] { page_->setZoom(1.0); });

    QMenu* screen = menuBar()->addMenu(tr("&Screen"));
    add(screen, "run", tr("&Run"), QKeySequence(Qt::Key_F5), [this] { run(); });
    add(screen, "check", tr("&Check"), QKeySequence(Qt::Key_F7), [this] { check(); });

    QToolBar* palette = addToolBar(tr("Palette"));
    palette->setObjectName(QStringLiteral("palette"));
    const std::pair<const char*, NewControl> kinds[] = {
        {"addLabel", NewControl::Label},
        {"addTextField", NewControl::TextField},
        {"addNumberField", NewControl::NumberField},
        {"addDateField", NewControl::DateField},
        {"addCommandButton", NewControl::CommandButton},
        {"addLine", NewControl::Line}};
    const QStringList names{tr("Label"), tr("Text"),   tr("Number"),
                            tr("Date"),  tr("Button"), tr("Line")};
    // kinds and names are matched by position, like the tables of the Format menu.
    for (int i = 0; i < 6; ++i) {
        const NewControl kind = kinds[i].second;
        QAction* a = palette->addAction(names[i]);
        a->setObjectName(QLatin1String(kinds[i].first));
        connect(a, &QAction::triggered, this, [this, kind] { addControl(kind); });
    }
    palette->addSeparator();
    // The palette shows the very actions of the Screen menu, so text, shortcut and state are kept
    // once. They are looked up by name, which requires that menu to be built before this point.
    palette->addAction(action(QStringLiteral("run")));
    palette->addAction(action(QStringLiteral("check")));
}

void DesignerWindow::updateTitle() {
    // Both values go into a single arg() call, so a path that happens to contain "%2" is not
    // itself filled in.
    setWindowTitle(QStringLiteral("%1%2 - designer")
                       .arg(document_.path().isEmpty() ? tr("Untitled")
                                                       : QDir::toNativeSeparators(document_.path()),
                            document_.isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::selectionChanged() {
    const QList<int>& sel = page_->selection();
    properties_->setSelection(sel);
    // The script pane works on exactly one control; -1 stands for none, both for an empty
    // selection and for several controls.
    script_->setControl(sel.size() == 1 ? sel.front() : -1);
}

void DesignerWindow::report(const QString& text) {
    statusBar()->showMessage(text, 10000);
}

// Returns the index of the new control, which is then selected, or -1 when the layout refused it.
// Each case below fills a draft with a free name and default sizes; the top is worked out after
// the switch, whatever the draft says.
int DesignerWindow::addControl(NewControl kind) {
    script_->flush();
    const LayoutSource& s = document_.source();
    ControlDraft d;
    switch (kind) {
        case NewControl::Label:
            d = {QStringLiteral("label"), freeName(s, QStringLiteral("Label")), 0, 10, 7, 30, {}};
            d.properties = {{QStringLiteral("caption"), d.name},
                            {QStringLiteral("occurrence"), QStringLiteral("1")}};
            break;
        case NewControl::TextField:
        case NewControl::NumberField:
        case NewControl::DateField: {
            const char* type = kind == NewControl::TextField     ? "text"
                               : kind == NewControl::NumberField ? "number"
                                                                 : "date";
            const QString prefix = kind == NewControl::TextField     ? QStringLiteral("Text")
                                   : kind == NewControl::NumberField ? QStringLiteral("Number")
                                                                     : QStringLiteral("Date");
            d = {QStringLiteral("textbox"),
                 freeName(s, prefix),
                 0,
                 10,
                 7,
                 kind == NewControl::NumberField ? 20.0 : 30.0,
                 {}};
            d.properties = {{QStringLiteral("occurrence"), QStringLiteral("1")},
                            {QStringLiteral("fieldtype"), QString::fromLatin1(type)}};
            if (kind == NewControl::TextField)
                d.properties.push_back({QStringLiteral("size"), QStringLiteral("10")});
            if (kind == NewControl::NumberField)
                d.properties.push_back({QStringLiteral("size"), QStringLiteral("4")});
            break;
        }
        case NewControl::CommandButton:
            d = {QStringLiteral("commandbutton"),
                 freeName(s, QStringLiteral("Command")),
                 0,
                 10,
                 9,
                 30,
                 {}};
            // The loader names every control that has properties by its occurrence.
            d.properties = {{QStringLiteral("caption"), d.name},
                            {QStringLiteral("occurrence"), QStringLiteral("1")}};
            break;
        case NewControl::Line:
            d = {QStringLiteral("line"), freeName(s, QStringLiteral("Line")), 0, 10, 0, 50, {}};
            break;
    }
    // A new control goes below everything on the page, where it covers nothing.
    double bottom = 0;
    for (int i = 0; i < int(s.controls().size()); ++i)
        bottom = std::max(bottom, page_->controlRectMm(i).bottom());
    // With the lowest control ending at 40 the new one starts at 43; on an empty page it starts at
    // 3.
    d.top = bottom + 3;
    // When it would reach past the page it goes near the top instead, where it may cover others:
    // on a page 160 high whose last control ends at 155, a height of 7 gives 158 + 7 = 165, so the
    // top becomes 10.
    if (d.top + d.height > s.pageValue(u"pageheight", 160)) d.top = 10;
    int index = -1;
    try {
        // The index is taken inside the change, on edit()'s copy. It holds afterwards because that
        // copy becomes the document; if the insertion throws, the document is untouched and no
        // undo step is made.
        document_.edit(tr("Add %1").arg(d.name),
                       [&](LayoutSource& src) { index = src.insertControl(-1, d); });
    } catch (const automation::Error& e) {
        report(e.description());
        return -1;
    }
    page_->setSelection({index});
    page_->setFocus();
    return index;
}

// Puts the selection on the clipboard in two forms: a streamed list under kControlsMime, which
// paste() prefers because it keeps the elements apart, and plain text for other programs. An empty
// selection leaves the clipboard as it was.
void DesignerWindow::copy() {
    const QList<int>& sel = page_->selection();
    if (sel.isEmpty()) return;
    QList<int> ordered = sel;
    // The selection is in the order of selecting, where the first one is the model for arranging.
    // Sorting a copy by index gives the layout's order without disturbing that.
    std::sort(ordered.begin(), ordered.end());
    QStringList elements;
    for (int i : ordered) elements << document_.source().controlText(i);
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    out << elements;
    auto* mime = new QMimeData;
    mime->setData(kControlsMime, packed);
    mime->setText(elements.join(u'\n'));
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

// Copying comes first because it reads the elements through the selected indexes, which deletion
// makes invalid.
void DesignerWindow::cut() {
    copy();
    page_->deleteSelection();
}

void DesignerWindow::paste() {
    // The clipboard may return null, so both branches test the pointer. Plain text is taken as one
    // element, whatever its number of lines.
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QStringList elements;
    if (mime && mime->hasFormat(kControlsMime)) {
        QDataStream in(mime->data(kControlsMime));
        in >> elements;
    } else if (mime && mime->hasText()) {
        elements << mime->text();  // a control element typed or copied elsewhere
    }
    if (!elements.isEmpty()) pasteElements(elements);
}

// Uses the same path as paste() but hands the elements over directly, so the clipboard keeps its
// contents.
void DesignerWindow::duplicate() {
    QList<int> ordered = page_->selection();
    std::sort(ordered.begin(), ordered.end());
    QStringList elements;
    for (int i : ordered) elements << document_.source().controlText(i);
    if (!elements.isEmpty()) pasteElements(elements);
}

// Inserts, renumbers, renames and moves all elements within one edit, so one undo removes the
// whole paste and an error in any element leaves none of them behind. The list must not be empty,
// or the extent of the block below would be meaningless; both callers check that.
void DesignerWindow::pasteElements(const QStringList& elements) {
    script_->flush();
    QList<int> added;
    try {
        document_.edit(tr("Paste"), [&](LayoutSource& s) {
            // Controls are inserted at the end, so indexes below this count are the ones that were
            // there before the paste.
            const int first = int(s.controls().size());
            for (const QString& e : elements) added << s.insertControlText(-1, e);
            // The pasted controls as one block: a row of fields becomes the next row.
            double top = 1e9, bottom = -1e9;
            for (int i : added) {
                top = std::min(top, s.controls()[size_t(i)].number(u"top"));
                bottom = std::max(bottom, s.controls()[size_t(i)].number(u"top") +
                                              s.controls()[size_t(i)].number(u"height"));
            }
            // The extent is measured before anything moves, so each control shifts by the same
            // amount. Fields at 10 and 20, both 7 high, span 10 to 27; the pitch is 27 - 10 + 2 =
            // 19 and they land at 29 and 39, keeping their distance.
            const double pitch = bottom - top + 2;
            for (int i : added) {
                // A copy, not a reference: the setters below change the layout while the name, top
                // and left it was pasted with are still needed.
                const SourceControl c = s.controls()[size_t(i)];
                bool numbered = false;
                // A missing occurrence or one that is not a number leaves numbered false, and the
                // control is then treated as one without occurrences.
                const int occurrence = c.propertyText(u"occurrence").trimmed().toInt(&numbered);
                // A command button is named without its occurrence: it always needs a new name.
                if (numbered && occurrence > 0 && c.type() != u"commandbutton") {
                    // The next occurrence of that name among the controls before the paste.
                    int next = occurrence;
                    // The search starts from the control's own number and takes the highest found.
                    // A field pasted with occurrence 1 beside others of its name numbered 1 to 3
                    // gets 4. Text that is no number converts to 0 and so never wins.
                    for (int k = 0; k < first; ++k) {
                        const SourceControl& o = s.controls()[size_t(k)];
                        if (o.name().compare(c.name(), Qt::CaseInsensitive) == 0)
                            next = std::max(next, o.propertyText(u"occurrence").trimmed().toInt());
                    }
                    s.setProperty(i, QStringLiteral("occurrence"), QString::number(next + 1));
                    s.setNumber(i, QStringLiteral("top"), c.number(u"top") + pitch);
                } else {
                    // A control without occurrences needs a name of its own; the one it
                    // came with stays when no other control has it.
                    int users = 0;
                    // The count includes the pasted control itself, so more than one means that
                    // the name is shared. Controls pasted before it count too, under any new name
                    // they have already received.
                    for (const SourceControl& o : s.controls())
                        if (o.name().compare(c.name(), Qt::CaseInsensitive) == 0) ++users;
                    if (users > 1) {
                        // Trailing digits are dropped so that numbers do not pile up: a second
                        // Command1 becomes Command2 if that is free, not Command11. A name made of
                        // digits alone leaves nothing, and "control" takes its place.
                        QString base = c.name();
                        while (!base.isEmpty() && base.back().isDigit()) base.chop(1);
                        if (base.isEmpty()) base = QStringLiteral("control");
                        s.setAttribute(i, QStringLiteral("name"), freeName(s, base));
                    }
                    // A small shift both ways keeps the copy from lying exactly over the control
                    // it came from.
                    s.setNumber(i, QStringLiteral("top"), c.number(u"top") + 5);
                    s.setNumber(i, QStringLiteral("left"), c.number(u"left") + 5);
                }
            }
        });
    } catch (const automation::Error& e) {
        report(e.description());
        return;
    }
    page_->setSelection(added);
    page_->setFocus();
}

void DesignerWindow::arrange(Arrange how) {
    const QList<int> sel = page_->selection();
    const bool distribute = how == Arrange::DistributeAcross || how == Arrange::DistributeDown;
    // Distributing keeps the two outer controls in place and moves those between them, so it needs
    // a third; the other arrangements need a model and one follower.
    if (sel.size() < (distribute ? 3 : 2)) {
        report(distribute ? tr("Select three or more controls to distribute them")
                          : tr("Select two or more controls: the first one selected is the model"));
        return;
    }
    // The first control selected is the one the others follow.
    const QRectF model = page_->controlRectMm(sel.front());
    // edit() changes a copy, so the rectangles asked of the page inside the change are still those
    // from before it, however many controls have been set already.
    document_.edit(tr("Arrange"), [&](LayoutSource& s) {
        if (distribute) {
            const bool across = how == Arrange::DistributeAcross;
            QList<int> order = sel;
            // Distribution follows the position on the page, not the order of selecting.
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                const QRectF ra = page_->controlRectMm(a), rb = page_->controlRectMm(b);
                return across ? ra.left() < rb.left() : ra.top() < rb.top();
            });
            const QRectF first = page_->controlRectMm(order.front());
            const QRectF last = page_->controlRectMm(order.back());
            double sizes = 0;
            for (int i : order)
                sizes +=
                    across ? page_->controlRectMm(i).width() : page_->controlRectMm(i).height();
            const double span = across ? last.right() - first.left() : last.bottom() - first.top();
            // The gap is the free space shared evenly. Widths 10, 20 and 10 between 0 and 70 leave
            // 30 for two gaps of 15, so the left edges become 0, 25 and 60. Controls too large for
            // the span give a negative gap and overlap evenly. With at least three controls the
            // divisor is never 0.
            const double gap = (span - sizes) / (order.size() - 1);
            double at = across ? first.left() : first.top();
            for (int i : order) {
                const QRectF r = page_->controlRectMm(i);
                s.setNumber(i, across ? QStringLiteral("left") : QStringLiteral("top"), at);
                at += (across ? r.width() : r.height()) + gap;
            }
            return;
        }
        for (int i : sel) {
            const QRectF r = page_->controlRectMm(i);
            switch (how) {
                case Arrange::AlignLeft:
                    s.setNumber(i, QStringLiteral("left"), model.left());
                    break;
                case Arrange::AlignRight:
                    // Only left is written, so the width stays: a model ending at 80 puts a
                    // control 30 wide at 50. Bottom alignment works the same way with top and
                    // height.
                    s.setNumber(i, QStringLiteral("left"), model.right() - r.width());
                    break;
                case Arrange::AlignTop:
                    s.setNumber(i, QStringLiteral("top"), model.top());
                    break;
                case Arrange::AlignBottom:
                    s.setNumber(i, QStringLiteral("top"), model.bottom() - r.height());
                    break;
                case Arrange::SameWidth:
                    // The size commands leave left and top alone, so a control grows or shrinks
                    // from its top left corner.
                    s.setNumber(i, QStringLiteral("width"), model.width());
                    break;
                case Arrange::SameHeight:
                    s.setNumber(i, QStringLiteral("height"), model.height());
                    break;
                case Arrange::SameSize:
                    s.setNumber(i, QStringLiteral("width"), model.width());
                    s.setNumber(i, QStringLiteral("height"), model.height());
                    break;
                default:
                    break;
            }
        }
    });
}

void DesignerWindow::run() {
    script_->flush();
    // Only one screen runs at a time. A second call brings it to the front, still showing the
    // layout it was started with.
    if (run_) {
        run_->raise();
        return;
    }
    // The screen reads a copy of the unsaved layout beside the file, so that what the layout
    // names relative to its folder is found; a folder that cannot be written takes the copy
    // in the temporary folder instead.
    const QFileInfo info(document_.path().isEmpty()
                             ? QDir::current().filePath(QStringLiteral("untitled.xml"))
                             : document_.path());
    auto copy = std::make_unique<QTemporaryFile>(
        info.dir().filePath(QStringLiteral(".%1-run-XXXXXX.xml").arg(info.completeBaseName())));
    if (!copy->open()) {
        copy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(
            QStringLiteral("%1-run-XXXXXX.xml").arg(info.completeBaseName())));
        if (!copy->open()) {
            report(tr("The screen cannot run: no temporary copy of the layout can be written (%1)")
                       .arg(copy->errorString()));
            return;
        }
    }
    // Written data may stay in the file's buffer, so a full disk can show up only in flush(); both
    // results are checked before the screen is given the file.
    if (copy->write(document_.source().bytes()) != document_.source().bytes().size() ||
        !copy->flush()) {
        report(tr("The screen cannot run: %1: %2").arg(copy->fileName(), copy->errorString()));
        return;
    }
    copy->close();
    // Closing keeps the file on disk, but destroying the QTemporaryFile removes it. The member
    // therefore holds it for as long as the screen may read it.
    runCopy_ = std::move(copy);
    // The folder passed is that of the document, even when the copy had to go to the temporary
    // folder.
    auto* window = new engine::DemoWindow(info.absolutePath(), runCopy_->fileName());
    window->setObjectName(QStringLiteral("runWindow"));
    window->setWindowTitle(tr("%1 - running").arg(info.fileName()));
    // Blocks the designer while the screen runs; the modality has to be set before the window is
    // shown.
    window->setWindowModality(Qt::ApplicationModal);
    run_ = window;
    // Tied to the destruction of the window, not to its closing, so the copy outlives every use
    // the window makes of it. Then the keyboard returns to the page.
    connect(window, &QObject::destroyed, this, [this] {
        runCopy_.reset();
        activateWindow();
        page_->setFocus();
    });
    window->show();
}

void DesignerWindow::check() {
    script_->flush();
    problems_->clear();
    const auto found = checkSource(document_.source(), document_.path());
    for (const LayoutProblem& p : found) {
        // An item built with the list as its parent adds itself at the end and belongs to the
        // list, so no addItem() or delete is needed; clear() above deletes the old ones.
        auto* item = new QListWidgetItem(p.text, problems_);
        item->setData(Qt::UserRole, p.control);
    }
    if (found.empty()) new QListWidgetItem(tr("No problems found"), problems_);
    report(found.empty()       ? tr("No problems found")
           : found.size() == 1 ? tr("1 problem")
                               : tr("%1 problems").arg(found.size()));
}

// Returns true only when the layout has been written. closeEvent() relies on this: a cancelled
// dialog or a failed write must keep the window open.
bool DesignerWindow::save() {
    if (document_.path().isEmpty()) return saveAs();
    script_->flush();
    try {
        document_.save();
    } catch (const automation::Error& e) {
        ui::MessageBoxRequest req;
        req.text = tr("The layout was not saved.\n%1").arg(e.description());
        req.icon = ui::msgbox::Critical;
        req.owner = this;
        ui::Dialogs::current().messageBox(req);
        return false;
    }
    // A new document saved without any change has a stack that is already clean, so no
    // cleanChanged comes and the title must be refreshed here to lose its asterisk.
    updateTitle();
    report(tr("Saved %1").arg(QDir::toNativeSeparators(document_.path())));
    return true;
}

bool DesignerWindow::saveAs() {
    ui::FileDialogRequest req;
    req.filter = kLayoutFilter;
    req.fileName = document_.path();
    req.owner = this;
    const auto path = ui::Dialogs::current().saveFile(req);
    if (!path) return false;
    script_->flush();
    try {
        // The document takes the new path only after the write has succeeded, so after an error it
        // still belongs to its former file.
        document_.save(*path);
    } catch (const automation::Error& e) {
        report(e.description());
        return false;
    }
    updateTitle();
    return true;
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
    // Without this, text still being typed would not count in isModified() and the window could
    // close without asking.
    script_->flush();
    if (!document_.isModified()) {
        event->accept();
        return;
    }
    ui::MessageBoxRequest req;
    req.text = tr("Save the changes to %1?").arg(QFileInfo(document_.path()).fileName());
    req.buttons = ui::msgbox::YesNoCancel;
    req.icon = ui::msgbox::Exclamation;
    req.owner = this;
    const int answer = ui::Dialogs::current().messageBox(req);
    // Yes closes only if save() succeeds, No closes and drops the changes, and any other answer
    // keeps the window open.
    if (answer == ui::msgbox::Yes ? save() : answer == ui::msgbox::No)
        event->accept();
    else
        event->ignore();
}

}  // namespace designer
