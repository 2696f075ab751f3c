// How the field's inner box looks: its frame and colours from the box's settings, and the text
// laid out and painted as the editor shows it without the focus, for the boxes that show a text
// the editor does not hold (the box before its editor is made, the editor while a loaded text
// waits), pixel for pixel as the editor would.
#pragma once

#include <QRect>
#include <QString>
#include <QStyleOption>
#include <QTextOption>

#include "ui/colors.h"

class QFont;
class QFrame;
class QPainter;
class QWidget;

namespace yflControls {

// The frame of appearance 0 (flat) or 1 (sunken 3-D) and border style 0 (none) or 1 (single).
void applyFrameLook(QFrame& frame, int appearance, int borderStyle);
// The same frame for a widget that draws it itself: the option the frame that applyFrameLook
// sets up paints with, for `widget` in its state now.
QStyleOptionFrame frameLookOption(const QWidget& widget, int appearance, int borderStyle);
// The text and background colours, the same whether the window is active or the box disabled.
void applyColors(QWidget& box, ui::OleColor fore, ui::OleColor back);
// What an input-method mode asks of the desktop's input method, set on `box`: its input methods
// know no hiragana or katakana modes, only on or off with hints. 2 (off) and 3 (disabled) keep
// the input method away, 7 (full-width letters and digits) prefers Latin input.
void applyImeMode(QWidget& box, int mode);
// The text alignment of 0 left, 1 right, 2 centre.
Qt::Alignment textAlignment(int alignment);
// The margin the editor's document keeps around its text.
inline constexpr qreal kTextMargin = 4;

// The longest word that the editor still wraps at word boundaries: a longer one makes it wrap
// anywhere (see FieldTextBox::fitWrapTo).
inline constexpr qsizetype kLongestWrappedWord = 1024;

// Whether some stretch of `text` longer than kLongestWrappedWord offers no place to break a
// line.
bool hasOverlongWord(const QString& text);

// Whether the editor shows `text` exactly as it is, line by line at "\n": what it turns into
// other characters or other line breaks (CR, the Unicode separators, the no-break space, the
// frame marks) it keeps only after the replacement, so such a text goes into the editor.
bool showsAsIs(const QString& text);

// The editor's look of a text it holds, scrolled to the top, with no caret and nothing
// selected: one block a line, `margin` around the lines, wrapped at the viewport's width by the
// rule the editor picks for the text, in `painter`'s pen. `viewport` is the editor's viewport
// in the painter's coordinates, `exposed` the part to paint.
struct ShownText {
    const QString& text;
    const QFont& font;
    QTextOption option;  // the document's default option; the wrap rule is set from the text
    qreal margin;
    int cursorWidth;
};
void paintShownText(QPainter& painter, const ShownText& shown, const QRect& viewport,
                    QRect exposed);

}  // namespace yflControls
