// Building the live controls from the layout model. The document's control collection, the
// controls and the script host are reached by member name; so is the layout control, except
// that the model's own yControl gives its place, properties and scripts directly.
#include "ctrl_extenders.h"

#include "automation/conversions.h"
#include "automation/error.h"
#include "ctrl_extender.h"
#include "model/ycollections.h"
#include "ui/class_registry.h"
#include "ui/extender.h"
#include "ui/font.h"

namespace engine {

using automation::Error;
using automation::ObjectRef;
using automation::toText;
using automation::Variant;

namespace {

// Layout control kinds (the model's ControlTypeName).
enum { ect_Unknown = 0, ect_Label = 1, ect_TextBox = 2, ect_CommandButton = 3, ect_Line = 4 };

Variant layoutProperty(automation::Object& pControl, const QString& name) {
    // The model's own control is read directly, by the same keyed lookup its Item makes.
    if (auto* model = dynamic_cast<yflparser::yControl*>(&pControl))
        if (const auto& props = model->Properties()) return props->itemByKey(name)->Value();
    Variant props = pControl.get(u"Properties");
    return automation::objectOf(automation::objectOf(props).get(u"Item", {Variant(name)}))
        .get(u"Value");
}

// The font is changed in place, on the object the control's Font gives: the controls' own font
// takes both in one change, which the control shows once; any other is given Name, then Size.
void setFont(automation::Object& control, const QString& name, int size) {
    automation::Object& font = automation::objectOf(control.get(u"Font"));
    if (auto* own = dynamic_cast<ui::Font*>(&font)) return own->setNameAndSize(name, size);
    font.let(u"Name", Variant(name));
    font.let(u"Size", Variant(size));
}

}  // namespace

void applyLayoutLook(automation::Object& control, automation::Object& pControl, int32_t type) {
    // 6. Place and size, in the surface's unit (millimetres). The model's own control gives
    // them directly; any other object is asked by name. A control of the document takes all
    // four in one move, so that its surface is placed and resized once.
    auto* model = dynamic_cast<yflparser::yControl*>(&pControl);
    auto* extender = dynamic_cast<ui::Extender*>(&control);
    if (model && extender) {
        extender->move(model->Left(), model->Top(), model->Width(), model->Height());
    } else if (model) {
        control.let(u"Top", Variant(model->Top()));
        control.let(u"Left", Variant(model->Left()));
        control.let(u"Height", Variant(model->Height()));
        control.let(u"Width", Variant(model->Width()));
    } else {
        control.let(u"Top", pControl.get(u"Top"));
        control.let(u"Left", pControl.get(u"Left"));
        control.let(u"Height", pControl.get(u"Height"));
        control.let(u"Width", pControl.get(u"Width"));
    }
    // 7. Font and the properties the layout carries for the kind.
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    switch (type) {
        case ect_Label:
            setFont(control, gothic, 14);
            control.let(u"Appearance", Variant(0));
            control.let(u"BorderStyle", Variant(0));
            control.let(u"ControlType", Variant(1));
            control.let(u"Caption", layoutProperty(pControl, QStringLiteral("caption")));
            break;
        case ect_TextBox: {
            setFont(control, gothic, 14);
            control.let(u"Appearance", Variant(0));
            control.let(u"BorderStyle", Variant(0));
            const QString fieldType =
                toText(layoutProperty(pControl, QStringLiteral("fieldtype"))).toLower();
            if (fieldType == u"text") {
                control.let(u"FieldType", Variant(2));
                control.let(u"Alignment", Variant(0));
                control.let(u"Size", layoutProperty(pControl, QStringLiteral("size")));
            } else if (fieldType == u"date") {
                control.let(u"FieldType", Variant(3));
                control.let(u"Alignment", Variant(0));
            }
            break;
        }
        case ect_CommandButton:
            setFont(control, gothic, 10);
            control.let(u"Caption", layoutProperty(pControl, QStringLiteral("caption")));
            break;
    }
}

void applyLineLook(automation::Object& line, automation::Object& pControl) {
    const double left = automation::toDouble(pControl.get(u"Left"));
    const double top = automation::toDouble(pControl.get(u"Top"));
    line.let(u"X1", Variant(left));
    line.let(u"X2", Variant(left + automation::toDouble(pControl.get(u"Width"))));
    line.let(u"Y1", Variant(top));
    line.let(u"Y2", Variant(top + automation::toDouble(pControl.get(u"Height"))));
}

CtrlExtenders::CtrlExtenders() : mvarActiveControl(std::make_shared<CtrlExtender>()) {}
CtrlExtenders::~CtrlExtenders() {
    // The forwarders it built have no script host from now on.
    automation::eventRoutesChanged();
}

const automation::ClassInfo& CtrlExtenders::classInfo() const {
    using M = automation::Members<CtrlExtenders>;
    auto objectArg = [](const Variant& v) {
        if (!v.isObject()) throw Error(automation::errc::ObjectRequired);
        return v.objectValue();
    };
    static const automation::ClassInfo info(
        QStringLiteral("CtrlExtenders"),
        {M::objectProperty(
             QStringLiteral("ActiveControl"),
             [](CtrlExtenders& c) { return Variant(ObjectRef(c.mvarActiveControl)); },
             [objectArg](CtrlExtenders& c, const Variant& v) {
                 auto ext = std::dynamic_pointer_cast<CtrlExtender>(objectArg(v));
                 if (v.objectValue() && !ext) throw Error(automation::errc::TypeMismatch);
                 c.mvarActiveControl = ext;
             }),
         M::property(QStringLiteral("Count"), [](CtrlExtenders& c) { return Variant(c.Count()); }),
         M::method(
             QStringLiteral("Item"),
             [](CtrlExtenders& c, automation::Args a) {
                 if (a.empty()) throw Error(automation::errc::WrongNumberOfArguments);
                 return c.Item(a[0]);
             },
             0, automation::CallKind::Get | automation::CallKind::Method, true),
         M::method(QStringLiteral("NewEnum"),
                   [](CtrlExtenders& c, automation::Args) {
                       std::vector<Variant> items = c.mItems.items();
                       return Variant(automation::SafeArray::fromVector(std::move(items)));
                   }),
         M::objectProperty(
             QStringLiteral("ScriptControl"),
             [](CtrlExtenders& c) { return Variant(c.mScriptControl); },
             [objectArg](CtrlExtenders& c, const Variant& v) { c.SetScriptControl(objectArg(v)); }),
         M::objectProperty(
             QStringLiteral("SubForm"), [](CtrlExtenders& c) { return Variant(c.mSubForm); },
             [objectArg](CtrlExtenders& c, const Variant& v) { c.mSubForm = objectArg(v); }),
         M::objectProperty(
             QStringLiteral("UserDoc"), [](CtrlExtenders& c) { return Variant(c.mUserDoc); },
             [objectArg](CtrlExtenders& c, const Variant& v) { c.mUserDoc = objectArg(v); }),
         M::method(
             QStringLiteral("Add"),
             [objectArg](CtrlExtenders& c, automation::Args a) {
                 if (a.empty()) throw Error(automation::errc::WrongNumberOfArguments);
                 QString key = a.size() > 1 && !a[1].isMissing() ? toText(a[1]) : QString();
                 return Variant(ObjectRef(c.Add(objectArg(a[0]), key)));
             },
             0, uint8_t(automation::CallKind::Method)),
         M::method(
             QStringLiteral("Init"),
             [objectArg](CtrlExtenders& c, automation::Args a) {
                 if (a.size() < 3) throw Error(automation::errc::WrongNumberOfArguments);
                 c.Init(objectArg(a[0]), objectArg(a[1]), objectArg(a[2]));
                 return Variant();
             },
             0, uint8_t(automation::CallKind::Method)),
         M::method(
             QStringLiteral("Remove"),
             [](CtrlExtenders& c, automation::Args a) {
                 if (a.empty()) throw Error(automation::errc::WrongNumberOfArguments);
                 c.Remove(a[0]);
                 return Variant();
             },
             0, uint8_t(automation::CallKind::Method))});
    return info;
}

void CtrlExtenders::Init(ObjectRef pUserDocument, ObjectRef pSubForm, ObjectRef pScriptControl) {
    mUserDoc = std::move(pUserDocument);
    mSubForm = std::move(pSubForm);
    SetScriptControl(std::move(pScriptControl));
}

void CtrlExtenders::SetScriptControl(ObjectRef host) {
    mScriptControl = std::move(host);
    // The forwarders' events go to another host, whose procedures are others.
    automation::eventRoutesChanged();
}

ObjectRef CtrlExtenders::createControl(const QString& classId, const QString& name) {
    if (!mUserDoc) throw Error(automation::errc::ObjectVariableNotSet);
    return mUserDoc->call(u"Add", {Variant(classId), Variant(name), Variant(mSubForm)})
        .objectValue();
}

void CtrlExtenders::registerWithHost(const ObjectRef& control) {
    if (!mScriptControl) throw Error(automation::errc::ObjectVariableNotSet);
    mScriptControl->call(u"AddObject", {control->get(u"Name"), Variant(control), Variant(true)});
}

std::shared_ptr<CtrlExtender> CtrlExtenders::Add(const ObjectRef& pControl, const QString& sKey) {
    if (!pControl) throw Error(automation::errc::ObjectVariableNotSet);
    const int32_t type = automation::toLong(pControl->get(u"ControlType"));

    QString classId;
    QString name;
    switch (type) {
        case ect_Label:
            classId = kLabelClass;
            name = toText(pControl->get(u"Name"));
            break;
        case ect_TextBox:
            classId = kFieldClass;
            name = toText(pControl->get(u"Name"));
            break;
        case ect_CommandButton:
            // A command button keeps the layout name as written, without the occurrence.
            classId = kButtonClass;
            name = toText(pControl->get(u"ControlName"));
            break;
        case ect_Line:
            addLine(*pControl);
            return nullptr;
        default:
            throw Error(
                automation::errc::InvalidProcedureCall,
                QStringLiteral("The layout control '%1' is of a kind that has no live control")
                    .arg(toText(pControl->get(u"ControlName"))));
    }

    // 1-2. The forwarder first, so that the control's events are connected from its creation.
    auto result = std::make_shared<CtrlExtender>();
    result->SetControlExtender(createControl(classId, name));
    // 3. The model reaches the live control through Entity.
    ObjectRef control =
        automation::objectOf(mUserDoc->get(u"Item", {Variant(name)})).self<Object>();
    pControl->set(u"Entity", Variant(control));
    // 4-5. Registered under its name, then its scripts, in layout order, unchanged.
    registerWithHost(control);
    // A layout control of the model says whether it holds any script without making the
    // collection that most controls never need; any other object is asked by name.
    auto* model = dynamic_cast<yflparser::yControl*>(pControl.get());
    ObjectRef scripts =
        model && !model->hasScripts() ? nullptr : pControl->get(u"Scripts").objectValue();
    if (scripts) {
        auto it = scripts->enumerate();
        Variant script;
        while (it->next(script))
            mScriptControl->call(u"AddCode", {automation::objectOf(script).get(u"Text")});
    }
    applyLayoutLook(*control, *pControl, type);
    // 8-11.
    control->let(u"Visible", Variant(true));
    result->SetParent(shared_from_this());
    mItems.add(Variant(ObjectRef(result)),
               sKey.isEmpty() ? std::nullopt : std::optional<QString>(sKey));
    return result;
}

void CtrlExtenders::addLine(automation::Object& pControl) {
    const QString name = toText(pControl.get(u"Name"));
    createControl(ui::kLineClass, name);
    ObjectRef line = automation::objectOf(mUserDoc->get(u"Item", {Variant(name)})).self<Object>();
    registerWithHost(line);
    applyLineLook(*line, pControl);
    line->let(u"Visible", Variant(true));
}

}  // namespace engine
