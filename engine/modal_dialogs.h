// The desktop dialogs as the demo program puts them up: while a person answers one, the script
// that opened it is not running, so the time does not count against the script's time-out, and
// the cursor is the normal one over it.
#pragma once

#include <memory>

#include "ui/dialogs.h"

namespace engine {

class ModalDialogs : public ui::Dialogs {
public:
    explicit ModalDialogs(std::shared_ptr<ui::Dialogs> inner) : inner_(std::move(inner)) {}
    int messageBox(const ui::MessageBoxRequest& request) override;
    std::optional<QString> inputBox(const ui::InputBoxRequest& request) override;
    std::optional<QString> openFile(const ui::FileDialogRequest& request) override;
    std::optional<QString> saveFile(const ui::FileDialogRequest& request) override;
    std::optional<int> printDialog(const ui::PrintDialogRequest& request) override;
    bool stopScript(const ui::ScriptTimeoutRequest& request) override;

private:
    std::shared_ptr<ui::Dialogs> inner_;
};

}  // namespace engine
