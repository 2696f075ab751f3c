// The document's script host with the dialogs seam for MsgBox and InputBox.
#include "script_host.h"

#include "script/script_control.h"
#include "script_watch.h"
#include "ui/dialogs.h"

namespace engine {

automation::ObjectRef createScriptHost() {
    auto host = std::make_shared<script::ScriptControl>();
    host->SetLanguage(QStringLiteral("VBScript"));
    host->SetTimeout(10000);
    script::HostHooks hooks;
    hooks.messageBox = [](const QString& prompt, int buttons, const QString& title) {
        return ui::Dialogs::current().messageBox(
            ui::MessageBoxRequest::fromStyle(prompt, buttons, title));
    };
    hooks.inputBox = [](const QString& prompt, const QString& title, const QString& defaultText) {
        ui::InputBoxRequest req;
        req.prompt = prompt;
        req.title = title;
        req.defaultText = defaultText;
        return ui::Dialogs::current().inputBox(req);
    };
    // A long event procedure shows the busy cursor and asks at the time-out.
    ScriptWatch::instance().install(hooks);
    host->engine().setHooks(std::move(hooks));
    return host;
}

}  // namespace engine
