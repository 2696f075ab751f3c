// mCommon: the control library's shared helpers for building messages and SQL text, Enter as a
// Tab keystroke, and the registration of the library's control classes with the host's class
// registry.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "automation/variant.h"

class QWidget;

namespace yflControls::mCommon {

// The template with its "?" marks replaced, in order, by the texts of the arguments. A mark
// without an argument ends the filling: the rest of the template stays as written. An omitted
// optional argument (Variant::missing()) keeps its "?"; Null fills as the empty text. Argument
// texts are never searched for marks.
QString FillPlaceholders(QStringView pTemplate, std::span<const automation::Variant> pArgs);
QString FillPlaceholders(QStringView pTemplate, std::initializer_list<automation::Variant> pArgs);

// Null, Empty and the zero-length text count as blank and give the default (Empty when the
// default is omitted); any other value comes back as it is.
automation::Variant DefaultIfBlank(
    const automation::Variant& pValue,
    const automation::Variant& pDefault = automation::Variant::missing());

// Every apostrophe doubled, for text placed between apostrophes in SQL.
QString EscapeQuotes(QStringView pText);

// For the key code 13 (Enter) posts a Tab press and release to the focused widget, so the focus
// moves on exactly as if the user had typed Tab, once the current key has been handled. Any other
// code does nothing; the caller's code is never changed. `pFrom` is the widget the Enter was
// typed in: the Tab goes there when the focus has not come back to any widget by then (a
// message box shown on the way has just closed).
void EnterToTab(std::int16_t pKeyCode, QWidget* pFrom = nullptr);

// Makes "yflControls.yField" creatable through the host's class registry. Safe to call more
// than once.
void RegisterControls();

}  // namespace yflControls::mCommon
