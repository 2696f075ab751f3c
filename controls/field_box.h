// FieldBox: the field's surface and its inner box as the field sees it. Most fields of a screen
// are only looked at, so the field is one light widget that paints the frame, the background
// and the text by the editor's own rules and holds every setting the field writes; the editor
// (FieldTextBox) is made, with all of them, when something needs it: the focus arriving, the
// mouse pressed, a drag entering, the wheel, the context menu, an input-method query, a
// selection, a text the light form cannot show as the editor would, or anyone asking for the
// editor. From then on the editor covers the box, takes its place in the tab chain and answers
// for it, and the box is the field's plain surface under it.
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "field_text_box.h"
#include "ui/colors.h"
#include "ui/surface.h"
#include "ui/validation.h"

namespace yflControls {

class FieldBox : public ui::Surface {
    Q_OBJECT

public:
    // The surface of the field `owner`, made on `parent`; the editor is made as its child.
    FieldBox(ui::UserControl* owner, QWidget* parent);

    // The editor, made now if there is none yet.
    FieldTextBox* editor();
    bool hasEditor() const { return bool(editor_); }

    // The settings of FieldTextBox, with its rules and errors; see there.
    QString text() const { return editor_ ? editor_->text() : text_; }
    void setText(const QString& text);

    bool locked() const { return editor_ ? editor_->locked() : locked_; }
    void setLocked(bool on);

    ui::OleColor foreColor() const { return editor_ ? editor_->foreColor() : foreColor_; }
    void setForeColor(ui::OleColor color);
    ui::OleColor backColor() const { return editor_ ? editor_->backColor() : backColor_; }
    void setBackColor(ui::OleColor color);

    int alignment() const { return editor_ ? editor_->alignment() : alignment_; }
    void setAlignment(int alignment);
    int appearance() const { return editor_ ? editor_->appearance() : appearance_; }
    void setAppearance(int appearance);
    int borderStyle() const { return editor_ ? editor_->borderStyle() : borderStyle_; }
    void setBorderStyle(int style);
    int scrollBars() const { return 0; }

    bool tabStop() const;
    void setTabStop(bool on);
    bool causesValidation() const;
    void setCausesValidation(bool on);

    int32_t whatsThisHelpID() const { return editor_ ? editor_->whatsThisHelpID() : helpId_; }
    void setWhatsThisHelpID(int32_t id);
    int32_t maxLength() const { return editor_ ? editor_->maxLength() : maxLength_; }
    void setMaxLength(int32_t length);
    QString passwordChar() const { return editor_ ? editor_->passwordChar() : passwordChar_; }
    void setPasswordChar(const QString& c);
    int imeMode() const { return editor_ ? editor_->imeMode() : imeMode_; }
    void setImeMode(int mode);

    QString toolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text);
    void setBoxFont(const QFont& font);

    // The light form keeps the caret at the start with nothing selected, as a replaced text
    // leaves it; any other selection is the editor's.
    int32_t selStart() const { return editor_ ? editor_->selStart() : 0; }
    void setSelStart(int32_t start);
    int32_t selLength() const { return editor_ ? editor_->selLength() : 0; }
    void setSelLength(int32_t length);
    QString selText() const { return editor_ ? editor_->selText() : QString(); }
    void setSelText(const QString& text);

    // Who hears of the box's events and runs the field's check before the focus leaves it
    // (see FieldTextBox::Listener); nullptr once the field is gone.
    void setListener(FieldTextBox::Listener* listener);

    // Paints the text again at once.
    void repaintText();
    // Lays the editor over the whole box again after the box was sized: a hidden box hears of
    // its new size only once it is shown.
    void placeEditor();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Sets the frame's widths as the text area's margins, by the frame's style.
    void applyFrame();
    void applyOpacity();
    void applyImeMode();
    // Hands an event that arrived at the box on to the editor's viewport where it lies inside
    // it, else to the editor itself, at the same place; the box has handled it then.
    void forward(QEvent* event);

    QPointer<FieldTextBox> editor_;
    // Where the mouse press that reached the box went, for the rest of its gesture.
    QPointer<QWidget> pressedOn_;
    FieldTextBox::Listener* listener_ = nullptr;
    QString text_;
    ui::OleColor foreColor_ = ui::syscolor::WindowText;
    ui::OleColor backColor_ = ui::syscolor::WindowBackground;
    int alignment_ = 0;
    int appearance_ = 1;
    int borderStyle_ = 1;
    bool locked_ = false;
    int32_t helpId_ = 0;
    int32_t maxLength_ = 0;
    QString passwordChar_;
    int imeMode_ = 0;
    bool causes_ = true;
    bool causesSet_ = false;
    bool causesRegistered_ = false;
    // A new editor leaves its input-method settings alone until a mode is set.
    bool imeModeSet_ = false;
    QFont font_;
    bool fontSet_ = false;
    // Why the focus arrived, for the editor that takes it over.
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
};

}  // namespace yflControls
