// ScriptedDialogs: the stand-in for the person at a modal window, for tests. Answers are queued
// in the order the dialogs will appear; every call is recorded (kind, title, text, icon,
// buttons, filter, file name, copies). A dialog without a queued answer, or with an answer of
// another kind, fails loudly: it is recorded as a failure, printed, and thrown as
// ScriptedDialogs::MissingAnswer (not an automation::Error, so no "ignore the failure" rule of
// the system can swallow it).
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "dialogs.h"

namespace ui {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { MessageBox, InputBox, OpenFile, SaveFile, Print };

    struct Call {
        Kind kind;
        QString title;
        QString text;  // message or prompt
        int buttons = 0;
        int icon = 0;
        int defaultButton = 0;
        QString filter;    // file dialogs
        QString fileName;  // file dialogs: the name the dialog started with; input: default
        int copies = 0;    // print dialog: the copies it started with
    };

    struct MissingAnswer : std::logic_error {
        using std::logic_error::logic_error;
    };

    // Queues the answer to the next dialog of that kind (in call order over all kinds).
    ScriptedDialogs& answerMessageBox(int result = msgbox::OK);
    ScriptedDialogs& answerInput(QString text);
    ScriptedDialogs& cancelInput();
    ScriptedDialogs& answerOpenFile(QString path);
    ScriptedDialogs& answerSaveFile(QString path);
    ScriptedDialogs& cancelFile(Kind kind);  // Kind::OpenFile or Kind::SaveFile
    ScriptedDialogs& answerPrint(int copies);
    ScriptedDialogs& cancelPrint();

    const std::vector<Call>& calls() const { return calls_; }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }
    // Texts of the failures so far (a dialog without its answer).
    const QStringList& failures() const { return failures_; }

    int messageBox(const MessageBoxRequest& request) override;
    std::optional<QString> inputBox(const InputBoxRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<int> printDialog(const PrintDialogRequest& request) override;

private:
    struct Answer {
        Kind kind;
        bool cancelled = false;
        int number = 0;
        QString text;
    };
    Answer take(Kind kind, const Call& call);

    std::deque<Answer> answers_;
    std::vector<Call> calls_;
    QStringList failures_;
};

// Installs scripted dialogs for the life of a scope and puts the previous ones back.
class ScopedDialogs {
public:
    ScopedDialogs() : dialogs_(std::make_shared<ScriptedDialogs>()) {
        previous_ = Dialogs::install(dialogs_);
    }
    ~ScopedDialogs() { Dialogs::install(previous_); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

    ScriptedDialogs* operator->() const { return dialogs_.get(); }
    ScriptedDialogs& operator*() const { return *dialogs_; }

private:
    std::shared_ptr<ScriptedDialogs> dialogs_;
    std::shared_ptr<Dialogs> previous_;
};

}  // namespace ui
