// The dialogs seam and its Qt implementation.
#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>
#include <vector>

namespace ui {

namespace {

std::shared_ptr<Dialogs>& installed() {
    static std::shared_ptr<Dialogs> d;
    return d;
}

}  // namespace

MessageBoxRequest MessageBoxRequest::fromStyle(QString text, int style, QString title) {
    MessageBoxRequest r;
    r.text = std::move(text);
    r.title = std::move(title);
    r.buttons = style & 0x7;
    r.icon = style & 0x70;
    r.defaultButton = (style & 0x300) >> 8;
    return r;
}

Dialogs& Dialogs::current() {
    auto& d = installed();
    if (!d) d = std::make_shared<QtDialogs>();
    return *d;
}

std::shared_ptr<Dialogs> Dialogs::install(std::shared_ptr<Dialogs> dialogs) {
    auto previous = installed();
    installed() = std::move(dialogs);
    return previous;
}

QString Dialogs::defaultTitle() {
    QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

static QWidget* ownerOr(QWidget* owner) {
    return owner ? owner : QApplication::activeWindow();
}

namespace {

// Gives the keyboard focus back when a dialog closes: the window that was active is activated
// again, with the widget that had the focus in it. A window manager usually does the first
// (the dialog was a transient of that window), but not at once, and without a window manager
// nobody does; the focus widget is the window's own, which the dialog has not touched.
class FocusReturn {
public:
    FocusReturn()
        : widget_(QApplication::focusWidget()),
          window_(widget_ ? widget_->window() : QApplication::activeWindow()) {}
    ~FocusReturn() {
        if (!window_ || !window_->isVisible()) return;
        if (widget_ && widget_->window() == window_ && window_->focusWidget() != widget_ &&
            widget_->isVisible() && widget_->isEnabled())
            widget_->setFocus(Qt::ActiveWindowFocusReason);
        if (QApplication::activeWindow() != window_) window_->activateWindow();
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> widget_;
    QPointer<QWidget> window_;
};

}  // namespace

int QtDialogs::messageBox(const MessageBoxRequest& r) {
    FocusReturn focusReturn;
    QMessageBox box(ownerOr(r.owner));
    box.setWindowTitle(r.title.isEmpty() ? defaultTitle() : r.title);
    box.setText(r.text);
    switch (r.icon) {
        case msgbox::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case msgbox::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case msgbox::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case msgbox::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (r.buttons) {
        case msgbox::OKCancel:
            choices = {{QMessageBox::Ok, msgbox::OK}, {QMessageBox::Cancel, msgbox::Cancel}};
            break;
        case msgbox::AbortRetryIgnore:
            choices = {{QMessageBox::Abort, msgbox::Abort},
                       {QMessageBox::Retry, msgbox::Retry},
                       {QMessageBox::Ignore, msgbox::Ignore}};
            break;
        case msgbox::YesNoCancel:
            choices = {{QMessageBox::Yes, msgbox::Yes},
                       {QMessageBox::No, msgbox::No},
                       {QMessageBox::Cancel, msgbox::Cancel}};
            break;
        case msgbox::YesNo:
            choices = {{QMessageBox::Yes, msgbox::Yes}, {QMessageBox::No, msgbox::No}};
            break;
        case msgbox::RetryCancel:
            choices = {{QMessageBox::Retry, msgbox::Retry}, {QMessageBox::Cancel, msgbox::Cancel}};
            break;
        default:
            choices = {{QMessageBox::Ok, msgbox::OK}};
            break;
    }
    for (const auto& c : choices) box.addButton(c.button);
    size_t def = static_cast<size_t>(r.defaultButton) < choices.size()
                     ? static_cast<size_t>(r.defaultButton)
                     : 0;
    box.setDefaultButton(choices[def].button);
    // Closing the box answers like its cancel button, or its only button.
    QMessageBox::StandardButton escape = choices.back().button;
    for (const auto& c : choices)
        if (c.result == msgbox::Cancel) escape = c.button;
    box.setEscapeButton(escape);
    box.exec();
    auto* clicked = box.clickedButton();
    for (const auto& c : choices)
        if (clicked && box.standardButton(clicked) == c.button) return c.result;
    for (const auto& c : choices)
        if (c.button == escape) return c.result;
    return msgbox::OK;
}

bool Dialogs::stopScript(const ScriptTimeoutRequest&) {
    return true;
}

bool QtDialogs::stopScript(const ScriptTimeoutRequest& r) {
    FocusReturn focusReturn;
    QMessageBox box(ownerOr(r.owner));
    box.setObjectName(QStringLiteral("ScriptTimeout"));
    box.setWindowTitle(defaultTitle());
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("スクリプトの実行に時間がかかっています（%1 秒）。\n"
                               "スクリプトを停止しますか？")
                    .arg(r.seconds));
    QPushButton* stop = box.addButton(QStringLiteral("停止"), QMessageBox::AcceptRole);
    QPushButton* wait = box.addButton(QStringLiteral("待機"), QMessageBox::RejectRole);
    box.setDefaultButton(stop);
    box.setEscapeButton(wait);
    box.exec();
    return box.clickedButton() != wait;
}

std::optional<QString> QtDialogs::inputBox(const InputBoxRequest& r) {
    FocusReturn focusReturn;
    bool ok = false;
    QString text =
        QInputDialog::getText(ownerOr(r.owner), r.title.isEmpty() ? defaultTitle() : r.title,
                              r.prompt, QLineEdit::Normal, r.defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

QString QtDialogs::qtFilter(const QString& filter) {
    if (filter.isEmpty()) return {};
    QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        patterns = patterns.simplified();
        // The dialog reads the patterns from the last parentheses: a text that ends with its
        // own patterns there ("XMLﾌｧｲﾙ(*.xml)") is shown as it is, any other gets them added.
        const QString& text = parts[i];
        const qsizetype open = text.lastIndexOf(u'(');
        if (text.endsWith(u')') && open >= 0) {
            QString own = text.mid(open + 1, text.size() - open - 2);
            own.replace(u';', u' ');
            if (own.simplified() == patterns) {
                out << text;
                continue;
            }
        }
        out << QStringLiteral("%1 (%2)").arg(text, patterns);
    }
    return out.join(QLatin1String(";;"));
}

// The file list shows name, size, type and date, each column as wide as its header and its
// entries, so that neither the translated headers nor the file names are cut; the name column
// takes what room is left. The list is filled in the background, so the widths follow each
// folder as it arrives.
static void showReadableColumns(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!tree || !model) return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    auto fit = [tree, header] {
        const int columns = header->count();
        int others = 0;
        for (int c = 1; c < columns; ++c) {
            tree->resizeColumnToContents(c);
            others += header->sectionSize(c);
        }
        tree->resizeColumnToContents(0);
        const int room = tree->viewport()->width() - others;
        if (header->sectionSize(0) < room) header->resizeSection(0, room);
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, fit);
    // Room for the four columns of a folder of data documents, however the desktop sizes it.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 440)));
}

static std::optional<QString> fileDialog(const FileDialogRequest& r, bool save) {
    FocusReturn focusReturn;
    QFileDialog dialog(ownerOr(r.owner), r.title);
    // The toolkit's own dialog, in every desktop: it is the one that speaks the program's
    // language (the translations loaded at start-up) and whose columns are sized here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString filters = QtDialogs::qtFilter(r.filter);
    if (!filters.isEmpty()) {
        QStringList list = filters.split(QLatin1String(";;"));
        dialog.setNameFilters(list);
        int index = r.filterIndex - 1;
        if (index >= 0 && index < list.size()) dialog.selectNameFilter(list[index]);
    }
    QFileInfo start(r.fileName);
    if (!r.initialDir.isEmpty())
        dialog.setDirectory(r.initialDir);
    else if (!r.fileName.isEmpty() && start.dir().exists())
        dialog.setDirectory(start.dir());
    if (!r.fileName.isEmpty()) dialog.selectFile(start.fileName());
    showReadableColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

std::optional<QString> QtDialogs::openFile(const FileDialogRequest& r) {
    return fileDialog(r, false);
}
std::optional<QString> QtDialogs::saveFile(const FileDialogRequest& r) {
    return fileDialog(r, true);
}

std::optional<int> QtDialogs::printDialog(const PrintDialogRequest& r) {
    FocusReturn focusReturn;
    QPrinter fallback(QPrinter::HighResolution);
    QPrinter* printer = r.printer ? r.printer : &fallback;
    printer->setCopyCount(std::max(1, r.copies));
    QPrintDialog dialog(printer, ownerOr(r.owner));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::max(1, printer->copyCount());
}

}  // namespace ui
