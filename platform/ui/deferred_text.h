// DeferredText: a scope in which text boxes may put off replacing the text their editor
// shows. A box takes a new text at once for everything that asks for it, and reports the
// change at once, but lays the editor's document out only once, with its last text: when the
// box is next painted, sent an event or asked for its selection, and at the latest when the
// outermost scope ends (a box that can show the text without its editor may keep it longer).
// Loading a data document empties every field and then fills it, which
// would otherwise lay every editor out twice.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace ui {

class DeferredText {
public:
    DeferredText();
    // The outermost scope sends kApply to every box that is still waiting.
    ~DeferredText();
    DeferredText(const DeferredText&) = delete;
    DeferredText& operator=(const DeferredText&) = delete;

    // Whether a box may defer now.
    static bool active();
    // `box` has a text waiting; it applies it when it receives kApply (or any event before).
    static void waiting(QWidget* box);
    // The event by which a box is told to apply its waiting text.
    static QEvent::Type applyEvent();
};

}  // namespace ui
