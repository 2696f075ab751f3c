// yControl: its member table, the suffixed Name, and the three members that read the live
// control (Value, Text, XMLText).
#include "ycontrol.h"

#include "automation/conversions.h"
#include "automation/error.h"
#include "object_args.h"
#include "xml/xml_text.h"
#include "ycollections.h"
#include "yfunction.h"

namespace yflparser {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

// Works out a control's suffixed name, reads its live counterpart and publishes both to callers by
// member name. Name() joins the stored name with the occurrence property and keeps the result in
// nameCache_, which holds only while the model generation stays the same. Value(), Text() and
// xmlElement() first choose a member by control type and then go through entity(), which raises an
// error when no live control is attached. The property collection exists from construction, while
// the script collection is made on demand.
yControl::yControl() : mvarProperties(yProperties::create()) {}

yControl::~yControl() = default;

const std::shared_ptr<yScripts>& yControl::Scripts() const {
    // The flag is tested, not the pointer: after SetScripts with a null pointer the null is
    // returned as it is, so callers must be ready for one.
    if (!scriptsGiven_) {
        mvarScripts = yScripts::create();
        scriptsGiven_ = true;
    }
    return mvarScripts;
}

bool yControl::hasScripts() const {
    // Reads the field directly, since Scripts() would create the collection. A null pointer covers
    // both a collection never asked for and one set to none.
    return mvarScripts && mvarScripts->Count() > 0;
}

QString yControl::Name() const {
    // A keyed lookup: a control that has properties must have one named occurrence, or its
    // name cannot be read.
    if (!mvarProperties) throw Error(errc::MissingObject);
    const NameCache& c = nameCache_;
    // Both tests are needed. This control's own setters clear the flag, but a yProperty whose
    // Value changes knows nothing of this cache and only calls modelChanged(), which the
    // generation check catches.
    if (c.valid && c.generation == detail::modelGeneration()) return c.name;
    // Without properties the keyed lookup below would have nothing to find, so the bare name is
    // the answer and can be cached at once.
    if (mvarProperties->Count() == 0) {
        nameCache_ = {true, detail::modelGeneration(), mvarName};
        return mvarName;
    }
    static const Variant key(QStringLiteral("occurrence"));
    // The value is taken before it is read: reading an object's default property runs script
    // code, which may take the property (or this control's properties) away meanwhile.
    const Variant occurrence =
        std::static_pointer_cast<yProperty>(mvarProperties->items().item(key).objectValue())
            ->Value();
    // NullToDefault comes first because toText raises an error on Null; a Null, Empty or ""
    // occurrence thus leaves the name without a suffix. For example, a stored name "qty" with
    // occurrence "2" gives "qty_2", and with occurrence "" it gives "qty".
    QString suffix = automation::toText(NullToDefault(occurrence));
    QString name = suffix.isEmpty() ? mvarName : mvarName + u'_' + suffix;
    // Only a text occurrence is kept: the text form of a number or a date follows the locale.
    if (occurrence.isString()) nameCache_ = {true, detail::modelGeneration(), name};
    return name;
}

automation::Object& yControl::entity() const {
    if (!mvarEntity) throw Error(errc::MissingObject);
    // The reference is borrowed: mvarEntity is what holds the object.
    return *mvarEntity;
}

Variant yControl::Value() const {
    switch (mvarControlType) {
        case ect_Label:
            return entity().get(u"Caption");
        case ect_TextBox:
            return entity().get(u"Value");
        default:
            // An Empty variant, not a zero-length text, so callers can tell an unsupported kind
            // from a blank text box.
            return {};
    }
}

// Differs from Value() in two ways: a text box is asked for its Text member instead of Value, and
// the result is converted, so a Null from the live control raises an error here while Value()
// hands it on.
QString yControl::Text() const {
    switch (mvarControlType) {
        case ect_Label:
            return automation::toText(entity().get(u"Caption"));
        case ect_TextBox:
            return automation::toText(entity().get(u"Text"));
        default:
            return QString();
    }
}

QString yControl::xmlElement(const QString& fieldName) const {
    // A field's Value is read twice when it is not empty: once to see whether there is
    // anything to write, once for the text. Scripts see both reads as DecodeValue.
    QStringView member;
    if (mvarControlType == ect_Label)
        member = u"Caption";
    else if (mvarControlType == ect_TextBox)
        member = u"Value";
    else
        return QString();
    // Fetched only after the kind is settled, so other kinds return an empty result even with no
    // Entity set, while a label or text box without one fails.
    automation::Object& live = entity();
    // Null and Empty count as blank here, so a cleared text box gives an empty element such as
    // "<qty/>" and not a conversion error.
    if (automation::toText(NullToDefault(live.get(member))).isEmpty())
        return u'<' + mvarControlName + QStringLiteral("/>");
    // Only the value is escaped. mvarControlName goes into the tags as it stands, so it must
    // already be a legal element name; fieldName serves the error message and does not appear in
    // the output.
    QString text = xml::escape(automation::toText(live.get(member)), fieldName);
    return u'<' + mvarControlName + u'>' + text + QStringLiteral("</") + mvarControlName + u'>';
}

const automation::ClassInfo& yControl::classInfo() const {
    using M = automation::Members<yControl>;
    using automation::toDouble;
    // One table serves every control, because the lambdas receive the control as a parameter and
    // capture nothing.
    static const automation::ClassInfo info(
        QStringLiteral("yControl"),
        {
            detail::objectMember<yControl>(
                QStringLiteral("Scripts"),
                [](yControl& s) { return detail::objectValue(s.Scripts()); },
                [](yControl& s, const Variant& v) {
                    s.SetScripts(detail::objectArg<yScripts>(v));
                }),
            detail::objectMember<yControl>(
                QStringLiteral("Properties"),
                [](yControl& s) { return detail::objectValue(s.Properties()); },
                [](yControl& s, const Variant& v) {
                    // Going through the setter also drops the cached name and marks the model as
                    // changed, which a direct store would miss.
                    s.SetProperties(detail::objectArg<yProperties>(v));
                }),
            detail::objectMember<yControl>(
                QStringLiteral("Property"),
                [](yControl& s) { return detail::objectValue(s.Property()); },
                [](yControl& s, const Variant& v) {
                    s.SetProperty(detail::objectArg<yProperty>(v));
                },
                true),
            M::property(
                QStringLiteral("ControlType"),
                [](yControl& s) { return Variant(int32_t(s.ControlType())); },
                [](yControl& s, const Variant& v) { s.SetControlType(automation::toLong(v)); }),
            M::property(
                QStringLiteral("ControlName"), [](yControl& s) { return Variant(s.ControlName()); },
                [](yControl& s, const Variant& v) { s.SetControlName(automation::toText(v)); }),
            M::property(
                QStringLiteral("Name"), [](yControl& s) { return Variant(s.Name()); },
                [](yControl& s, const Variant& v) { s.SetName(automation::toText(v)); }),
            M::property(
                QStringLiteral("Height"), [](yControl& s) { return Variant(s.Height()); },
                [](yControl& s, const Variant& v) { s.SetHeight(toDouble(v)); }),
            M::property(
                QStringLiteral("Left"), [](yControl& s) { return Variant(s.Left()); },
                [](yControl& s, const Variant& v) { s.SetLeft(toDouble(v)); }),
            M::property(
                QStringLiteral("Top"), [](yControl& s) { return Variant(s.Top()); },
                [](yControl& s, const Variant& v) { s.SetTop(toDouble(v)); }),
            M::property(
                QStringLiteral("Width"), [](yControl& s) { return Variant(s.Width()); },
                [](yControl& s, const Variant& v) { s.SetWidth(toDouble(v)); }),
            detail::objectMember<yControl>(
                QStringLiteral("Entity"), [](yControl& s) { return Variant(s.Entity()); },
                [](yControl& s, const Variant& v) {
                    // Entity accepts any automation object, so only its being an object is
                    // checked. A plain value such as a number is refused before SetEntity runs,
                    // and the previous live control stays attached.
                    if (!v.isObject()) throw Error(errc::ObjectRequired);
                    s.SetEntity(v.objectValue());
                }),
            M::property(QStringLiteral("Value"), [](yControl& s) { return s.Value(); }),
            M::property(QStringLiteral("Text"), [](yControl& s) { return Variant(s.Text()); }),
            M::property(QStringLiteral("XMLText"),
                        [](yControl& s) { return Variant(s.XMLText()); }),
        });
    return info;
}

}  // namespace yflparser
