// yComboBox: property writes with their notifications, the digit selection, the key, click and
// drop-down rules on the inner box, the saved settings, and the member table scripts see.
#include "ycombobox.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "automation/error.h"
#include "key_codes.h"
#include "ui/keyboard.h"
#include "ui/surface.h"
#include "ui/units.h"
#include "ui/values.h"

namespace yflControls {

using automation::Args;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// The platform's "invalid property array index".
constexpr int kInvalidArrayIndex = 381;
// The surface shows red wherever the inner box does not cover it.
constexpr ui::OleColor kSurfaceColor = 0x000000FF;
const QString kDesignText = QStringLiteral("ComboBox");

int16_t mouseButtons(Qt::MouseButtons buttons) {
    int16_t mask = 0;
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

// Hands the surface's own mouse events to the control.
class SurfaceWatch : public QObject {
public:
    SurfaceWatch(QWidget* surface, std::function<void(const QString&, QMouseEvent*)> onMouse)
        : QObject(surface), onMouse_(std::move(onMouse)) {
        surface->installEventFilter(this);
        surface->setMouseTracking(true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const char* name = nullptr;
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                name = "MouseDown";
                break;
            case QEvent::MouseMove:
                name = "MouseMove";
                break;
            case QEvent::MouseButtonRelease:
                name = "MouseUp";
                break;
            default:
                return false;
        }
        auto* w = static_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(e);
        // A mouse event that a child let through is the child's, and the child reports none.
        if (w->childAt(mouse->position().toPoint())) return false;
        onMouse_(QString::fromLatin1(name), mouse);
        return false;
    }

private:
    std::function<void(const QString&, QMouseEvent*)> onMouse_;
};

}  // namespace

yComboBox::yComboBox() : mFont(*this, [this](const QFont& font) { ApplyFont(font); }) {
    ui::Surface* s = surface();
    s->setBackColor(kSurfaceColor);

    mComboBox = new ComboBoxChild(s);
    mComboBox->setObjectName(QStringLiteral("ComboBox"));
    mComboBox->setEditText(kDesignText);
    mComboBox->move(0, 0);
    mFont.show(ui::Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, ui::Font::kShiftJisCharset));
    mComboBox->resize(s->width(), mComboBox->height());

    QObject::connect(mComboBox, &ComboBoxChild::clicked, mComboBox, [this] { ComboBox_Click(); });
    QObject::connect(mComboBox, &ComboBoxChild::doubleClicked, mComboBox,
                     [this] { raiseEvent(QStringLiteral("DblClick")); });
    QObject::connect(mComboBox, &ComboBoxChild::aboutToDropDown, mComboBox,
                     [this] { ComboBox_DropDown(); });
    QObject::connect(mComboBox, &QComboBox::editTextChanged, mComboBox, [this](const QString&) {
        // Settings being loaded are no change of the user's.
        if (!loading()) raiseEvent(QStringLiteral("Change"));
    });
    mComboBox->setKeyHandlers({
        [this](int16_t& code, int16_t shift) { ComboBox_KeyDown(code, shift); },
        [this](int16_t& ascii) { ComboBox_KeyPress(ascii); },
        [this](int16_t code, int16_t shift) { ComboBox_KeyUp(code, shift); },
    });
    mSurfaceWatch = new SurfaceWatch(
        s, [this](const QString& name, QMouseEvent* e) { Surface_Mouse(name, e); });
}

yComboBox::~yComboBox() {
    if (mComboBox) {
        QObject::disconnect(mComboBox, nullptr, mComboBox, nullptr);
        mComboBox->setKeyHandlers({});
    }
    if (mSurfaceWatch && surface()) surface()->removeEventFilter(mSurfaceWatch);
}

// ---- Lifecycle ------------------------------------------------------------------------------

void yComboBox::InitProperties() {
    // Stored only: a new box keeps the inner box's own lock and colours. The Enter rule stays
    // epeDEFAULT, although settings without the key load as epeTAB.
    mvarEnabled = true;
    mvarStyle = ecsDropCombo;
    mvarClickReported = false;
}

