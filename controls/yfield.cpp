// yField: state, property writes with their notifications, the value rules wired to the inner
// box and the events, the saved settings, and the member table scripts see.
#include "yfield.h"

#include <cstdint>

#include "automation/error.h"
#include "field_rules.h"
#include "frmzoom.h"
#include "ui/deferred_empty.h"
#include "ui/dialogs.h"
#include "ui/surface.h"
#include "ui/values.h"

namespace yflControls {

using automation::Args;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// The face a field is built with, at 9.75 points in the constructor. InitProperties leaves it in
// place, while ReadProperties replaces it with the saved font and offers the ambient font as the
// default.
const QString kFieldFont = QStringLiteral("ＭＳ ゴシック");

// A reference property's value: any object or Nothing; anything else is no object.
ObjectRef objectArg(const Variant& v) {
    // Raised before the property write is reached, so assigning a number or a text to Table, Field
    // or Occurence leaves the reference the field already had.
    if (!v.isObject()) throw Error(errc::ObjectRequired);
    return v.objectValue();
}

// A null reference goes out as Nothing, so a script that reads an unset Table, Field or Occurence
// gets a value it can test as an object.
Variant objectVariant(const ObjectRef& o) {
    return o ? Variant(o) : Variant::nothing();
}

// A saved reference: settings hold no host objects, so anything but an object loads as Nothing
// rather than failing the whole load.
ObjectRef savedReference(const Variant& v) {
    // A null result stands for Nothing. For Table and Occurence, StoreSeldom treats it as the
    // default and allocates nothing.
    return v.isObject() ? v.objectValue() : nullptr;
}

// Marks a mirror to or from Field as running for as long as it lasts.
class MirrorGuard {
public:
    // The former value is not remembered: the flag is False at the end whatever it was before.
    // Guards on one flag must therefore not be nested, which is why Value and SetValue test
    // mMirroring before they create one. The end also comes when an exception leaves the block, so
    // a failing bound object cannot leave the flag set.
    explicit MirrorGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~MirrorGuard() { flag_ = false; }
    // A copy would clear the flag at its own end, while the mirror the first guard stands for is
    // still running.
    MirrorGuard(const MirrorGuard&) = delete;
    MirrorGuard& operator=(const MirrorGuard&) = delete;

private:
    // Held by reference, so the flag has to outlive the guard; here it is a member of the field
    // and the guard a local of one of its methods.
    bool& flag_;
};

}  // namespace

// The field's surface is its inner box: one widget until the field needs its editor.
yField::yField()
    : UserControl([](ui::UserControl* owner, QWidget* parent) -> ui::Surface* {
          // The static_cast that sets mTextBox relies on this type: surface() returns the object
          // made here. Another surface class would need that cast and the member changed with it.
          return new FieldBox(owner, parent);
      }),
      mTextBox(static_cast<FieldBox*>(surface())),
      mFont(*this, [this](const QFont& font) { mTextBox->setBoxFont(font); }) {
    // What shows under the editor, as the field's surface.
    mTextBox->ui::Surface::setBackColor(ui::syscolor::WindowBackground);
    mFont.show(ui::Font::create(kFieldFont, 9.75, ui::Font::kShiftJisCharset));
    mTextBox->setListener(this);
}

// Writes one of the rarely used settings, which live in a separate block so that a field without
// them does not carry their storage. The pointer to member picks the setting, and the block is
// made at the first value that differs from the type's default.
template <typename T>
void yField::StoreSeldom(T Seldom::*member, T value) {
    if (!mSeldom) {
        // Without a block, an empty text or a null reference is what the setting already amounts
        // to. Once the block exists, empty values are stored in it like others, so a setting can
        // be cleared again.
        if (value == T()) return;
        mSeldom = std::make_unique<Seldom>();
    }
    // std::unique_ptr has no ->* operator, so the member pointer is applied to the plain pointer
    // from get().
    mSeldom.get()->*member = std::move(value);
}

// The window may also go first and take the box with it. Nothing here resets mTextBox in that
// case, so hasSurface() has to be asked before the pointer is used.
yField::~yField() {
    // The inner box may outlive the field for a moment (its window goes later): from now on
    // its events reach nobody.
    if (hasSurface() && mTextBox) mTextBox->setListener(nullptr);
}

// ---- Lifecycle ------------------------------------------------------------------------------

void yField::Initialize() {
    mvarField.reset();
    // SetEnabled(true) writes this value back to the box, and ReadProperties can call it before
    // the field was ever disabled. The box's own tab stop has to be recorded before that, or
    // enabling would apply a setting the box never had.
    mvarSavedTabStop = mTextBox->tabStop();
}

// The starting values repeat the defaults in ReadProperties and WriteProperties, such as "0" for
// ColumnName, "@" for FieldFormat and epeTAB for PressENTER. A default that changes here has to
// change there too, or a new field and a field loaded from empty settings would differ.
void yField::InitProperties() {
    // A new field starts from these values as they are: none of them goes through its
    // property write, so no format is set from the type and the inner box keeps its own.
    mvarColumnName = QStringLiteral("0");
    mvarFieldType = eftUnknown;
    // An empty string rather than an empty Variant, the same default that the settings use for
    // Value.
    mvarValue = Variant(QString());
    mvarIsNotNull = false;
    mvarKeyNo = 0;
    mvarModified = false;
    mvarSize = 0;
    mvarPrecision = 0;
    mvarFieldFormat = QStringLiteral("@");
    mvarPressENTER = epeTAB;
    mvarIsHilight = true;
    mvarControled = true;
    mvarMultiLine = false;
    mvarSyncFieldValue = true;
    // Without the block these settings are empty already, so there is nothing to clear and no
    // reason to allocate it.
    if (mSeldom) {
        // Table and Occurence stay as they were.
        mSeldom->caption.clear();
        mSeldom->sql.clear();
        mSeldom->dateBlank.clear();
        mSeldom->maxValue.clear();
        mSeldom->minValue.clear();
    }
}

