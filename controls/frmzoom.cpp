// The zoom window: its children and their places, the resize rule, the set-up of txtTEXT from
// the zoomed field, and the two buttons.
#include "frmzoom.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "ui/control_container.h"
#include "ui/font.h"
#include "ui/property_bag.h"
#include "ui/units.h"
#include "yfield.h"

namespace yflControls {

using automation::Variant;

namespace {

constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 375;
constexpr double kOKTop = 120;
constexpr double kCancelTop = 600;
constexpr double kTextLeft = 60;
constexpr double kTextTop = 45;
// What the window keeps beside and below txtTEXT, and from the buttons to its right edge.
constexpr double kTextWidthMargin = 1635;
constexpr double kTextHeightMargin = 540;
constexpr double kButtonRightMargin = 1470;

// txtTEXT's saved settings: a proportional font, text, a white box; every other setting at its
// default.
ui::PropertyBag textSettings() {
    ui::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Font"),
                      Variant(automation::ObjectRef(ui::Font::create(
                          QStringLiteral("ＭＳ Ｐゴシック"), 9, ui::Font::kShiftJisCharset))));
    bag.WriteProperty(QStringLiteral("FieldType"), int32_t(2));
    bag.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
    bag.WriteProperty(QStringLiteral("DateBlank"), QStringLiteral("@"));
    return bag;
}

}  // namespace

double frmZoom::Measure::value(int now) const {
    return now == pixels ? twips : ui::pixelsToTwips(now);
}

void frmZoom::Measure::set(double t) {
    twips = t;
    pixels = ui::twipsToPixels(t);
}

frmZoom::frmZoom(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmZoom"));
    // A sizable tool window with a title and nothing else on it; tool windows stay out of the
    // task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("ズーム"));
    setSizeGripEnabled(false);
    setMinimumSize(ui::twipsToPixels(kMinWidth), ui::twipsToPixels(kMinHeight));

    mControls = std::make_shared<ui::ControlContainer>(this, ui::ScaleMode::Twips);
    mTxtText = std::make_shared<yField>();
    const ui::PropertyBag settings = textSettings();
    mTxtTextPlace = mControls->add(mTxtText, QStringLiteral("txtTEXT"), {}, &settings);
    mTxtTextPlace->move(kTextLeft, kTextTop, 3915, 2475);
    mTxtTextPlace->setVisible(true);

    mBtnOK = new QPushButton(QStringLiteral("OK"), this);
    mBtnOK->setObjectName(QStringLiteral("btnOK"));
    mBtnOK->setDefault(true);
    mBtnCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    mBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {mBtnOK, mBtnCancel}) b->setFocusPolicy(Qt::StrongFocus);
    placeButton(mBtnOK, kOKTop);
    placeButton(mBtnCancel, kCancelTop);
    connect(mBtnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(mBtnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // The cancel button answers Escape wherever the focus is, before the focused control.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, mBtnCancel, &QPushButton::click);

    QWidget::setTabOrder(mBtnOK, mBtnCancel);
    QWidget::setTabOrder(mBtnCancel, mTxtText->TextBox());
    mBtnOK->setFocus(Qt::OtherFocusReason);

    // The design size; the zoom sets its own.
    mWidth.set(6030);
    mHeight.set(3195);
    resize(mWidth.pixels, mHeight.pixels);
    Form_Resize();
}

frmZoom::~frmZoom() {
    // txtTEXT ends before the window that holds it.
    mControls.reset();
    mTxtTextPlace.reset();
    mTxtText.reset();
}

void frmZoom::SetControl(std::shared_ptr<yField> pControl) {
    mControl = std::move(pControl);
    if (!mControl) return;
    yField& f = *mControl;
    mTxtText->SetEnabled(f.Enabled());
    mTxtText->SetFieldType(f.FieldType());
    mTxtText->SetFieldFormat(f.FieldFormat());
    mTxtText->SetSize(f.Size());
    mTxtText->SetValue(f.Value());
}

// ---- Place and size -------------------------------------------------------------------------

double frmZoom::Top() const {
    return mTop.value(y());
}

double frmZoom::Left() const {
    return mLeft.value(x());
}

double frmZoom::Width() const {
    return mWidth.value(width());
}

double frmZoom::Height() const {
    return mHeight.value(height());
}

void frmZoom::PlaceAtStartUp() {
    // The start-up place, centred on the owner's window (or the screen), is where a place set
    // for one edge only leaves the other.
    if (testAttribute(Qt::WA_Moved)) return;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = owner ? owner->frameGeometry() : QRect();
    if (!owner || !owner->isVisible()) {
        const QScreen* s = owner ? owner->screen() : screen();
        if (s) area = s->availableGeometry();
    }
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void frmZoom::SetTop(double twips) {
    PlaceAtStartUp();
    mTop.set(twips);
    move(x(), mTop.pixels);
}

void frmZoom::SetLeft(double twips) {
    PlaceAtStartUp();
    mLeft.set(twips);
    move(mLeft.pixels, y());
}

void frmZoom::SetWidth(double twips) {
    mWidth.set(std::max(twips, kMinWidth));
    resize(mWidth.pixels, height());
    Form_Resize();
}

void frmZoom::SetHeight(double twips) {
    mHeight.set(std::max(twips, kMinHeight));
    resize(width(), mHeight.pixels);
    Form_Resize();
}

void frmZoom::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmZoom::Form_Resize() {
    // 1. Never smaller than the minimum.
    const double w = std::max(Width(), kMinWidth);
    const double h = std::max(Height(), kMinHeight);
    if (w != Width() || h != Height()) {
        mWidth.set(w);
        mHeight.set(h);
        resize(mWidth.pixels, mHeight.pixels);
    }
    // 2. The box takes what the buttons leave; its place stays.
    mTxtTextPlace->move(kTextLeft, kTextTop, w - kTextWidthMargin, h - kTextHeightMargin);
    // 3. The buttons keep to the right edge.
    mButtonLeft = w - kButtonRightMargin;
    placeButton(mBtnOK, kOKTop);
    placeButton(mBtnCancel, kCancelTop);
}

void frmZoom::placeButton(QPushButton* button, double top) {
    // Edges are rounded on their own, so that the pixels match the twips of each edge.
    const int left = ui::twipsToPixels(mButtonLeft);
    const int t = ui::twipsToPixels(top);
    button->setGeometry(left, t, ui::twipsToPixels(mButtonLeft + kButtonWidth) - left,
                        ui::twipsToPixels(top + kButtonHeight) - t);
}

QRectF frmZoom::ButtonPlace(const QPushButton* button) const {
    const double top = button == mBtnOK ? kOKTop : kCancelTop;
    return QRectF(mButtonLeft, top, kButtonWidth, kButtonHeight);
}

// ---- Buttons --------------------------------------------------------------------------------

void frmZoom::btnOK_Click() {
    // A Value write of the field, with its events; it leaves the field's Modified alone.
    if (mControl) mControl->SetValue(mTxtText->Value());
    accept();
}

void frmZoom::btnCancel_Click() {
    QDialog::reject();
}

void frmZoom::reject() {
    btnCancel_Click();
}

}  // namespace yflControls