void yComboBox::ReadProperties(ui::PropertyBag& bag) {
    using ui::boolFromVariant;
    using ui::longFromVariant;
    const ui::Ambient amb = ambient();
    const auto read = settingReader(bag);

    mComboBox->setForeColor(
        ui::colorFromVariant(read("ForeColor", int32_t(ui::syscolor::WindowText))));
    // The saved state only: the lock comes from "Locked", the colour stays the box's own.
    mvarEnabled = boolFromVariant(read("Enabled", true));
    mFont.show(savedFont(bag, amb.font));
    surface()->setBorderStyle(shortArg(read("BorderStyle", int16_t(0))));
    // The list is never saved, so a loaded box has no items: a saved position that the empty
    // list cannot take is ignored.
    const int32_t index = longFromVariant(read("ListIndex", int16_t(-1)));
    if (index >= -1 && index < mComboBox->count()) mComboBox->setCurrentIndex(index);
    mComboBox->setLocked(boolFromVariant(read("Locked", false)));
    const int16_t ime = shortArg(read("IMEMode", int16_t(0)));
    if (ime < 0 || ime > 7) throw Error(errc::InvalidPropertyValue);
    mComboBox->setImeMode(ime);
    mComboBox->setCausesValidation(boolFromVariant(read("CausesValidation", true)));
    mvarStyle = shortArg(read("Style", int16_t(ecsDropCombo)));
    mvarPressENTER = longFromVariant(read("PressENTER", int32_t(1)));
    // A running program starts with an empty text; a designer shows the saved one, or the
    // control's name.
    if (amb.userMode)
        mComboBox->setEditText(QString());
    else
        mComboBox->setEditText(ui::textFromVariant(read("Text", amb.displayName)));
}

void yComboBox::WriteProperties(ui::PropertyBag& bag) {
    const ui::Ambient amb = ambient();
    const auto write = settingWriter(bag);
    // "ListIndex" is written against 0 but read against -1: a box saved with the first item
    // selected loads with none, as settings saved so far expect.
    write("ForeColor", int32_t(mComboBox->foreColor()), int32_t(ui::syscolor::WindowText));
    write("Enabled", mvarEnabled, true);
    write("Font", ObjectRef(mFont.font()), ObjectRef(amb.font));
    write("BorderStyle", int16_t(surface()->borderStyle()), int16_t(0));
    write("PressENTER", mvarPressENTER, int32_t(1));
    write("ListCount", ListCount(), int16_t(0));
    write("ListIndex", ListIndex(), int16_t(0));
    write("Locked", mComboBox->locked(), false);
    write("IMEMode", int16_t(mComboBox->imeMode()), int16_t(0));
    write("CausesValidation", mComboBox->causesValidation(), true);
    write("Style", mvarStyle, int16_t(ecsDropCombo));
    write("Text", Text(), kDesignText);
}

void yComboBox::Resize() {
    const double boxHeight = ui::fromPixels(mComboBox->height(), ui::ScaleMode::Twips);
    placeChild(mComboBox, 0, 0, scaleWidth(), boxHeight);
    // In a designer the control is always one box high; at run time the drop-down may have
    // made it taller, and it stays so.
    if (!ambient().userMode) setHeight(boxHeight + (height() - scaleHeight()));
    raiseEvent(QStringLiteral("Resize"));
}

// ---- Font -----------------------------------------------------------------------------------

void yComboBox::ApplyFont(const QFont& font) {
    mComboBox->setFont(font);
    mComboBox->fitHeight();
}

void yComboBox::SetFont(ui::FontRef font) {
    mFont.set(std::move(font));
}

// ---- Properties -----------------------------------------------------------------------------

ui::OleColor yComboBox::ForeColor() const {
    return mComboBox->foreColor();
}

void yComboBox::SetForeColor(ui::OleColor color) {
    mComboBox->setForeColor(color);
    PropertyChanged(QStringLiteral("ForeColor"));
}

int16_t yComboBox::BorderStyle() const {
    return int16_t(surface()->borderStyle());
}

void yComboBox::SetBorderStyle(int16_t style) {
    surface()->setBorderStyle(style);
    PropertyChanged(QStringLiteral("BorderStyle"));
}