// Apart from Enabled, the settings go straight to the members and the inner box, not through the
// property writes. Loading Value therefore raises no EncodeValue and mirrors nothing, and loading
// FieldType derives no format that would compete with the saved FieldFormat.
void yField::ReadProperties(ui::PropertyBag& bag) {
    using ui::boolFromVariant;
    using ui::longFromVariant;
    using ui::textFromVariant;
    const ui::Ambient amb = ambient();
    // The reader is bound to the bag once, so each line below gives just a name and a default.
    // Names and defaults must match those in WriteProperties.
    const auto read = settingReader(bag);

    mTextBox->setForeColor(
        ui::colorFromVariant(read("ForeColor", int32_t(ui::syscolor::WindowText))));
    mFont.show(savedFont(bag, amb.font));
    // The defaults of the settings passed to StoreSeldom are empty texts or Nothing, so a field
    // that uses none of them loads without allocating the block.
    StoreSeldom(&Seldom::caption, textFromVariant(read("Caption", QString())));
    mvarColumnName = textFromVariant(read("ColumnName", QStringLiteral("0")));
    mvarFieldType = longFromVariant(read("FieldType", int32_t(0)));
    // Kept in whatever type was saved, with no conversion to text and no display. What the box
    // shows is set separately below.
    mvarValue = read("Value", QString());
    mTextBox->setImeMode(shortArg(read("IMEMode", int32_t(0))));
    // In a running program the field starts blank; in a designer it shows its name.
    mTextBox->setText(amb.userMode ? QString() : amb.displayName);
    mTextBox->setBackColor(
        ui::colorFromVariant(read("BackColor", int32_t(ui::syscolor::WindowBackground))));
    surface()->setBackStyle(shortArg(read("BackStyle", int32_t(1))));
    mTextBox->setBorderStyle(shortArg(read("BorderStyle", int32_t(1))));
    mvarIsNotNull = boolFromVariant(read("IsNotNull", false));
    mvarKeyNo = longFromVariant(read("KeyNo", int32_t(0)));
    mvarSize = longFromVariant(read("Size", int32_t(0)));
    mvarPrecision = longFromVariant(read("Precision", int32_t(0)));
    StoreSeldom(&Seldom::table, savedReference(read("Table", Variant::nothing())));
    StoreSeldom(&Seldom::sql, textFromVariant(read("SQL", QString())));
    mvarField = savedReference(read("Field", Variant::nothing()));
    mvarFieldFormat = textFromVariant(read("FieldFormat", QStringLiteral("@")));
    mTextBox->setAlignment(shortArg(read("Alignment", int32_t(0))));
    mTextBox->setAppearance(shortArg(read("Appearance", int32_t(1))));
    mTextBox->setCausesValidation(boolFromVariant(read("CausesValidation", true)));
    mTextBox->setLocked(boolFromVariant(read("Locked", false)));
    mTextBox->setSelLength(longFromVariant(read("SelLength", int32_t(0))));
    mTextBox->setSelStart(longFromVariant(read("SelStart", int32_t(0))));
    mTextBox->setSelText(textFromVariant(read("SelText", QString())));
    mTextBox->setWhatsThisHelpID(longFromVariant(read("WhatsThisHelpID", int32_t(0))));
    mvarPressENTER = longFromVariant(read("PressENTER", int32_t(epeTAB)));
    mvarIsHilight = boolFromVariant(read("IsHilight", true));
    mvarControled = boolFromVariant(read("Controled", true));
    // After BackColor and Locked: the saved enabled state decides the lock and the colour.
    SetEnabled(boolFromVariant(read("Enabled", true)));
    mTextBox->setPasswordChar(textFromVariant(read("PasswordChar", QString())));
    StoreSeldom(&Seldom::dateBlank, textFromVariant(read("DateBlank", QString())));
    StoreSeldom(&Seldom::occurence, savedReference(read("Occurence", Variant::nothing())));
    mvarMultiLine = boolFromVariant(read("MultiLine", false));
    mvarSyncFieldValue = boolFromVariant(read("SyncFieldValue", true));
    mTextBox->setToolTipText(textFromVariant(read("ToolTipText", QString())));
    StoreSeldom(&Seldom::maxValue, textFromVariant(read("MaxValue", QString())));
    StoreSeldom(&Seldom::minValue, textFromVariant(read("MinValue", QString())));
}

