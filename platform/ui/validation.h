// Validation before the focus moves, with the platform's rule: when the focus is about to move
// to a widget that causes validation (every widget does unless told otherwise), the widget
// losing it runs its validate handler first; a handler that sets Cancel keeps the focus where
// it is, and the widget that was to receive it sees nothing (no focus-in; a click that was to
// move the focus is not delivered either). It holds for every way the focus moves: Tab and
// Shift+Tab, a click, EnterToTab, and code that sets the focus.
//
// Focus events that only come from window activation (a message box opening and closing) are
// not focus moves; isFocusMove() tells them apart for widgets that react to focus.
#pragma once

#include <QList>
#include <functional>

class QFocusEvent;
class QObject;
class QWidget;

namespace ui::validation {

// The handler of one widget: `cancel` starts false; setting it keeps the focus.
using Handler = std::function<void(bool& cancel)>;

// Installs the rule for the application (done by ui::initialize(); safe to call again).
void install();

void setHandler(QWidget* widget, Handler handler);  // an empty handler removes it
bool hasHandler(const QWidget* widget);
void setCausesValidation(QWidget* widget, bool on);
bool causesValidation(const QWidget* widget);
// Forgets the handlers and flags of `root` and every widget inside it; `descendants` are all
// the objects inside it, as findChildren gives them.
void forget(QWidget* root, const QList<QObject*>& descendants);

// Runs the handler of the focused widget when it lies inside `scope` (or anywhere, for null);
// false when it cancelled. A widget without a handler passes.
bool validateFocused(QWidget* scope);
// Whether a focus event is a real move of the focus, not a side effect of activation or of a
// popup.
bool isFocusMove(const QFocusEvent* event);

}  // namespace ui::validation
