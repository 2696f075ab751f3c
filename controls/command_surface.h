// CommandSurface: the command button's surface, which paints the button itself until the button
// is needed. Most buttons of a screen are only looked at, so the surface draws the push button
// with the option the button would draw with (caption with its mnemonic, font, enabled or not)
// and answers the button's mnemonic; the real button (CommandButton) is made, with every
// setting, when something needs it: the focus arriving, the mouse entering or pressed, keys, its
// mnemonic, the window being a dialog (which picks its default button among real buttons),
// assistive technology being active, or anyone asking for the button. From then on the button
// covers the surface, takes its place in the tab chain and answers for it.
#pragma once

#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>

#include "control_common.h"
#include "ui/surface.h"

class QStyleOptionButton;

namespace yflControls {

// The real button: Enter on it presses it as Space does, as on the desktop these screens were
// made for (the toolkit gives that only to the buttons of dialogs).
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    CommandButton(const QString& text, QWidget* parent);

    // Whether the last event the button had was of `type` and left unhandled, so that the
    // toolkit is passing it on to the surface now; asking forgets it.
    bool passesOn(QEvent::Type type) { return passedOn_.take(type); }

protected:
    bool event(QEvent* event) override;

private:
    PassedOnEvent passedOn_;
};

class CommandSurface : public ui::Surface {
    Q_OBJECT

public:
    CommandSurface(ui::UserControl* owner, QWidget* parent);
    ~CommandSurface() override;

    // The button, made now if there is none yet.
    CommandButton* button();
    bool hasButton() const { return bool(button_); }

    QString text() const { return button_ ? button_->text() : text_; }
    void setText(const QString& text);
    // The button's own enabled state, whatever the surface's.
    bool buttonEnabled() const { return button_ ? button_->isEnabledTo(this) : enabled_; }
    void setButtonEnabled(bool on);
    void setButtonFont(const QFont& font);
    // Run on the button's click; empty once the control is gone.
    void setClicked(std::function<void()> clicked) { clicked_ = std::move(clicked); }

    // The option the button paints with in the state the light form shows: neither pressed,
    // nor under the mouse, nor focused.
    void initButtonOption(QStyleOptionButton& option) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The focus policy the button has, or none while the button is disabled.
    void applyFocusPolicy();
    // The mnemonic of the caption, answered by the surface while there is no button.
    void grabMnemonic();
    void forward(QEvent* event);

    QPointer<CommandButton> button_;
    std::function<void()> clicked_;
    QString text_;
    QFont font_;
    bool fontSet_ = false;
    bool enabled_ = true;
    int mnemonicId_ = 0;
    // Why the focus arrived, for the button that takes it over.
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
};

}  // namespace yflControls