// Each setting is handed over with the default that ReadProperties uses for the same name. Where a
// getter would compute, raise an event or store something, the raw member is written instead, so
// saving does not change the field. Modified and ScrollBars are not part of the settings.
void yField::WriteProperties(ui::PropertyBag& bag) {
    const ui::Ambient amb = ambient();
    const auto write = settingWriter(bag);
    // Table and Occurence refer to objects of the host, which settings cannot hold; like
    // Field they load as Nothing, so they are written as Nothing.
    const Variant nothing = Variant::nothing();

    write("ForeColor", int32_t(mTextBox->foreColor()), int32_t(ui::syscolor::WindowText));
    // Enabled and Locked both come from the box's lock and are written as opposites: a locked box
    // saves Enabled False and Locked True, so the two cannot disagree when they are loaded.
    write("Enabled", !mTextBox->locked(), true);
    write("Font", ObjectRef(mFont.font()), ObjectRef(amb.font));
    write("Caption", Caption(), QString());
    write("ColumnName", mvarColumnName, QStringLiteral("0"));
    write("FieldType", mvarFieldType, int32_t(0));
    // The member, not Value(): that would read the bound object and raise DecodeValue in the
    // middle of saving.
    write("Value", mvarValue, QString());
    write("IMEMode", int32_t(mTextBox->imeMode()), int32_t(0));
    write("BackColor", int32_t(mTextBox->backColor()), int32_t(ui::syscolor::WindowBackground));
    write("BackStyle", int16_t(surface()->backStyle()), int32_t(1));
    write("BorderStyle", int16_t(mTextBox->borderStyle()), int32_t(1));
    write("IsNotNull", mvarIsNotNull, false);
    write("KeyNo", mvarKeyNo, int32_t(0));
    write("Size", mvarSize, int32_t(0));
    write("Precision", mvarPrecision, int32_t(0));
    write("Table", nothing, nothing);
    // The stored template, not SQL(), which would give the finished expression for the current
    // value. Saving that would put one value's literal in the place of the template.
    write("SQL", SeldomText(&Seldom::sql), QString());
    write("FieldFormat", mvarFieldFormat, QStringLiteral("@"));
    write("Alignment", int32_t(mTextBox->alignment()), int32_t(0));
    write("Appearance", int16_t(mTextBox->appearance()), int32_t(1));
    write("CausesValidation", mTextBox->causesValidation(), true);
    write("Locked", mTextBox->locked(), false);
    write("SelLength", mTextBox->selLength(), int32_t(0));
    write("SelStart", mTextBox->selStart(), int32_t(0));
    write("SelText", mTextBox->selText(), QString());
    write("WhatsThisHelpID", mTextBox->whatsThisHelpID(), int32_t(0));
    write("PressENTER", mvarPressENTER, int32_t(epeTAB));
    write("IsHilight", mvarIsHilight, true);
    write("Controled", mvarControled, true);
    write("PasswordChar", mTextBox->passwordChar(), QString());
    // The stored mask, not DateBlank(), which would derive a new one from FieldFormat and store
    // it.
    write("DateBlank", SeldomText(&Seldom::dateBlank), QString());
    write("Occurence", nothing, nothing);
    write("MultiLine", mvarMultiLine, false);
    write("SyncFieldValue", mvarSyncFieldValue, true);
    write("ToolTipText", mTextBox->toolTipText(), QString());
    // The bound as stored, so an unset one is saved as empty. MaxValue() would derive a bound from
    // the present Size and Precision, and the settings would then keep it as if it had been set by
    // hand. The same holds for MinValue below.
    write("MaxValue", SeldomText(&Seldom::maxValue), QString());
    write("MinValue", SeldomText(&Seldom::minValue), QString());
}

void yField::Resize() {
    // The box is the field's own surface, so it is not placed as a child; what remains is the
    // editor inside it.
    mTextBox->placeEditor();
}

void yField::Terminate() {
    // Gives up the reference to the bound object here instead of leaving it to the destructor.
    // Table and Occurence stay until the block that holds them is destroyed.
    mvarField.reset();
}

// ---- Font -----------------------------------------------------------------------------------

void yField::SetFont(ui::FontRef font) {
    mFont.set(std::move(font));
}

// ---- Properties -----------------------------------------------------------------------------

ui::OleColor yField::ForeColor() const {
    return mTextBox->foreColor();
}

// The simple property writes keep this order: the new state first, then PropertyChanged. Whoever
// is notified reads the new value, and a write that fails with an exception reports no change.
void yField::SetForeColor(ui::OleColor color) {
    mTextBox->setForeColor(color);
    PropertyChanged(QStringLiteral("ForeColor"));
}

// There is no separate enabled flag. SetLocked(true) therefore also makes this False, although it
// leaves the colour and the tab stop alone.
bool yField::Enabled() const {
    return !mTextBox->locked();
}

// Disabling means locking and greying; the box itself is never disabled. Both branches overwrite
// the background, with white or the button face colour, so a BackColor that should differ from
// these has to be set after Enabled.
void yField::SetEnabled(bool on) {
    if (on) {
        mTextBox->setLocked(false);
        mTextBox->setBackColor(ui::kWhite);
        mTextBox->setTabStop(mvarSavedTabStop);
    } else {
        mTextBox->setLocked(true);
        mTextBox->setBackColor(ui::syscolor::ButtonFace);
        mvarSavedTabStop = mTextBox->tabStop();
        mTextBox->setTabStop(false);
    }
    PropertyChanged(QStringLiteral("Enabled"));
}

void yField::SetCaption(const QString& caption) {
    // Comes before the store, so a caption that is refused leaves the former one in place and
    // reports no change.
    ui::checkShownText(caption, QStringLiteral("Caption"));
    StoreSeldom(&Seldom::caption, caption);
    PropertyChanged(QStringLiteral("Caption"));
}

void yField::SetColumnName(const QString& name) {
    mvarColumnName = name;
    PropertyChanged(QStringLiteral("ColumnName"));
}

