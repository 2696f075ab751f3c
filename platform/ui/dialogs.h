// Dialogs: the one seam through which the system puts a modal question to the person at the
// screen: message box, input box, open and save file dialogs, print dialog. The installed
// implementation answers; programs use the Qt one (the default), tests install scripted
// answers. Everything that shows a dialog (controls, services, the script MsgBox) calls
// Dialogs::current().
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace ui {

// The platform's message box numbers: buttons, icon and default button combine in one style.
namespace msgbox {
// Buttons
inline constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                     RetryCancel = 5;
// Icons
inline constexpr int NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64;
// Default button
inline constexpr int DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
                     DefaultButton4 = 768;
// Results
inline constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace msgbox

struct MessageBoxRequest {
    QString text;
    QString title;  // "" for the program's default title
    int buttons = msgbox::OKOnly;
    int icon = msgbox::NoIcon;
    int defaultButton = 0;     // 0 for the first button, 1 the second, ...
    QWidget* owner = nullptr;  // null: the active window

    // A request from the style number of MsgBox (buttons + icon + default button + flags).
    static MessageBoxRequest fromStyle(QString text, int style, QString title = {});
};

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
    QWidget* owner = nullptr;
};

struct FileDialogRequest {
    QString title;        // "" for the dialog's own
    QString filter;       // the platform's form: "text|pattern|text|pattern", patterns by ";"
    int filterIndex = 1;  // the filter shown first, from 1
    QString fileName;     // the name the dialog starts with (the one chosen last)
    QString initialDir;
    QWidget* owner = nullptr;
};

struct PrintDialogRequest {
    int copies = 1;
    QPrinter* printer = nullptr;  // configured by the dialog (printer, paper, output file)
    QWidget* owner = nullptr;
};

// A script of the screen has run past its host's time-out.
struct ScriptTimeoutRequest {
    int seconds = 0;  // how long it has run, modal waits left out
    QWidget* owner = nullptr;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Whether to stop the script (true) or keep waiting for another time-out (false). Without
    // a person to ask the script is stopped.
    virtual bool stopScript(const ScriptTimeoutRequest& request);

    // The button chosen (msgbox::Result).
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // The text entered; nullopt when the person cancelled.
    virtual std::optional<QString> inputBox(const InputBoxRequest& request) = 0;
    // The full path chosen; nullopt when the person cancelled.
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    // The number of copies chosen; nullopt when the person cancelled.
    virtual std::optional<int> printDialog(const PrintDialogRequest& request) = 0;

    // The installed implementation (the Qt one until something else is installed).
    static Dialogs& current();
    // Installs `dialogs` (null puts the Qt one back) and returns the one it replaces.
    static std::shared_ptr<Dialogs> install(std::shared_ptr<Dialogs> dialogs);

    // The program's default title for message boxes.
    static QString defaultTitle();
};

// The real dialogs of the desktop (QMessageBox, QInputDialog, QFileDialog, QPrintDialog).
class QtDialogs : public Dialogs {
public:
    // A question with the buttons 停止 (stop, the default) and 待機 (keep waiting, also Escape);
    // its object name is "ScriptTimeout".
    bool stopScript(const ScriptTimeoutRequest& request) override;
    int messageBox(const MessageBoxRequest& request) override;
    std::optional<QString> inputBox(const InputBoxRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<int> printDialog(const PrintDialogRequest& request) override;

    // The platform's filter text in the form QFileDialog takes ("text (pattern pattern);;...").
    static QString qtFilter(const QString& filter);
};

}  // namespace ui
