// ScenarioDialogs: the person at the modal windows while a screen scenario runs. The scenario
// queues its answers (Screen.Answer) in the order the dialogs will appear; every message box
// is recorded (Screen.Messages). A dialog that finds no fitting answer is the scenario's
// failure: the first such failure is kept, the dialog is dismissed as Escape would dismiss it,
// every later dialog is dismissed the same way without taking an answer, and the scenario
// stops at the end of the step that caused it.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "ui/dialogs.h"

namespace engine::scenario {

class ScenarioDialogs : public ui::Dialogs {
public:
    enum class Kind { Message, Input, File, Print, Script };

    struct Answer {
        Kind kind = Kind::Message;
        bool cancel = false;  // for Script: "wait" (keep waiting); a Script answer without it stops
        int number = 0;       // the button of a message box, the copies of a print dialog
        QString text;         // the path of a file dialog, the text of an input box
    };

    struct Message {
        QString text;
        QString title;  // as shown: the program's default title when the request had none
        int icon = 0;
        int buttons = 0;
    };

    // `printFallback` names the file a printout goes to when the scenario gave no PrintTo:
    // a scenario never prints on paper.
    explicit ScenarioDialogs(std::function<QString()> printFallback);

    void queue(Answer answer) { answers_.push_back(std::move(answer)); }
    // The next printout (the next print dialog that is answered) goes to this PDF file.
    void setPrintTarget(QString path) { printTarget_ = std::move(path); }

    const std::vector<Message>& messages() const { return messages_; }
    // The first dialog that went unanswered, "" when there was none.
    const QString& failure() const { return failure_; }
    void fail(const QString& reason);
    // Answers queued and never used, described one by one.
    QStringList unusedAnswers() const;

    static QString describe(const Answer& answer);

    int messageBox(const ui::MessageBoxRequest& request) override;
    std::optional<QString> inputBox(const ui::InputBoxRequest& request) override;
    std::optional<QString> openFile(const ui::FileDialogRequest& request) override;
    std::optional<QString> saveFile(const ui::FileDialogRequest& request) override;
    std::optional<int> printDialog(const ui::PrintDialogRequest& request) override;
    bool stopScript(const ui::ScriptTimeoutRequest& request) override;

private:
    // The answer for a dialog of `kind`, or none (the failure recorded) when the queue is
    // empty, its head is for another kind of dialog, or a failure has already happened.
    std::optional<Answer> take(Kind kind, const QString& dialog);
    std::optional<QString> file(bool open, const ui::FileDialogRequest& request);

    std::function<QString()> printFallback_;
    std::deque<Answer> answers_;
    std::vector<Message> messages_;
    QString printTarget_;
    QString failure_;
};

}  // namespace engine::scenario