void yField::SetFieldType(int32_t type) {
    mvarFieldType = type;
    PropertyChanged(QStringLiteral("FieldType"));
    // A type without a format of its own leaves FieldFormat alone; otherwise the type's format
    // replaces it, with a second notification. A caller that wants its own format must therefore
    // set FieldType first and FieldFormat after it.
    if (std::optional<QString> format = FormatForType(type)) SetFieldFormat(*format);
}

// Reading is not free of effects, which is why the method is not const: it can replace the stored
// value with the bound object's and then lets the host change it. DecodeValue gets mvarValue
// itself, so its translation stays stored. Without a bound object the next read hands the handler
// that translated value again.
Variant yField::Value() {
    // 1. The bound data object's value, when there is one; the mirror never fails visibly.
    if (mvarSyncFieldValue && mvarField && !mMirroring) {
        // Reading the bound object may lead back to this field's Value. The nested read then finds
        // the flag set and uses the stored value instead of asking the object again.
        MirrorGuard guard(mMirroring);
        try {
            mvarValue = mvarField->get(u"Value");
        } catch (const automation::Error&) {
            // No such member, or an error of the object: the stored value stays.
        }
    }
    // 2. The host may translate the stored value in place.
    raiseEvent(QStringLiteral("DecodeValue"), Args(&mvarValue, 1), mDecodeValueQuiet);
    return mvarValue;
}

// The steps that can refuse the value come first: EncodeValue works on a copy, and the text is
// formatted and checked. After them the value is stored, shown, passed to the bound object and
// reported, in that order.
void yField::SetValue(const Variant& value) {
    // A copy, so that the EncodeValue handler can replace the value while both the caller's and
    // the stored one stay untouched until the text is accepted.
    Variant working = value;
    raiseEvent(QStringLiteral("EncodeValue"), Args(&working, 1), mEncodeValueQuiet);
    // A value whose text cannot be shown is refused whole: the field keeps the one it had.
    QString shown = DisplayText(working, mvarFieldFormat);
    ui::checkShownText(shown, QStringLiteral("Value"));
    if (emptyPending()) {
        // The emptying put off goes with this value: of what it did, only the end of the
        // accepted text's check outlasts a write.
        ui::DeferredEmpty::taken(*this);
        mCheckedText.reset();
    }
    // Stored before the text is shown, because the new text can raise Change and a handler that
    // reads Value then should find the new value.
    mvarValue = working;
    ShowText(shown);
    if (mvarSyncFieldValue && mvarField && !mMirroring) {
        // If the bound object answers by writing this field's Value, the nested write stores and
        // shows it but skips its own mirror. Without the flag the two could write to each other
        // without end.
        MirrorGuard guard(mMirroring);
        try {
            mvarField->let(u"Value", mvarValue);
        } catch (const automation::Error&) {
            // The mirror never fails visibly: the field keeps its value.
        }
    }
    // Reported after the mirror, so a listener that looks at the bound object finds the new value
    // there, unless the object refused it.
    PropertyChanged(QStringLiteral("Value"));
}

// Only a speed hint: it asks for memory that a coming write will use and changes no state.
void yField::prefetchReferences(int depth) const {
    UserControl::prefetchReferences(depth);
    // The members a write uses, and the box it shows the text in: the box is only asked
    // for, never read here (it goes with its window, which may be gone).
    __builtin_prefetch(&mTextBox);
    __builtin_prefetch(&mMirroring);
    // Kept as a number because the box may no longer exist. Prefetching an address that has become
    // invalid does not fault, whereas reading through the pointer would be undefined.
    const uintptr_t box = reinterpret_cast<uintptr_t>(mTextBox);
    // One request for each 64 bytes of the box: a size of 200 would give the offsets 0, 64, 128
    // and 192.
    for (uintptr_t at = 0; at < sizeof(FieldBox); at += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(box + at));
}

// True when nothing could tell an emptying done later from one done now. A bound field still
// qualifies while SyncFieldValue is off, since no value would be passed on. hasSurface() stands
// before hasEditor() because the box may be gone with its window.
bool yField::canEmptyLater() const {
    // Emptying now would raise EncodeValue and Change and report Value, and a bound object
    // would take the empty value; an editor would also lose its cursor and undo history to
    // the empty text in between.
    return mEncodeValueQuiet.known() && mChangeQuiet.known() &&
           changeReportIsQuiet(QStringLiteral("Value")) && !(mvarSyncFieldValue && mvarField) &&
           hasSurface() && !mTextBox->hasEditor();
}

// Keeps a postponed emptying invisible to callers. A read of Text or a write of Caption, for
// example, first has the waiting emptying carried out. A write of Value does not need that, since
// it replaces the content anyway, and SetValue drops the pending emptying itself.
Variant yField::invoke(int id, automation::CallKind kind, automation::Args args) {
    if (emptyPending()) {
        // Looked up by name once and then kept, which works because the member table is one static
        // object shared by the fields, so the id does not change.
        static const int value = yField::classInfo().find(u"Value");
        if (!(id == value && kind == automation::CallKind::Let)) ui::DeferredEmpty::emptyWaiting();
    }
    return UserControl::invoke(id, kind, args);
}

// Display only: the value is formatted like one written through SetValue, but it is not stored,
// encoded, mirrored or reported.
void yField::ShowValueText(const Variant& value) {
    ShowText(DisplayText(value, mvarFieldFormat));
}

