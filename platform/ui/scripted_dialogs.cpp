// Scripted answers for tests, and the record of every dialog asked for.
#include "scripted_dialogs.h"

#include <cstdio>

namespace ui {

// Plays back queued answers in place of modal dialogs and records what was asked. The answer and
// cancel methods append to one queue shared by all kinds of dialog, and return the object so that
// calls can be chained. Each dialog method packs its request into a Call and passes it to take,
// which logs it, checks the kind of the front answer and removes that answer. The dialog method
// then turns the answer into its own return type, with an empty optional for a cancelled one.
static const char* kindName(ScriptedDialogs::Kind k) {
    switch (k) {
        case ScriptedDialogs::Kind::MessageBox:
            return "message box";
        case ScriptedDialogs::Kind::InputBox:
            return "input box";
        case ScriptedDialogs::Kind::OpenFile:
            return "open-file dialog";
        case ScriptedDialogs::Kind::SaveFile:
            return "save-file dialog";
        case ScriptedDialogs::Kind::Print:
            return "print dialog";
    }
    // Reached only by a value outside the enumeration.
    return "dialog";
}

ScriptedDialogs& ScriptedDialogs::answerMessageBox(int result) {
    answers_.push_back({Kind::MessageBox, false, result, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerInput(QString text) {
    answers_.push_back({Kind::InputBox, false, 0, std::move(text)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::cancelInput() {
    answers_.push_back({Kind::InputBox, true, 0, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerOpenFile(QString path) {
    answers_.push_back({Kind::OpenFile, false, 0, std::move(path)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerSaveFile(QString path) {
    answers_.push_back({Kind::SaveFile, false, 0, std::move(path)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::cancelFile(Kind kind) {
    answers_.push_back({kind, true, 0, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerPrint(int copies) {
    // The number field carries the copies here and the pressed button's result for a message box.
    answers_.push_back({Kind::Print, false, copies, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::cancelPrint() {
    answers_.push_back({Kind::Print, true, 0, {}});
    return *this;
}

ScriptedDialogs::Answer ScriptedDialogs::take(Kind kind, const Call& call) {
    // Recorded before the check, so calls() also shows a dialog that then fails.
    calls_.push_back(call);
    QString problem;
    if (answers_.empty())
        problem = QStringLiteral("no answer queued for the %1").arg(QLatin1String(kindName(kind)));
    else if (answers_.front().kind != kind)
        problem =
            QStringLiteral("the %1 was asked for, but the next answer is for a %2")
                .arg(QLatin1String(kindName(kind)), QLatin1String(kindName(answers_.front().kind)));
    if (!problem.isEmpty()) {
        // Both texts are filled in by one arg call, so a title that itself contains "%2" is not
        // expanded.
        problem += QStringLiteral(" (title \"%1\", text \"%2\")").arg(call.title, call.text);
        failures_ << problem;
        std::fprintf(stderr, "ScriptedDialogs: %s\n", problem.toUtf8().constData());
        // A mismatched answer stays at the front of the queue: with an input answer first, a
        // message box throws and pendingAnswers() is unchanged.
        throw MissingAnswer(problem.toStdString());
    }
    // Copied out first, because pop_front destroys the element that front refers to.
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

int ScriptedDialogs::messageBox(const MessageBoxRequest& r) {
    Call c{Kind::MessageBox, r.title, r.text, r.buttons, r.icon, r.defaultButton, {}, {}, 0};
    return take(Kind::MessageBox, c).number;
}

std::optional<QString> ScriptedDialogs::inputBox(const InputBoxRequest& r) {
    // The default text goes into the fileName field; the three zeros are buttons, icon and default
    // button.
    Call c{Kind::InputBox, r.title, r.prompt, 0, 0, 0, {}, r.defaultText, 0};
    Answer a = take(Kind::InputBox, c);
    // Cancelling differs from an empty entry: answerInput with an empty text still returns a
    // value.
    if (a.cancelled) return std::nullopt;
    return a.text;
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogRequest& r) {
    Call c{Kind::OpenFile, r.title, {}, 0, 0, 0, r.filter, r.fileName, 0};
    Answer a = take(Kind::OpenFile, c);
    if (a.cancelled) return std::nullopt;
    return a.text;
}

std::optional<QString> ScriptedDialogs::saveFile(const FileDialogRequest& r) {
    Call c{Kind::SaveFile, r.title, {}, 0, 0, 0, r.filter, r.fileName, 0};
    Answer a = take(Kind::SaveFile, c);
    if (a.cancelled) return std::nullopt;
    return a.text;
}

std::optional<int> ScriptedDialogs::printDialog(const PrintDialogRequest& r) {
    // The last field holds the copies the dialog started with; the answer's own number is returned
    // below.
    Call c{Kind::Print, {}, {}, 0, 0, 0, {}, {}, r.copies};
    Answer a = take(Kind::Print, c);
    if (a.cancelled) return std::nullopt;
    return a.number;
}

}  // namespace ui
