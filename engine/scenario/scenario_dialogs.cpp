// The scenario's answers to the screen's dialogs, and the record of its message boxes.
#include "scenario_dialogs.h"

#include <QFileInfo>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

namespace engine::scenario {

namespace {

// These words also appear in failure texts as the first argument of Screen.Answer, so they must
// match what a scenario writes there. The switch has no default, which lets a compiler warn when a
// new Kind lacks a case.
const char* kindName(ScenarioDialogs::Kind kind) {
    switch (kind) {
        case ScenarioDialogs::Kind::Message:
            return "message";
        case ScenarioDialogs::Kind::Input:
            return "input";
        case ScenarioDialogs::Kind::File:
            return "file";
        case ScenarioDialogs::Kind::Print:
            return "print";
        case ScenarioDialogs::Kind::Script:
            return "script";
    }
    return "?";
}

// The buttons of a message box style, in the order the box shows them.
std::vector<int> buttonsOf(int style) {
    namespace mb = ui::msgbox;
    // The whole value is compared, so callers pass only the button part of a style; with icon bits
    // mixed in it would fall through to the single OK.
    switch (style) {
        case mb::OKCancel:
            return {mb::OK, mb::Cancel};
        case mb::AbortRetryIgnore:
            return {mb::Abort, mb::Retry, mb::Ignore};
        case mb::YesNoCancel:
            return {mb::Yes, mb::No, mb::Cancel};
        case mb::YesNo:
            return {mb::Yes, mb::No};
        case mb::RetryCancel:
            return {mb::Retry, mb::Cancel};
        default:
            return {mb::OK};
    }
}

QString buttonName(int button) {
    static const char* const names[] = {"?",     "OK",     "Cancel", "Abort",
                                        "Retry", "Ignore", "Yes",    "No"};
    // The table is indexed by button number, 1 to 7; anything else, such as 0 or 8, gives "?"
    // instead of reading past its end.
    return QString::fromLatin1(button >= 1 && button <= 7 ? names[button] : names[0]);
}

// What closing the box without choosing gives: Cancel where there is one, else the box's
// safe answer.
int dismissed(int style) {
    namespace mb = ui::msgbox;
    switch (style) {
        case mb::OKOnly:
            return mb::OK;
        case mb::AbortRetryIgnore:
            return mb::Abort;
        case mb::YesNo:
            return mb::No;
        // This covers the styles that have a Cancel button: OKCancel, YesNoCancel and RetryCancel.
        default:
            return mb::Cancel;
    }
}

}  // namespace

ScenarioDialogs::ScenarioDialogs(std::function<QString()> printFallback)
    : printFallback_(std::move(printFallback)) {}

void ScenarioDialogs::fail(const QString& reason) {
    // The first reason is kept, since later failures are often only its consequences. A non-empty
    // failure_ also makes take refuse every further dialog.
    if (failure_.isEmpty()) failure_ = reason;
}

QString ScenarioDialogs::describe(const Answer& a) {
    QString value;
    // For a script question the cancel flag means letting the script run on, hence "wait". In the
    // other kinds it reads "cancel"; otherwise a message answer 6 reads "message 6" and a file
    // answer reads like file "a.txt".
    if (a.kind == Kind::Script)
        value = a.cancel ? QStringLiteral("wait") : QStringLiteral("stop");
    else if (a.cancel)
        value = QStringLiteral("cancel");
    else if (a.kind == Kind::Message || a.kind == Kind::Print)
        value = QString::number(a.number);
    else
        value = QStringLiteral("\"%1\"").arg(a.text);
    return QStringLiteral("%1 %2").arg(QLatin1String(kindName(a.kind)), value);
}

QStringList ScenarioDialogs::unusedAnswers() const {
    QStringList out;
    for (const Answer& a : answers_) out << describe(a);
    return out;
}

std::optional<ScenarioDialogs::Answer> ScenarioDialogs::take(Kind kind, const QString& dialog) {
    // After the first failure the scenario is over: nothing more is answered.
    if (!failure_.isEmpty()) return std::nullopt;
    if (answers_.empty()) {
        fail(QStringLiteral("no answer for the %1 (Screen.Answer \"%2\", ...)")
                 .arg(dialog, QLatin1String(kindName(kind))));
        return std::nullopt;
    }
    // Answers are matched strictly in order, with no search further down the queue. With message 6
    // at the front, an input box fails the scenario with "... appeared, but the next answer is
    // message 6", and that answer stays queued.
    if (answers_.front().kind != kind) {
        fail(QStringLiteral("the %1 appeared, but the next answer is %2")
                 .arg(dialog, describe(answers_.front())));
        return std::nullopt;
    }
    // The copy has to be made before pop_front, which destroys the element that front refers to.
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

int ScenarioDialogs::messageBox(const ui::MessageBoxRequest& r) {
    // The box is recorded before an answer is sought, so one that nobody answers is still in the
    // record. runScenario relies on this to quote the message of a start-up that failed.
    messages_.push_back({r.text, r.title.isEmpty() ? defaultTitle() : r.title, r.icon, r.buttons});
    const QString dialog =
        QStringLiteral("message box \"%1\" (title \"%2\")").arg(r.text, messages_.back().title);
    auto a = take(Kind::Message, dialog);
    if (!a) return dismissed(r.buttons);
    const std::vector<int> buttons = buttonsOf(r.buttons);
    // The answer has been consumed by now, even if it does not fit. For a YesNo box answered with
    // 1, the failure lists "6 Yes, 7 No" and the screen gets No, as if the box had been closed.
    if (std::find(buttons.begin(), buttons.end(), a->number) == buttons.end()) {
        QStringList names;
        for (int b : buttons) names << QStringLiteral("%1 %2").arg(b).arg(buttonName(b));
        fail(QStringLiteral("the %1 has no button %2; its buttons are %3")
                 .arg(dialog)
                 .arg(a->number)
                 .arg(names.join(QStringLiteral(", "))));
        return dismissed(r.buttons);
    }
    return a->number;
}

std::optional<QString> ScenarioDialogs::inputBox(const ui::InputBoxRequest& r) {
    auto a = take(Kind::Input, QStringLiteral("input box \"%1\"").arg(r.prompt));
    // A cancelled box and a failed scenario look alike to the screen. An answer of empty text is
    // different: it comes back as an empty string, not as nullopt.
    if (!a || a->cancel) return std::nullopt;
    return a->text;
}

std::optional<QString> ScenarioDialogs::file(bool open, const ui::FileDialogRequest& r) {
    const QString dialog =
        QStringLiteral("%1 dialog (filter \"%2\")")
            .arg(open ? QStringLiteral("open-file") : QStringLiteral("save-file"), r.filter);
    auto a = take(Kind::File, dialog);
    if (!a || a->cancel) return std::nullopt;
    // A file dialog hands back a full path, and an open dialog only one of a file that exists.
    const QFileInfo chosen(a->text);
    // A save may name a new file, so only opening needs an existing one; a folder does not pass
    // either.
    if (open && !chosen.isFile()) {
        fail(QStringLiteral("the %1 cannot choose \"%2\": there is no such file")
                 .arg(dialog, a->text));
        return std::nullopt;
    }
    // A relative answer is resolved against the process's current directory.
    return chosen.absoluteFilePath();
}

std::optional<QString> ScenarioDialogs::openFile(const ui::FileDialogRequest& r) {
    return file(true, r);
}

std::optional<QString> ScenarioDialogs::saveFile(const ui::FileDialogRequest& r) {
    return file(false, r);
}

std::optional<int> ScenarioDialogs::printDialog(const ui::PrintDialogRequest& r) {
    auto a = take(Kind::Print, QStringLiteral("print dialog"));
    if (!a || a->cancel) return std::nullopt;
    // The dialog chooses where the document goes, as a person would choose "print to file".
    if (r.printer) {
        // A chosen target serves one printout and is then cleared, so the next print without its
        // own goes to the fallback. The fallback is called only when needed, which matters because
        // each call makes a new file name. A request without a printer leaves the target for a
        // later one.
        const QString target = printTarget_.isEmpty() ? printFallback_() : printTarget_;
        printTarget_.clear();
        r.printer->setOutputFormat(QPrinter::PdfFormat);
        r.printer->setOutputFileName(QFileInfo(target).absoluteFilePath());
    }
    return a->number;
}

// Three outcomes: "wait" returns false and the script runs on, "stop" returns true, and a missing
// or wrong answer also returns true, with the failure already noted by take.
bool ScenarioDialogs::stopScript(const ui::ScriptTimeoutRequest& r) {
    auto a = take(
        Kind::Script,
        QStringLiteral("question whether to stop the script (running for %1 s)").arg(r.seconds));
    // Unanswered, the script stops: the scenario is over anyway.
    return !a || !a->cancel;
}

}  // namespace engine::scenario
