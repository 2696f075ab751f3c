// Every dialog call is a modal wait for the script clock.
#include "modal_dialogs.h"

#include "script/script_clock.h"
#include "script_watch.h"

namespace engine {

// The six overrides share one pattern. The ModalWait is a local object declared first, so it
// covers the whole inner call and ends on return or on an exception; showIdle comes before the
// inner call because that one blocks until the dialog is answered. An override added for another
// dialog needs both.
int ModalDialogs::messageBox(const ui::MessageBoxRequest& request) {
    script::ModalWait wait;
    ScriptWatch::instance().showIdle();
    return inner_->messageBox(request);
}

std::optional<QString> ModalDialogs::inputBox(const ui::InputBoxRequest& request) {
    script::ModalWait wait;
    ScriptWatch::instance().showIdle();
    return inner_->inputBox(request);
}

std::optional<QString> ModalDialogs::openFile(const ui::FileDialogRequest& request) {
    script::ModalWait wait;
    ScriptWatch::instance().showIdle();
    return inner_->openFile(request);
}

std::optional<QString> ModalDialogs::saveFile(const ui::FileDialogRequest& request) {
    script::ModalWait wait;
    ScriptWatch::instance().showIdle();
    return inner_->saveFile(request);
}

std::optional<int> ModalDialogs::printDialog(const ui::PrintDialogRequest& request) {
    script::ModalWait wait;
    ScriptWatch::instance().showIdle();
    return inner_->printDialog(request);
}

// The question about a script's time-out is itself a wait, so the time spent answering it is not
// charged to the script it asks about.
bool ModalDialogs::stopScript(const ui::ScriptTimeoutRequest& request) {
    script::ModalWait wait;
    ScriptWatch::instance().showIdle();
    return inner_->stopScript(request);
}

}  // namespace engine