// Keeps Modified across the write, since the box's report of a changed text may set it. A text
// shown by the program thus does not count as an edit, and an edit already marked stays marked.
void yField::ShowText(const QString& text) {
    const bool modified = mvarModified;
    // The box holds the text in the editor's form; Text() and SelText() convert back with
    // FieldTextOf. A text that passes between field and box needs the conversion for its
    // direction.
    mTextBox->setText(EditorTextOf(text));
    mvarModified = modified;
}

int32_t yField::IMEMode() const {
    return mTextBox->imeMode();
}

void yField::SetIMEMode(int16_t mode) {
    mTextBox->setImeMode(mode);
    PropertyChanged(QStringLiteral("IMEMode"));
}

// What the box shows at this moment. While the user types it can differ from the stored value,
// until CheckFieldValue turns the text into a value.
QString yField::Text() const {
    return FieldTextOf(mTextBox->text());
}

ui::OleColor yField::BackColor() const {
    return mTextBox->backColor();
}

void yField::SetBackColor(ui::OleColor color) {
    mTextBox->setBackColor(color);
    PropertyChanged(QStringLiteral("BackColor"));
}

int16_t yField::BackStyle() const {
    return int16_t(surface()->backStyle());
}

void yField::SetBackStyle(int16_t style) {
    surface()->setBackStyle(style);
    PropertyChanged(QStringLiteral("BackStyle"));
}

int16_t yField::BorderStyle() const {
    return int16_t(mTextBox->borderStyle());
}

void yField::SetBorderStyle(int16_t style) {
    mTextBox->setBorderStyle(style);
    PropertyChanged(QStringLiteral("BorderStyle"));
}

void yField::SetIsNotNull(bool on) {
    mvarIsNotNull = on;
    PropertyChanged(QStringLiteral("IsNotNull"));
}

void yField::SetKeyNo(int32_t keyNo) {
    mvarKeyNo = keyNo;
    PropertyChanged(QStringLiteral("KeyNo"));
}

void yField::SetModified(bool on) {
    mvarModified = on;
    PropertyChanged(QStringLiteral("Modified"));
}

void yField::SetSize(int32_t size) {
    mvarSize = size;
    // Size has two uses: here it limits the length of the text in the box, and MaxValue and
    // MinValue derive their bounds from it together with Precision.
    mTextBox->setMaxLength(size);
    PropertyChanged(QStringLiteral("Size"));
}

void yField::SetPrecision(int32_t precision) {
    mvarPrecision = precision;
    PropertyChanged(QStringLiteral("Precision"));
}

void yField::SetTable(ObjectRef table) {
    StoreSeldom(&Seldom::table, std::move(table));
    PropertyChanged(QStringLiteral("Table"));
}

// Reading and writing this property are not symmetrical: SetSQL stores a template, while a read
// gives the expression built for the current value.
QString yField::SQL() {
    // Goes through Value(), so the bound object is asked and DecodeValue is raised. The template
    // is fetched afterwards, so one that the handler sets already counts.
    const Variant value = Value();
    if (const QString sqlTemplate = SeldomText(&Seldom::sql); !sqlTemplate.isEmpty())
        return SqlFromTemplate(sqlTemplate, value);
    // Without a template the field type decides how the value is written as a literal.
    return SqlLiteral(value, mvarFieldType);
}

void yField::SetSQL(const QString& sqlTemplate) {
    StoreSeldom(&Seldom::sql, sqlTemplate);
    PropertyChanged(QStringLiteral("SQL"));
}

// Only the reference changes. The new object's value is not fetched or shown here; the next read
// of Value takes it over if SyncFieldValue is on.
void yField::SetField(ObjectRef field) {
    mvarField = std::move(field);
    PropertyChanged(QStringLiteral("Field"));
}

// The text already shown keeps its old form; the new format applies from the next display of a
// value. DateBlank() follows it at once.
void yField::SetFieldFormat(const QString& format) {
    mvarFieldFormat = format;
    PropertyChanged(QStringLiteral("FieldFormat"));
}

int32_t yField::Alignment() const {
    return mTextBox->alignment();
}

void yField::SetAlignment(int16_t alignment) {
    mTextBox->setAlignment(alignment);
    PropertyChanged(QStringLiteral("Alignment"));
}

int16_t yField::Appearance() const {
    return int16_t(mTextBox->appearance());
}

void yField::SetAppearance(int16_t appearance) {
    mTextBox->setAppearance(appearance);
    PropertyChanged(QStringLiteral("Appearance"));
}

bool yField::CausesValidation() const {
    return mTextBox->causesValidation();
}

void yField::SetCausesValidation(bool on) {
    mTextBox->setCausesValidation(on);
    PropertyChanged(QStringLiteral("CausesValidation"));
}

bool yField::Locked() const {
    return mTextBox->locked();
}

void yField::SetLocked(bool on) {
    mTextBox->setLocked(on);
    PropertyChanged(QStringLiteral("Locked"));
}

int32_t yField::SelLength() const {
    return mTextBox->selLength();
}

void yField::SetSelLength(int32_t length) {
    mTextBox->setSelLength(length);
    PropertyChanged(QStringLiteral("SelLength"));
}

int32_t yField::SelStart() const {
    return mTextBox->selStart();
}

void yField::SetSelStart(int32_t start) {
    mTextBox->setSelStart(start);
    PropertyChanged(QStringLiteral("SelStart"));
}