void yComboBox::CheckItemIndex(int index) const {
    if (index < 0 || index >= mComboBox->count())
        throw Error(kInvalidArrayIndex, QStringLiteral("The list has no item %1").arg(index));
}

int32_t yComboBox::ItemData(int16_t index) const {
    CheckItemIndex(index);
    return mComboBox->itemData(index).toInt();
}

void yComboBox::SetItemData(int16_t index, int32_t data) {
    CheckItemIndex(index);
    mComboBox->setItemData(index, data);
    PropertyChanged(QStringLiteral("ItemData"));
}

QString yComboBox::List(int16_t index) const {
    CheckItemIndex(index);
    return mComboBox->itemText(index);
}

void yComboBox::SetList(int16_t index, const QString& text) {
    CheckItemIndex(index);
    mComboBox->setItemText(index, text);
    PropertyChanged(QStringLiteral("List"));
}

int16_t yComboBox::ListCount() const {
    return int16_t(mComboBox->count());
}

int16_t yComboBox::ListIndex() const {
    return int16_t(mComboBox->currentIndex());
}

void yComboBox::SetListIndex(int16_t index) {
    if (index < -1 || index >= mComboBox->count())
        throw Error(errc::InvalidPropertyValue,
                    QStringLiteral("The list has no item %1").arg(index));
    mComboBox->setCurrentIndex(index);
    PropertyChanged(QStringLiteral("ListIndex"));
}

bool yComboBox::Locked() const {
    return mComboBox->locked();
}

void yComboBox::SetLocked(bool on) {
    mComboBox->setLocked(on);
    PropertyChanged(QStringLiteral("Locked"));
}

void yComboBox::SetPressENTER(int32_t rule) {
    mvarPressENTER = rule;
    PropertyChanged(QStringLiteral("PressENTER"));
}

int16_t yComboBox::IMEMode() const {
    return int16_t(mComboBox->imeMode());
}

void yComboBox::SetIMEMode(int16_t mode) {
    if (mode < 0 || mode > 7) throw Error(errc::InvalidPropertyValue);
    mComboBox->setImeMode(mode);
    PropertyChanged(QStringLiteral("IMEMode"));
}

bool yComboBox::CausesValidation() const {
    return mComboBox->causesValidation();
}

void yComboBox::SetCausesValidation(bool on) {
    mComboBox->setCausesValidation(on);
    PropertyChanged(QStringLiteral("CausesValidation"));
}

void yComboBox::SetStyle(int16_t style) {
    mvarStyle = style;
    PropertyChanged(QStringLiteral("Style"));
}

QString yComboBox::Text() const {
    return mComboBox->currentText();
}

void yComboBox::SetText(const QString& text) {
    mComboBox->setEditText(text);
    PropertyChanged(QStringLiteral("Text"));
}

void yComboBox::SetEnabled(bool on) {
    // Always white when enabled again, whatever colour the box had before.
    mComboBox->setLocked(!on);
    mComboBox->setBackColor(on ? ui::kWhite : ui::syscolor::ButtonFace);
    mvarEnabled = on;
    PropertyChanged(QStringLiteral("Enabled"));
}

// ---- Methods --------------------------------------------------------------------------------

void yComboBox::Refresh() {
    mComboBox->repaint();
}

void yComboBox::Clear() {
    mComboBox->clear();
}

void yComboBox::AddItem(const QString& item, std::optional<int32_t> index) {
    if (!index) {
        mComboBox->addItem(item);
        return;
    }
    if (*index < 0 || *index > mComboBox->count())
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("No position %1 in the list").arg(*index));
    mComboBox->insertItem(*index, item);
}

void yComboBox::setComboItems(const QString& list) {
    if (list.isEmpty()) return;
    for (const QString& piece : list.split(u'\t', Qt::KeepEmptyParts)) mComboBox->addItem(piece);
}

// ---- The rules on the inner box's events ----------------------------------------------------

void yComboBox::ComboBox_Click() {
    if (loading()) return;
    raiseEvent(QStringLiteral("Click"));
    mvarClickReported = true;
}

