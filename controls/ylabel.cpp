// yLabel: the two modes, the caption painted on the surface until the label is a widget of its
// own, property writes with their notifications, the saved settings with their read and write
// orders, and the member table scripts see.
#include "ylabel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "automation/error.h"
#include "ui/surface.h"
#include "ui/values.h"

namespace yflControls {

using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

namespace {

const QString kLabelFont = QStringLiteral("ＭＳ ゴシック");

void checkRange(int value, int low, int high) {
    if (value < low || value > high) throw Error(errc::InvalidPropertyValue);
}

// Alignment numbers to the label's horizontal alignment: left, right, centre.
constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};

// The label's colours over those it inherits: it is transparent, with the window's text colour.
QPalette labelPalette(QPalette p) {
    p.setColor(QPalette::Window, ui::toQColor(ui::syscolor::WindowBackground));
    p.setColor(QPalette::WindowText, ui::toQColor(ui::syscolor::WindowText));
    return p;
}

}  // namespace

yLabel::yLabel() : mFont(*this, [this](const QFont& font) { ApplyFont(font); }) {
    mFont.show(ui::Font::create(kLabelFont, 9.75, ui::Font::kShiftJisCharset));
    mLabelGeometry = surface()->rect();
    mCommandGeometry = mLabelGeometry;
}

yLabel::~yLabel() {
    // The button goes with the surface when the window went first.
    if (hasSurface() && mCommand) QObject::disconnect(mCommand, nullptr, mCommand, nullptr);
}