QString yField::SelText() const {
    return FieldTextOf(mTextBox->selText());
}

void yField::SetSelText(const QString& text) {
    // The length the text will have: the present one less the selection plus the new piece. With
    // 100 characters, 10 of them selected, and 25 to insert, 115 is checked. The first term is
    // widened to 64 bits so that the sum cannot overflow, and the check comes before the box is
    // touched.
    ui::checkShownLength(int64_t(mTextBox->text().size()) - mTextBox->selLength() + text.size(),
                         QStringLiteral("text"));
    mTextBox->setSelText(EditorTextOf(text));
    PropertyChanged(QStringLiteral("SelText"));
}

int32_t yField::WhatsThisHelpID() const {
    return mTextBox->whatsThisHelpID();
}

void yField::SetWhatsThisHelpID(int32_t id) {
    mTextBox->setWhatsThisHelpID(id);
    PropertyChanged(QStringLiteral("WhatsThisHelpID"));
}

void yField::SetPressENTER(int32_t rule) {
    mvarPressENTER = rule;
    PropertyChanged(QStringLiteral("PressENTER"));
}

void yField::SetIsHilight(bool on) {
    mvarIsHilight = on;
    PropertyChanged(QStringLiteral("IsHilight"));
}

void yField::SetControled(bool on) {
    mvarControled = on;
    PropertyChanged(QStringLiteral("Controled"));
}

QString yField::PasswordChar() const {
    return mTextBox->passwordChar();
}

void yField::SetPasswordChar(const QString& c) {
    mTextBox->setPasswordChar(c);
    PropertyChanged(QStringLiteral("PasswordChar"));
}

// Derived again from FieldFormat at each read, so the mask cannot lag behind a changed format. The
// result is also stored, which is what WriteProperties saves.
QString yField::DateBlank() {
    const QString mask = DateMaskOf(mvarFieldFormat);
    StoreSeldom(&Seldom::dateBlank, mask);
    return mask;
}

void yField::SetDateBlank(const QString& mask) {
    StoreSeldom(&Seldom::dateBlank, mask);
    PropertyChanged(QStringLiteral("DateBlank"));
}

void yField::SetOccurence(ObjectRef occurence) {
    StoreSeldom(&Seldom::occurence, std::move(occurence));
    PropertyChanged(QStringLiteral("Occurence"));
}

void yField::SetMultiLine(bool on) {
    mvarMultiLine = on;
    PropertyChanged(QStringLiteral("MultiLine"));
}

int16_t yField::ScrollBars() const {
    return int16_t(mTextBox->scrollBars());
}

void yField::SetSyncFieldValue(bool on) {
    mvarSyncFieldValue = on;
    PropertyChanged(QStringLiteral("SyncFieldValue"));
}

QString yField::ToolTipText() const {
    return mTextBox->toolTipText();
}

void yField::SetToolTipText(const QString& text) {
    mTextBox->setToolTipText(text);
    PropertyChanged(QStringLiteral("ToolTipText"));
}

// A stored bound counts only if it reads as a number: "500" is returned as it stands, while an
// empty text or "abc" is replaced by a bound derived from Size and Precision.
QString yField::MaxValue() {
    if (const QString bound = SeldomText(&Seldom::maxValue); !bound.isEmpty() && ReadNumber(bound))
        return bound;
    // Stored once derived: later changes of Size or Precision leave it until it is cleared.
    const QString derived = DerivedBound(mvarSize, mvarPrecision, false);
    StoreSeldom(&Seldom::maxValue, derived);
    return derived;
}

void yField::SetMaxValue(const QString& bound) {
    StoreSeldom(&Seldom::maxValue, bound);
    PropertyChanged(QStringLiteral("MaxValue"));
}

// The lower counterpart of MaxValue, with the same rule for a stored bound and the same lasting
// store of a derived one.
QString yField::MinValue() {
    if (const QString bound = SeldomText(&Seldom::minValue); !bound.isEmpty() && ReadNumber(bound))
        return bound;
    // The last argument chooses the side: true for the lower bound, false in MaxValue for the
    // upper one.
    const QString derived = DerivedBound(mvarSize, mvarPrecision, true);
    StoreSeldom(&Seldom::minValue, derived);
    return derived;
}

void yField::SetMinValue(const QString& bound) {
    StoreSeldom(&Seldom::minValue, bound);
    PropertyChanged(QStringLiteral("MinValue"));
}

// ---- Methods --------------------------------------------------------------------------------

void yField::Refresh() {
    mTextBox->repaintText();
}

void yField::ValidateControls() {
    UserControl::ValidateControls();
}

void yField::Zoom(std::optional<int32_t> top, std::optional<int32_t> left,
                  std::optional<int32_t> width, std::optional<int32_t> height) {
    // A refused text is reported, and the window still opens on the stored value.
    CheckFieldValue();
    frmZoom zoom(surface());
    zoom.SetControl(self<yField>());
    // A position that was not given is not set at all, so the window keeps its own; 0 is a real
    // position and is passed on.
    if (top) zoom.SetTop(*top);
    if (left) zoom.SetLeft(*left);
    // Without a size the window gets none, which its resize rule raises to the minimum.
    zoom.SetHeight(height.value_or(0));
    zoom.SetWidth(width.value_or(0));
    // Runs the window until it is closed, so Zoom returns only then and the local window object
    // lives long enough.
    zoom.exec();
}

// ---- The value rules on the field's own state -----------------------------------------------

