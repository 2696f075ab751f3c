// ppyLabel: the page's controls and places, and the read and apply orders.
#include "ppylabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "automation/conversions.h"
#include "automation/error.h"
#include "ui/dialogs.h"
#include "ui/units.h"

namespace yflControls {

using automation::Variant;

namespace {

// Builds a property page in code and moves values between its boxes and the first selected
// control, which it reaches only by member name. The constructor lays out the widgets through
// addLabel, addList and addBox, whose signals mark the page as changed. SelectionChanged fills the
// widgets from the control, and ApplyChanges checks the margins and then writes everything back.
// List positions stand for the property values themselves, except for ControlType, which is one
// higher than its position.
QRect twipsRect(int left, int top, int width, int height) {
    auto px = [](int twips) { return ui::toWholePixels(twips, ui::ScaleMode::Twips); };
    // Both edges are converted and then subtracted, rather than converting the width itself, so
    // boxes that share an edge in twips share it in pixels too, without a gap or overlap from
    // rounding.
    return QRect(px(left), px(top), px(left + width) - px(left), px(top + height) - px(top));
}

// A list shows the value at its position; a value it has no item for shows no choice.
void showPosition(QComboBox* list, int32_t position) {
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

int32_t longOf(automation::Object& control, const char* name) {
    return automation::toLong(control.get(QString::fromLatin1(name)));
}

// A list without a choice leaves the control's value as it is.
void writePosition(automation::Object& control, const char* name, const QComboBox* list,
                   int offset = 0) {
    // The offset turns a position into a value: ControlType is written with offset 1, so position
    // 1 stores 2.
    if (list->currentIndex() < 0) return;
    control.let(QString::fromLatin1(name), Variant(int32_t(list->currentIndex() + offset)));
}

}  // namespace

std::optional<int32_t> WholeNumber(const QString& text) {
    static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
    // KC normalization folds full-width digits and signs to ASCII before the pattern sees them, so
    // "１２" reads as 12.
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (!kWhole.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    // The pattern sets no limit on length; a number such as 99999999999 passes it and is refused
    // here, because it does not fit 32 bits.
    const int32_t v = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

ppyLabel::ppyLabel() {
    // ShowMessage uses this caption as the title of its message boxes.
    setCaption(QStringLiteral("プロパティ"));
    setPageSize(5925, 3495);

    // Qt's default tab order follows the order of creation, so moving these calls also changes the
    // way Tab walks through the page: down the left column, then down the right.
    addLabel("lblAlignment", QStringLiteral("Alignment:"), 90, 120, 2700, 240);
    cboAlignment = addList(
        "cboAlignment",
        {QStringLiteral("0-左揃え"), QStringLiteral("1-右揃え"), QStringLiteral("2-中央揃え")}, 90,
        370, 2700, 300);
    addLabel("lblCaption", QStringLiteral("Caption:"), 90, 770, 2700, 240);
    txtCaption = addBox("txtCaption", false, 90, 1020, 2700, 330);
    addLabel("lblTopMargin", QStringLiteral("TopMargin:"), 90, 1420, 2700, 240);
    txtTopMargin = addBox("txtTopMargin", true, 90, 1670, 2700, 330);
    addLabel("lblLeftMargin", QStringLiteral("LeftMargin:"), 90, 2070, 2700, 240);
    txtLeftMargin = addBox("txtLeftMargin", true, 90, 2320, 2700, 330);
    addLabel("lblAppearance", QStringLiteral("Appearance:"), 90, 2720, 2700, 240);
    cboAppearance = addList("cboAppearance", {QStringLiteral("0-フラット"), QStringLiteral("1-3D")},
                            105, 2985, 2700, 300);
    addLabel("lblBackStyle", QStringLiteral("BackStyle:"), 3000, 120, 2700, 240);
    cboBackStyle = addList("cboBackStyle", {QStringLiteral("0-透明"), QStringLiteral("1-不透明")},
                           3015, 375, 2700, 300);
    addLabel("lblBorderStyle", QStringLiteral("BorderStyle:"), 3000, 770, 2700, 240);
    cboBorderStyle = addList("cboBorderStyle", {QStringLiteral("0-なし"), QStringLiteral("1-実線")},
                             3000, 1020, 2700, 300);
    addLabel("lblControlType", QStringLiteral("ControlType:"), 3000, 1420, 2700, 240);
    cboControlType =
        addList("cboControlType", {QStringLiteral("1-ラベル"), QStringLiteral("2-ボタン")}, 3000,
                1665, 2700, 300);
}

// The signal lambdas hold a plain pointer to the page but have the widget as their context, so Qt
// drops them when the widget dies, not when the page does.
ppyLabel::~ppyLabel() {
    // The page's widgets may outlive it for a moment (a dialog hands them back); they must not
    // reach the page then.
    for (QObject* w :
         {static_cast<QObject*>(cboAlignment), static_cast<QObject*>(txtCaption),
          static_cast<QObject*>(txtTopMargin), static_cast<QObject*>(txtLeftMargin),
          static_cast<QObject*>(cboAppearance), static_cast<QObject*>(cboBackStyle),
          static_cast<QObject*>(cboBorderStyle), static_cast<QObject*>(cboControlType)})
        if (w) QObject::disconnect(w, nullptr, nullptr, nullptr);
}

QLabel* ppyLabel::addLabel(const char* name, const QString& text, int left, int top, int width,
                           int height) {
    // The surface becomes the Qt parent and owns the label; the page keeps no pointer to it.
    auto* label = new QLabel(text, surface());
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(twipsRect(left, top, width, height));
    return label;
}

QComboBox* ppyLabel::addList(const char* name, const QStringList& items, int left, int top,
                             int width, int height) {
    auto* list = new QComboBox(surface());
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(twipsRect(left, top, width, height));
    list->addItems(items);
    // Nothing is chosen until a control is read.
    list->setCurrentIndex(-1);
    // Connected only after the items are in and the choice is cleared, so building the list does
    // not mark the page as changed.
    auto changed = [this] { setChanged(true); };
    QObject::connect(list, &QComboBox::currentIndexChanged, list, changed);
    // Picking the item that is already chosen does not change the index, and only this signal
    // reports it.
    QObject::connect(list, &QComboBox::activated, list, changed);
    return list;
}

QLineEdit* ppyLabel::addBox(const char* name, bool rightAligned, int left, int top, int width,
                            int height) {
    auto* box = new QLineEdit(surface());
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(twipsRect(left, top, width, height));
    if (rightAligned) box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textChanged also fires when setText changes the text from code, so filling the box from a
    // control marks the page too.
    QObject::connect(box, &QLineEdit::textChanged, box, [this] { setChanged(true); });
    return box;
}

void ppyLabel::SelectionChanged() {
    // With nothing selected the page keeps what it shows.
    if (SelectedControls().empty() || !SelectedControls().front()) return;
    automation::Object& control = *SelectedControls().front();
    // ControlType counts from 1 and the list from 0: a stored 2 shows position 1, and a stored 0
    // gives -1, which shows no choice.
    showPosition(cboControlType, longOf(control, "ControlType") - 1);
    showPosition(cboBorderStyle, longOf(control, "BorderStyle"));
    showPosition(cboBackStyle, longOf(control, "BackStyle"));
    showPosition(cboAppearance, longOf(control, "Appearance"));
    txtLeftMargin->setText(automation::toText(control.get(u"LeftMargin")));
    txtTopMargin->setText(automation::toText(control.get(u"TopMargin")));
    txtCaption->setText(automation::toText(control.get(u"Caption")));
    showPosition(cboAlignment, longOf(control, "Alignment"));
}

void ppyLabel::ApplyChanges() {
    if (SelectedControls().empty() || !SelectedControls().front()) return;
    automation::Object& control = *SelectedControls().front();

    // Both margins are checked before anything is written, so a refused text leaves the
    // control as it was and the text in its box to be corrected.
    const std::optional<int32_t> left = WholeNumber(txtLeftMargin->text());
    const std::optional<int32_t> top = WholeNumber(txtTopMargin->text());
    // The left margin is tested first and the first failure returns, so two bad margins bring up
    // one message, about LeftMargin.
    for (auto [value, box, name] : {std::tuple{left, txtLeftMargin, "LeftMargin"},
                                    std::tuple{top, txtTopMargin, "TopMargin"}}) {
        if (value) continue;
        ShowMessage(QStringLiteral("%1 には整数を入力してください。").arg(QLatin1String(name)));
        box->setFocus();
        // With the whole text selected, the next typing replaces the refused entry.
        box->selectAll();
        return;
    }

    // The designer calls this from its buttons, where a failure has nowhere to go: the control's
    // refusal is shown, and what was written before it stays written.
    try {
        // Lists without a choice are skipped, while the margins and the caption are written on
        // each apply.
        writePosition(control, "BorderStyle", cboBorderStyle);
        writePosition(control, "BackStyle", cboBackStyle);
        writePosition(control, "Appearance", cboAppearance);
        // Dereferencing is valid here because the loop above returns when either margin is empty.
        control.let(u"LeftMargin", Variant(*left));
        control.let(u"TopMargin", Variant(*top));
        control.let(u"Caption", Variant(txtCaption->text()));
        writePosition(control, "Alignment", cboAlignment);
        // Last: the surface's styles then follow the chosen mode with the styles just stored.
        writePosition(control, "ControlType", cboControlType, 1);
    } catch (const automation::Error& e) {
        // Only automation errors are caught; the writes after the refused one, ControlType
        // included, are not made.
        ShowMessage(e.description());
    }
}

void ppyLabel::ShowMessage(const QString& text) {
    ui::MessageBoxRequest request;
    request.text = text;
    request.title = caption();
    request.buttons = ui::msgbox::OKOnly;
    request.icon = ui::msgbox::Exclamation;
    // The surface as owner ties the message box to the page's window.
    request.owner = surface();
    ui::Dialogs::current().messageBox(request);
}

// The class description is built on the first call and shared by all pages; its member list is
// empty.
const automation::ClassInfo& ppyLabel::classInfo() const {
    static const automation::ClassInfo info(QStringLiteral("ppyLabel"), {});
    return info;
}

}  // namespace yflControls
