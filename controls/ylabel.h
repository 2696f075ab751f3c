// yLabel: a caption shown either as a plain text label or as a clickable button, switched by
// ControlType at any time. Two children lie on the surface, one above the other: Label (a
// transparent text label, the label mode) and Command (a button whose face takes the
// background colour, the button mode). The label mode shows the stored background and border
// styles on the surface; the button mode sets the surface's to 0 and keeps the stored ones.
// Neither child is a widget until something needs it: a label that nobody asks for its text
// label has its caption painted on the surface, exactly as the text label would paint it (one
// widget fewer for every label of a page), and Command is made when the button mode first
// shows it. Either is made from the caption, font, colour, enabled state and place it would
// have had all along.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "automation/object.h"
#include "control_common.h"
#include "ui/font.h"
#include "ui/user_control.h"

class QLabel;
class QPushButton;

namespace yflControls {

// Form of a label.
enum CTRLType : int32_t {
    ectLabel = 1,
    ectButton = 2,
};

class yLabel : public ui::UserControl {
public:
    static inline const QString kClassId = QStringLiteral("yflControls.yLabel");

    yLabel();
    ~yLabel() override;

    const automation::ClassInfo& classInfo() const override;

    // Make the text label or the button if it is not made yet.
    QLabel* Label();
    QPushButton* Command();

    // ---- Properties, in the order of the public interface ----------------------------------
    // ectLabel while Label shows, otherwise ectButton (also before the first assignment, when
    // both children are hidden).
    int32_t ControlType() const;
    // 1 and 2 switch the mode; any other value changes nothing. Notifies "controltype" always.
    void SetControlType(int32_t type);
    int16_t Alignment() const;
    void SetAlignment(int16_t alignment);  // error 380 outside 0..2
    ui::OleColor BackColor() const;
    void SetBackColor(ui::OleColor color);
    QString Caption() const;
    void SetCaption(const QString& caption);
    // The live font object of Label: a change of one of its attributes changes all three.
    ui::FontRef Font() const { return mFont.font(); }
    void SetFont(ui::FontRef font);
    // A margin moves Label's edge until the next resize puts it back at the corner.
    int32_t TopMargin() const { return mTopMargin; }
    void SetTopMargin(int32_t margin);
    int32_t LeftMargin() const { return mLeftMargin; }
    void SetLeftMargin(int32_t margin);
    int16_t Appearance() const;
    void SetAppearance(int16_t appearance);  // error 380 outside 0..1
    // The stored styles; writing sets the surface's in either mode.
    int16_t BackStyle() const { return mBackStyle; }
    void SetBackStyle(int16_t style);  // error 380 outside 0..1
    int16_t BorderStyle() const { return mBorderStyle; }
    void SetBorderStyle(int16_t style);  // error 380 outside 0..1
    // The button's enabled state; a label never reacts to the mouse anyway.
    bool Enabled() const;
    void SetEnabled(bool on);

    // ---- Host notifications -----------------------------------------------------------------
    void InitProperties() override;
    void ReadProperties(ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void Resize() override;
    void Paint(QPainter& painter) override;

private:
    void ApplyFont(const QFont& font);
    void SetLabelAlignment(int alignment);
    void SetLabelText(const QString& text);
    void ShowLabel(bool on);
    void PlaceLabel(const QRect& pixels);
    void SetCommandBackColor(ui::OleColor color);
    void SetCommandText(const QString& text);
    void SetCommandEnabled(bool on);

    // Null until Label(); the four members after it hold what the label shows, and are what
    // the surface paints until then.
    QLabel* mLabel = nullptr;
    QString mLabelText;
    Qt::Alignment mLabelAlignment = Qt::AlignLeft;  // horizontal only
    bool mLabelShown = false;                       // the label mode
    QRect mLabelGeometry;                           // in pixels of the surface
    // Null until Command(); the members after it hold what the button shows until then.
    QPushButton* mCommand = nullptr;
    QString mCommandText = QStringLiteral("Command1");  // the design caption
    // The font of all three: the surface, the label and the button.
    QFont mShownFont;
    ui::OleColor mCommandBackColor = ui::syscolor::ButtonFace;
    bool mCommandEnabled = true;
    QRect mCommandGeometry;
    ControlFont mFont;

    int16_t mBackStyle = 0;
    int16_t mBorderStyle = 0;
    int32_t mTopMargin = 0;
    int32_t mLeftMargin = 0;
};

}  // namespace yflControls