bool yField::CheckFieldValue() {
    CheckRequest request;
    // The check works on the text in the box, not on the stored value, because it decides whether
    // that text may become the value.
    request.text = Text();
    request.fieldType = mvarFieldType;
    request.caption = Caption();
    request.controlName = ambient().displayName;
    // The mask and the bounds are handed over as calls because reading them can derive and store a
    // value; nothing is derived unless the check asks for it. The calls capture this field, and
    // the request ends with this method.
    request.readDateMask = [this] { return DateBlank(); };
    request.readMaxValue = [this] { return MaxValue(); };
    request.readMinValue = [this] { return MinValue(); };
    CheckResult result = CheckFieldText(request);
    // Shown before the value is written, while the box still holds the text the message is about;
    // SetValue then replaces it with the formatted one. The accepted text is remembered last, so
    // it is the text as it stands after that write.
    if (result.message) ShowMessage(result.message->text, result.message->stopIcon);
    // Through the full Value write: EncodeValue, the display in the format, the mirror.
    if (result.value) SetValue(*result.value);
    // A text accepted with a message (a field without a type) is not checked again on leaving,
    // so the message does not come a second time on the Tab that Enter posts.
    if (result.accepted && result.message) mCheckedText = mTextBox->text();
    return result.accepted;
}

void yField::ShowMessage(const QString& text, bool stopIcon) {
    ui::MessageBoxRequest request;
    request.text = text;
    request.title = Caption();
    request.buttons = ui::msgbox::OKOnly;
    request.icon = stopIcon ? ui::msgbox::Critical : ui::msgbox::NoIcon;
    request.owner = surface();
    // The answer is ignored, since OK is the sole button.
    ui::Dialogs::current().messageBox(request);
}

// ---- Member table ---------------------------------------------------------------------------