void yComboBox::ComboBox_DropDown() {
    // The control grows to show the list below the box; nothing shrinks it again at run time.
    const double boxHeight = ui::fromPixels(mComboBox->height(), ui::ScaleMode::Twips);
    setHeight(ListCount() * boxHeight);
}

bool yComboBox::SelectByDigit(int p) {
    // 1.-2. A position the list does not have clears the selection and is no selection.
    if (p < -1 || p >= mComboBox->count()) {
        mComboBox->setCurrentIndex(-1);
        return false;
    }
    mComboBox->setCurrentIndex(p);
    // 3. When the selection itself was reported as a click, that click was the one Click;
    // otherwise the digit raises it.
    if (mvarClickReported)
        mvarClickReported = false;
    else
        raiseEvent(QStringLiteral("Click"));
    return true;
}

void yComboBox::ComboBox_KeyDown(int16_t& KeyCode, int16_t Shift) {
    // 1. Ctrl with a digit of the main keyboard picks the item: 1 the first, 0 none.
    if ((Shift & keys::kCtrlMask) && !mComboBox->locked() && KeyCode >= 48 && KeyCode <= 57) {
        if (SelectByDigit(KeyCode - 49)) KeyCode = 0;
    }
    // 2. Selection only: every key but Enter and Tab is swallowed, unseen by the host.
    if (mvarStyle != ecsDropCombo && KeyCode != 13 && KeyCode != 9) {
        KeyCode = 0;
        return;
    }
    Variant args[2] = {Variant(KeyCode), Variant(Shift)};
    raiseEvent(QStringLiteral("KeyDown"), Args(args, 2));
    KeyCode = keptShort(args[0], KeyCode);
}

void yComboBox::ComboBox_KeyPress(int16_t& KeyAscii) {
    // 1. Enter moves on as Tab does.
    if (KeyAscii == 13 && mvarPressENTER != 0) {
        KeyAscii = 0;
        ui::Keyboard::EnterToTab(13);
    }
    // 2. Free typing: the host sees every character.
    if (mvarStyle == ecsDropCombo) {
        Variant arg(KeyAscii);
        raiseEvent(QStringLiteral("KeyPress"), Args(&arg, 1));
        KeyAscii = keptShort(arg, KeyAscii);
        return;
    }
    // 3.-4. Selection only: a digit picks the item, and no character is typed or reported.
    if (!mComboBox->locked() && KeyAscii >= 48 && KeyAscii <= 57) SelectByDigit(KeyAscii - 49);
    KeyAscii = 0;
}

void yComboBox::ComboBox_KeyUp(int16_t KeyCode, int16_t Shift) {
    Variant args[2] = {Variant(KeyCode), Variant(Shift)};
    raiseEvent(QStringLiteral("KeyUp"), Args(args, 2));
}

void yComboBox::Surface_Mouse(const QString& event, QMouseEvent* mouse) {
    const bool move = mouse->type() == QEvent::MouseMove;
    const int border = surface()->borderWidth();
    const QPointF at = mouse->position() - QPointF(border, border);
    Variant args[4] = {
        Variant(mouseButtons(move ? mouse->buttons() : Qt::MouseButtons(mouse->button()))),
        Variant(keys::ShiftOf(mouse->modifiers())),
        Variant(float(ui::fromPixels(at.x(), ui::ScaleMode::Twips))),
        Variant(float(ui::fromPixels(at.y(), ui::ScaleMode::Twips))),
    };
    raiseEvent(event, Args(args, 4));
}

// ---- Member table ---------------------------------------------------------------------------

