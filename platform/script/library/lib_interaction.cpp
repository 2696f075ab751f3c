// MsgBox and InputBox: the runtime library's two dialogs. Both go to the host that runs the
// script (a real message box under the user interface, standard error in the console runner),
// which knows how to ask a person; the library only reads the arguments.
#include "library.h"
#include "script/engine_core.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::Variant;

namespace {

// The button a message box would answer with when Enter is pressed: the one that
// vbDefaultButton1..4 chose among the buttons of the box, the first when there is no such one.
int defaultButton(int32_t buttons) {
    static const std::vector<int> kButtons[] = {
        {1},        // vbOKOnly: OK
        {1, 2},     // vbOKCancel: OK, Cancel
        {3, 4, 5},  // vbAbortRetryIgnore: Abort, Retry, Ignore
        {6, 7, 2},  // vbYesNoCancel: Yes, No, Cancel
        {6, 7},     // vbYesNo: Yes, No
        {4, 2},     // vbRetryCancel: Retry, Cancel
    };
    const int group = buttons & 0xF;
    const std::vector<int>& set = group < 6 ? kButtons[group] : kButtons[0];
    const size_t index = size_t((buttons >> 8) & 3);
    return index < set.size() ? set[index] : set[0];
}

}  // namespace

void registerInteractionFunctions(Runtime& rt) {
    // MsgBox(prompt[, buttons[, title[, helpfile, context]]]): the button pressed, vbOK 1 ..
    // vbNo 7. The help file and context are accepted and unused, as there is no help viewer.
    // An omitted title leaves the host's own. A host without dialogs (the console runner)
    // only shows the prompt, and the box answers as if Enter had been pressed.
    rt.addFunction(u"MsgBox"_s, 1, 5, [](CallContext& ctx, Args a) {
        const QString prompt = textArg(a, 0);
        const int32_t buttons = longArg(a, 1, 0);
        const QString title = textArg(a, 2, QString());
        const bool dialogs = bool(ctx.core().hooks.messageBox);
        const int pressed = ctx.messageBox(prompt, buttons, title);
        return Variant(int16_t(dialogs ? pressed : defaultButton(buttons)));
    });
    // InputBox(prompt[, title[, default[, xpos, ypos[, helpfile, context]]]]): the text typed,
    // or Empty when the person cancels, so that a script can tell Cancel from an empty answer.
    rt.addFunction(u"InputBox"_s, 1, 7, [](CallContext& ctx, Args a) {
        const QString prompt = textArg(a, 0);
        const QString title = textArg(a, 1, QString());
        const QString defaultText = textArg(a, 2, QString());
        for (size_t i = 3; i < 5; ++i)
            if (given(a, i)) longArg(a, i);  // the position must still be a number
        const std::optional<QString> answer = ctx.inputBox(prompt, title, defaultText);
        return answer ? Variant(*answer) : Variant();
    });
}

}  // namespace script::lib