QLabel* yLabel::Label() {
    if (mLabel || !hasSurface()) return mLabel;
    // The label is transparent: the surface's own background shows through it. From now on
    // the label carries the caption for assistive technology.
    surface()->setAccessibleName(QString());
    auto* label = new QLabel(surface());
    label->setObjectName(QStringLiteral("Label"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAutoFillBackground(false);
    label->setAlignment(mLabelAlignment | Qt::AlignTop);
    label->setPalette(labelPalette(label->palette()));
    label->setFont(mShownFont);
    label->setText(mLabelText);
    label->setGeometry(mLabelGeometry);
    label->setVisible(mLabelShown);
    // Made first, it would lie under the button.
    if (mCommand) label->stackUnder(mCommand);
    mLabel = label;
    return label;
}

QPushButton* yLabel::Command() {
    if (mCommand || !hasSurface()) return mCommand;
    ui::Surface* s = surface();
    auto* button = new QPushButton(mCommandText, s);
    button->setObjectName(QStringLiteral("Command"));
    mCommand = button;
    SetCommandBackColor(mCommandBackColor);
    button->hide();
    QObject::connect(button, &QPushButton::clicked, button,
                     [this] { raiseEvent(QStringLiteral("Click")); });
    button->setFont(mShownFont);
    button->setEnabled(mCommandEnabled);
    button->setGeometry(mCommandGeometry);
    // Tab reaches the button where it would have been had it been made with the surface: right
    // after it. The toolkit orders only widgets that take the focus, so the surface takes it for
    // that moment.
    const Qt::FocusPolicy surfacePolicy = s->focusPolicy();
    s->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(s, button);
    s->setFocusPolicy(surfacePolicy);
    return button;
}

// ---- Lifecycle ------------------------------------------------------------------------------

void yLabel::InitProperties() {
    // 1. The label mode, with the stored styles as they still are (both 0).
    SetControlType(ectLabel);
    // 2. Left alignment, on the label directly.
    SetLabelAlignment(0);
    // 3.-4. Through the properties, so that both children get them.
    SetCaption(QString());
    SetFont(ambient().font);
    // 5. Stored only.
    mTopMargin = 0;
    mLeftMargin = 0;
    // 6. The surface turns opaque with a border.
    SetBackStyle(1);
    SetBorderStyle(1);
}

void yLabel::ReadProperties(ui::PropertyBag& bag) {
    using ui::boolFromVariant;
    using ui::longFromVariant;
    const ui::Ambient amb = ambient();
    const auto read = settingReader(bag);

    const int16_t alignment = shortArg(read("Alignment", int16_t(0)));
    checkRange(alignment, 0, 2);
    SetLabelAlignment(alignment);
    // The surface only: the button keeps its own colour until BackColor is next assigned.
    surface()->setBackColor(
        ui::colorFromVariant(read("BackColor", int32_t(ui::syscolor::ButtonFace))));
    const QString caption = ui::textFromVariant(read("Caption", QString()));
    ui::checkShownText(caption, QStringLiteral("Caption"));
    SetLabelText(caption);
    SetCommandText(caption);
    SetFont(savedFont(bag, amb.font));
    // The saved margins are stored, not applied: the label starts at the corner.
    mTopMargin = longFromVariant(read("TopMargin", int32_t(0)));
    mLeftMargin = longFromVariant(read("LeftMargin", int32_t(0)));
    surface()->setAppearance(shortArg(read("Appearance", int16_t(1))));
    SetBackStyle(shortArg(read("BackStyle", int16_t(1))));
    SetBorderStyle(shortArg(read("BorderStyle", int16_t(1))));
    // After the styles: the button mode ends with the surface's styles at 0 and the stored
    // ones as saved.
    SetControlType(longFromVariant(read("ControlType", int32_t(ectLabel))));
    SetCommandEnabled(boolFromVariant(read("Enabled", true)));
}

void yLabel::WriteProperties(ui::PropertyBag& bag) {
    const ui::Ambient amb = ambient();
    const auto write = settingWriter(bag);
    write("Alignment", Alignment(), int16_t(0));
    write("BackColor", int32_t(surface()->backColor()), int32_t(ui::syscolor::ButtonFace));
    write("Caption", mLabelText, QString());
    write("Font", ObjectRef(mFont.font()), ObjectRef(amb.font));
    write("ControlType", ControlType(), int32_t(ectLabel));
    write("TopMargin", mTopMargin, int32_t(0));
    write("LeftMargin", mLeftMargin, int32_t(0));
    write("Appearance", Appearance(), int16_t(1));
    write("BackStyle", mBackStyle, int16_t(1));
    write("BorderStyle", mBorderStyle, int16_t(1));
    write("Enabled", Enabled(), true);
}

void yLabel::Resize() {
    // Both children fill the control; the margins do not count here, so the label goes back
    // to the corner.
    PlaceLabel(childPlace(0, 0, scaleWidth(), scaleHeight()));
    // The same place in pixels as the label's.
    if (mCommand)
        placeChild(mCommand, 0, 0, scaleWidth(), scaleHeight());
    else
        mCommandGeometry = mLabelGeometry;
}

void yLabel::Paint(QPainter& painter) {
    // A label of its own paints itself; this is what it paints, drawn on the surface.
    if (mLabel || !mLabelShown || mLabelText.isEmpty()) return;
    const ui::Surface* s = surface();
    const Qt::LayoutDirection direction =
        mLabelText.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        QStyle::visualAlignment(direction, mLabelAlignment | Qt::AlignTop) | Qt::TextWordWrap |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    // The surface's palette is in the colour group of its state, which is the label's.
    const QPalette palette = labelPalette(s->palette());
    painter.save();
    painter.setClipRect(mLabelGeometry, Qt::IntersectClip);
    painter.translate(mLabelGeometry.topLeft());
    painter.setFont(mShownFont);
    painter.setBackground(palette.brush(QPalette::Window));
    s->style()->drawItemText(&painter, QRect(QPoint(0, 0), mLabelGeometry.size()), flags, palette,
                             s->isEnabled(), mLabelText, QPalette::WindowText);
    painter.restore();
}

// ---- Font -----------------------------------------------------------------------------------

void yLabel::ApplyFont(const QFont& font) {
    mShownFont = font;
    // The font object may be changed after the window took the surface and its children.
    if (!hasSurface()) return;
    surface()->setFont(font);
    if (mLabel) mLabel->setFont(font);
    if (mCommand) mCommand->setFont(font);
}

void yLabel::SetFont(ui::FontRef font) {
    mFont.set(std::move(font));
}

// ---- Properties -----------------------------------------------------------------------------

int32_t yLabel::ControlType() const {
    return mLabelShown ? ectLabel : ectButton;
}

void yLabel::ShowLabel(bool on) {
    mLabelShown = on;
    if (!hasSurface()) return;
    if (mLabel)
        mLabel->setVisible(on);
    else
        surface()->update();
}

void yLabel::PlaceLabel(const QRect& pixels) {
    mLabelGeometry = pixels;
    if (!hasSurface()) return;
    if (mLabel)
        mLabel->setGeometry(pixels);
    else
        surface()->update();
}

void yLabel::SetLabelText(const QString& text) {
    mLabelText = text;
    if (!hasSurface()) return;
    if (mLabel) {
        mLabel->setText(text);
    } else {
        // A screen reader reads the caption the surface paints from the surface itself. The
        // toolkit announces even a name that stays, and asks for the surface's accessible
        // interface to do so: the first caption of a new label, empty, is no change.
        if (surface()->accessibleName() != text) surface()->setAccessibleName(text);
        surface()->update();
    }
}

void yLabel::SetControlType(int32_t type) {
    if (type == ectLabel) {
        ShowLabel(true);
        if (mCommand) mCommand->hide();
        surface()->setBorderStyle(mBorderStyle);
        surface()->setBackStyle(mBackStyle);
    } else if (type == ectButton) {
        ShowLabel(false);
        Command()->show();
        surface()->setBorderStyle(0);
        surface()->setBackStyle(0);
    }
    // Sent in lower case, whatever the value, as the saved forms know it.
    PropertyChanged(QStringLiteral("controltype"));
}

int16_t yLabel::Alignment() const {
    for (int16_t i = 0; i < 3; ++i)
        if (mLabelAlignment == kAlign[i]) return i;
    return 0;
}

void yLabel::SetLabelAlignment(int alignment) {
    mLabelAlignment = kAlign[alignment];
    if (!hasSurface()) return;
    if (mLabel)
        mLabel->setAlignment(mLabelAlignment | Qt::AlignTop);
    else
        surface()->update();
}

void yLabel::SetAlignment(int16_t alignment) {
    checkRange(alignment, 0, 2);
    SetLabelAlignment(alignment);
    PropertyChanged(QStringLiteral("Alignment"));
}

ui::OleColor yLabel::BackColor() const {
    return surface()->backColor();
}

void yLabel::SetCommandBackColor(ui::OleColor color) {
    mCommandBackColor = color;
    if (!mCommand) return;
    QPalette p = mCommand->palette();
    p.setColor(QPalette::Button, ui::toQColor(color));
    mCommand->setPalette(p);
}

void yLabel::SetBackColor(ui::OleColor color) {
    surface()->setBackColor(color);
    SetCommandBackColor(color);
    PropertyChanged(QStringLiteral("BackColor"));
}

QString yLabel::Caption() const {
    return mLabelText;
}

void yLabel::SetCaption(const QString& caption) {
    ui::checkShownText(caption, QStringLiteral("Caption"));
    SetLabelText(caption);
    SetCommandText(caption);
    PropertyChanged(QStringLiteral("Caption"));
}

void yLabel::SetTopMargin(int32_t margin) {
    mTopMargin = margin;
    const QRectF g = childGeometry(mLabelGeometry);
    PlaceLabel(childPlace(g.left(), margin, g.width(), g.height()));
    PropertyChanged(QStringLiteral("TopMargin"));
}

void yLabel::SetLeftMargin(int32_t margin) {
    mLeftMargin = margin;
    const QRectF g = childGeometry(mLabelGeometry);
    PlaceLabel(childPlace(margin, g.top(), g.width(), g.height()));
    PropertyChanged(QStringLiteral("LeftMargin"));
}

int16_t yLabel::Appearance() const {
    return int16_t(surface()->appearance());
}

void yLabel::SetAppearance(int16_t appearance) {
    surface()->setAppearance(appearance);
    PropertyChanged(QStringLiteral("Appearance"));
}

void yLabel::SetBackStyle(int16_t style) {
    surface()->setBackStyle(style);  // refuses what is not 0 or 1 before anything is stored
    mBackStyle = style;
    PropertyChanged(QStringLiteral("BackStyle"));
}

void yLabel::SetBorderStyle(int16_t style) {
    surface()->setBorderStyle(style);
    mBorderStyle = style;
    PropertyChanged(QStringLiteral("BorderStyle"));
}

void yLabel::SetCommandText(const QString& text) {
    mCommandText = text;
    if (mCommand) mCommand->setText(text);
}

bool yLabel::Enabled() const {
    return mCommand ? mCommand->isEnabledTo(surface()) : mCommandEnabled;
}

void yLabel::SetCommandEnabled(bool on) {
    mCommandEnabled = on;
    if (mCommand) mCommand->setEnabled(on);
}

void yLabel::SetEnabled(bool on) {
    SetCommandEnabled(on);
    PropertyChanged(QStringLiteral("Enabled"));
}

// ---- Member table ---------------------------------------------------------------------------

const automation::ClassInfo& yLabel::classInfo() const {
    using M = automation::Members<yLabel>;
    using ui::boolFromVariant;
    using ui::longFromVariant;
    static const automation::ClassInfo info(
        QStringLiteral("yLabel"),
        {
            M::property(
                "ControlType", [](yLabel& l) { return Variant(l.ControlType()); },
                [](yLabel& l, const Variant& v) { l.SetControlType(longFromVariant(v)); }),
            M::property(
                "Alignment", [](yLabel& l) { return Variant(l.Alignment()); },
                [](yLabel& l, const Variant& v) { l.SetAlignment(shortArg(v)); }),
            M::property(
                "BackColor", [](yLabel& l) { return Variant(int32_t(l.BackColor())); },
                [](yLabel& l, const Variant& v) { l.SetBackColor(ui::colorFromVariant(v)); }),
            M::property(
                "Caption", [](yLabel& l) { return Variant(l.Caption()); },
                [](yLabel& l, const Variant& v) { l.SetCaption(ui::textFromVariant(v)); }),
            fontProperty<yLabel>(),
            M::property(
                "TopMargin", [](yLabel& l) { return Variant(l.TopMargin()); },
                [](yLabel& l, const Variant& v) { l.SetTopMargin(longFromVariant(v)); }),
            M::property(
                "LeftMargin", [](yLabel& l) { return Variant(l.LeftMargin()); },
                [](yLabel& l, const Variant& v) { l.SetLeftMargin(longFromVariant(v)); }),
            M::property(
                "Appearance", [](yLabel& l) { return Variant(l.Appearance()); },
                [](yLabel& l, const Variant& v) { l.SetAppearance(shortArg(v)); }),
            M::property(
                "BackStyle", [](yLabel& l) { return Variant(l.BackStyle()); },
                [](yLabel& l, const Variant& v) { l.SetBackStyle(shortArg(v)); }),
            M::property(
                "BorderStyle", [](yLabel& l) { return Variant(l.BorderStyle()); },
                [](yLabel& l, const Variant& v) { l.SetBorderStyle(shortArg(v)); }),
            M::property(
                "Enabled", [](yLabel& l) { return Variant(l.Enabled()); },
                [](yLabel& l, const Variant& v) { l.SetEnabled(boolFromVariant(v)); }),
        });
    return info;
}

}  // namespace yflControls