const automation::ClassInfo& yComboBox::classInfo() const {
    using M = automation::Members<yComboBox>;
    using automation::CallKind;
    using ui::boolFromVariant;
    using ui::longFromVariant;
    using ui::textFromVariant;
    constexpr uint8_t kGetLet = CallKind::Get | CallKind::Let;
    // An indexed property: the index first, for a let the value last.
    auto indexOf = [](CallKind kind, Args a) {
        if (a.size() != (kind == CallKind::Let ? 2u : 1u))
            throw Error(errc::WrongNumberOfArguments);
        return shortArg(a[0]);
    };
    static const automation::ClassInfo info(
        QStringLiteral("yComboBox"),
        {
            M::property(
                "ForeColor", [](yComboBox& c) { return Variant(int32_t(c.ForeColor())); },
                [](yComboBox& c, const Variant& v) { c.SetForeColor(ui::colorFromVariant(v)); }),
            fontProperty<yComboBox>(),
            M::property(
                "BorderStyle", [](yComboBox& c) { return Variant(c.BorderStyle()); },
                [](yComboBox& c, const Variant& v) { c.SetBorderStyle(shortArg(v)); }),
            M::raw("ItemData", kGetLet,
                   [indexOf](yComboBox& c, CallKind kind, Args a) -> Variant {
                       const int16_t index = indexOf(kind, a);
                       if (kind == CallKind::Let) {
                           c.SetItemData(index, longFromVariant(a[1]));
                           return {};
                       }
                       return Variant(c.ItemData(index));
                   }),
            M::raw("List", kGetLet,
                   [indexOf](yComboBox& c, CallKind kind, Args a) -> Variant {
                       const int16_t index = indexOf(kind, a);
                       if (kind == CallKind::Let) {
                           c.SetList(index, textFromVariant(a[1]));
                           return {};
                       }
                       return Variant(c.List(index));
                   }),
            M::property("ListCount", [](yComboBox& c) { return Variant(c.ListCount()); }),
            M::property(
                "ListIndex", [](yComboBox& c) { return Variant(c.ListIndex()); },
                [](yComboBox& c, const Variant& v) { c.SetListIndex(shortArg(v)); }),
            M::property(
                "Locked", [](yComboBox& c) { return Variant(c.Locked()); },
                [](yComboBox& c, const Variant& v) { c.SetLocked(boolFromVariant(v)); }),
            M::property(
                "PressENTER", [](yComboBox& c) { return Variant(c.PressENTER()); },
                [](yComboBox& c, const Variant& v) { c.SetPressENTER(longFromVariant(v)); }),
            M::property(
                "IMEMode", [](yComboBox& c) { return Variant(c.IMEMode()); },
                [](yComboBox& c, const Variant& v) { c.SetIMEMode(shortArg(v)); }),
            M::property(
                "CausesValidation", [](yComboBox& c) { return Variant(c.CausesValidation()); },
                [](yComboBox& c, const Variant& v) { c.SetCausesValidation(boolFromVariant(v)); }),
            M::property(
                "Style", [](yComboBox& c) { return Variant(c.Style()); },
                [](yComboBox& c, const Variant& v) { c.SetStyle(shortArg(v)); }),
            M::property(
                "Text", [](yComboBox& c) { return Variant(c.Text()); },
                [](yComboBox& c, const Variant& v) { c.SetText(textFromVariant(v)); }),
            M::property(
                "Enabled", [](yComboBox& c) { return Variant(c.Enabled()); },
                [](yComboBox& c, const Variant& v) { c.SetEnabled(boolFromVariant(v)); }),
            M::method("Refresh",
                      [](yComboBox& c, Args) {
                          c.Refresh();
                          return Variant();
                      }),
            M::method("Clear",
                      [](yComboBox& c, Args) {
                          c.Clear();
                          return Variant();
                      }),
            M::method("AddItem",
                      [](yComboBox& c, Args a) {
                          if (a.empty() || a.size() > 2) throw Error(errc::WrongNumberOfArguments);
                          std::optional<int32_t> index;
                          if (a.size() == 2 && !a[1].isMissing()) index = longFromVariant(a[1]);
                          c.AddItem(textFromVariant(a[0]), index);
                          return Variant();
                      }),
            // List is taken by reference, as the method declares it, and left as it is.
            M::method(
                "setComboItems",
                [](yComboBox& c, Args a) {
                    if (a.size() != 1) throw Error(errc::WrongNumberOfArguments);
                    c.setComboItems(textFromVariant(a[0]));
                    return Variant();
                },
                1u),
        });
    return info;
}

}  // namespace yflControls