const automation::ClassInfo& yField::classInfo() const {
    using M = automation::Members<yField>;
    using ui::boolFromVariant;
    using ui::longFromVariant;
    using ui::textFromVariant;
    // Captured by value in the getters below: they live in the static table, long after this local
    // is gone.
    auto text = [](QString s) { return Variant(std::move(s)); };
    // Built at the first call and shared by all fields, so the functions in it take the field as
    // an argument and hold no state of one. They convert a script's value to the property's type
    // before the write is called. Text and ScrollBars have no write function and are read-only for
    // scripts.
    static const automation::ClassInfo info(
        QStringLiteral("yField"),
        {
            M::property(
                "ForeColor", [](yField& f) { return Variant(int32_t(f.ForeColor())); },
                [](yField& f, const Variant& v) { f.SetForeColor(ui::colorFromVariant(v)); }),
            M::property(
                "Enabled", [](yField& f) { return Variant(f.Enabled()); },
                [](yField& f, const Variant& v) { f.SetEnabled(boolFromVariant(v)); }),
            fontProperty<yField>(),
            M::property(
                "Caption", [text](yField& f) { return text(f.Caption()); },
                [](yField& f, const Variant& v) { f.SetCaption(textFromVariant(v)); }),
            M::property(
                "ColumnName", [text](yField& f) { return text(f.ColumnName()); },
                [](yField& f, const Variant& v) { f.SetColumnName(textFromVariant(v)); }),
            M::property(
                "FieldType", [](yField& f) { return Variant(f.FieldType()); },
                [](yField& f, const Variant& v) { f.SetFieldType(longFromVariant(v)); }),
            M::property(
                "Value", [](yField& f) { return f.Value(); },
                [](yField& f, const Variant& v) { f.SetValue(v); }),
            M::property(
                "IMEMode", [](yField& f) { return Variant(f.IMEMode()); },
                [](yField& f, const Variant& v) { f.SetIMEMode(shortArg(v)); }),
            M::property("Text", [text](yField& f) { return text(f.Text()); }),
            M::property(
                "BackColor", [](yField& f) { return Variant(int32_t(f.BackColor())); },
                [](yField& f, const Variant& v) { f.SetBackColor(ui::colorFromVariant(v)); }),
            M::property(
                "BackStyle", [](yField& f) { return Variant(f.BackStyle()); },
                [](yField& f, const Variant& v) { f.SetBackStyle(shortArg(v)); }),
            M::property(
                "BorderStyle", [](yField& f) { return Variant(f.BorderStyle()); },
                [](yField& f, const Variant& v) { f.SetBorderStyle(shortArg(v)); }),
            M::property(
                "IsNotNull", [](yField& f) { return Variant(f.IsNotNull()); },
                [](yField& f, const Variant& v) { f.SetIsNotNull(boolFromVariant(v)); }),
            M::property(
                "KeyNo", [](yField& f) { return Variant(f.KeyNo()); },
                [](yField& f, const Variant& v) { f.SetKeyNo(longFromVariant(v)); }),
            M::property(
                "Modified", [](yField& f) { return Variant(f.Modified()); },
                [](yField& f, const Variant& v) { f.SetModified(boolFromVariant(v)); }),
            M::property(
                "Size", [](yField& f) { return Variant(f.Size()); },
                [](yField& f, const Variant& v) { f.SetSize(longFromVariant(v)); }),
            M::property(
                "Precision", [](yField& f) { return Variant(f.Precision()); },
                [](yField& f, const Variant& v) { f.SetPrecision(longFromVariant(v)); }),
            M::objectProperty(
                "Table", [](yField& f) { return objectVariant(f.Table()); },
                [](yField& f, const Variant& v) { f.SetTable(objectArg(v)); }),
            M::property(
                "SQL", [text](yField& f) { return text(f.SQL()); },
                [](yField& f, const Variant& v) { f.SetSQL(textFromVariant(v)); }),
            M::objectProperty(
                "Field", [](yField& f) { return objectVariant(f.Field()); },
                [](yField& f, const Variant& v) { f.SetField(objectArg(v)); }),
            M::property(
                "FieldFormat", [text](yField& f) { return text(f.FieldFormat()); },
                [](yField& f, const Variant& v) { f.SetFieldFormat(textFromVariant(v)); }),
            M::property(
                "Alignment", [](yField& f) { return Variant(f.Alignment()); },
                [](yField& f, const Variant& v) { f.SetAlignment(shortArg(v)); }),
            M::property(
                "Appearance", [](yField& f) { return Variant(f.Appearance()); },
                [](yField& f, const Variant& v) { f.SetAppearance(shortArg(v)); }),
            M::property(
                "CausesValidation", [](yField& f) { return Variant(f.CausesValidation()); },
                [](yField& f, const Variant& v) { f.SetCausesValidation(boolFromVariant(v)); }),
            M::property(
                "Locked", [](yField& f) { return Variant(f.Locked()); },
                [](yField& f, const Variant& v) { f.SetLocked(boolFromVariant(v)); }),
            M::property(
                "SelLength", [](yField& f) { return Variant(f.SelLength()); },
                [](yField& f, const Variant& v) { f.SetSelLength(longFromVariant(v)); }),
            M::property(
                "SelStart", [](yField& f) { return Variant(f.SelStart()); },
                [](yField& f, const Variant& v) { f.SetSelStart(longFromVariant(v)); }),
            M::property(
                "SelText", [text](yField& f) { return text(f.SelText()); },
                [](yField& f, const Variant& v) { f.SetSelText(textFromVariant(v)); }),
            M::property(
                "WhatsThisHelpID", [](yField& f) { return Variant(f.WhatsThisHelpID()); },
                [](yField& f, const Variant& v) { f.SetWhatsThisHelpID(longFromVariant(v)); }),
            M::property(
                "PressENTER", [](yField& f) { return Variant(f.PressENTER()); },
                [](yField& f, const Variant& v) { f.SetPressENTER(longFromVariant(v)); }),
            M::property(
                "IsHilight", [](yField& f) { return Variant(f.IsHilight()); },
                [](yField& f, const Variant& v) { f.SetIsHilight(boolFromVariant(v)); }),
            M::property(
                "Controled", [](yField& f) { return Variant(f.Controled()); },
                [](yField& f, const Variant& v) { f.SetControled(boolFromVariant(v)); }),
            M::property(
                "PasswordChar", [text](yField& f) { return text(f.PasswordChar()); },
                [](yField& f, const Variant& v) { f.SetPasswordChar(textFromVariant(v)); }),
            M::property(
                "DateBlank", [text](yField& f) { return text(f.DateBlank()); },
                [](yField& f, const Variant& v) { f.SetDateBlank(textFromVariant(v)); }),
            M::objectProperty(
                "Occurence", [](yField& f) { return objectVariant(f.Occurence()); },
                [](yField& f, const Variant& v) { f.SetOccurence(objectArg(v)); }),
            M::property(
                "MultiLine", [](yField& f) { return Variant(f.MultiLine()); },
                [](yField& f, const Variant& v) { f.SetMultiLine(boolFromVariant(v)); }),
            M::property("ScrollBars", [](yField& f) { return Variant(f.ScrollBars()); }),
            M::property(
                "SyncFieldValue", [](yField& f) { return Variant(f.SyncFieldValue()); },
                [](yField& f, const Variant& v) { f.SetSyncFieldValue(boolFromVariant(v)); }),
            M::property(
                "ToolTipText", [text](yField& f) { return text(f.ToolTipText()); },
                [](yField& f, const Variant& v) { f.SetToolTipText(textFromVariant(v)); }),
            M::property(
                "MaxValue", [text](yField& f) { return text(f.MaxValue()); },
                [](yField& f, const Variant& v) { f.SetMaxValue(textFromVariant(v)); }),
            M::property(
                "MinValue", [text](yField& f) { return text(f.MinValue()); },
                [](yField& f, const Variant& v) { f.SetMinValue(textFromVariant(v)); }),
            M::method("Refresh",
                      [](yField& f, Args) {
                          f.Refresh();
                          // The method has no result, so scripts get an empty Variant.
                          return Variant();
                      }),
            M::method("ValidateControls",
                      [](yField& f, Args) {
                          f.ValidateControls();
                          return Variant();
                      }),
            M::method("Zoom",
                      [](yField& f, Args a) {
                          // Checked before the loop because the array below has room for exactly
                          // four arguments, in the order top, left, width, height.
                          if (a.size() > 4) throw Error(errc::WrongNumberOfArguments);
                          std::optional<int32_t> place[4];
                          // Arguments left out, in the middle or at the end, stay without a value.
                          // A call that omits the first and gives 200 as the second passes no top
                          // and a left of 200.
                          for (size_t i = 0; i < a.size(); ++i)
                              if (!a[i].isMissing()) place[i] = longFromVariant(a[i]);
                          f.Zoom(place[0], place[1], place[2], place[3]);
                          return Variant();
                      }),
        });
    return info;
}

}  // namespace yflControls
