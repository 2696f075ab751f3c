// The controls of a document: creation by class identifier, names, lifecycle, settings.
#include "control_container.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "automation/error.h"
#include "automation/keyed_collection.h"
#include "class_registry.h"
#include "control_tile.h"
#include "surface.h"
#include "validation.h"
#include "values.h"

namespace ui {

using automation::Args;
using automation::CallKind;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

// The platform's numbers for these two failures of a control collection.
static constexpr int kNameInUse = 727;
static constexpr int kControlNotFound = 730;

namespace {

// Every new widget posts itself a polish request, and a scroll area's parts post layout
// requests to widgets that already have one waiting. Posting an event to such a receiver
// compares it with every event in the queue, and building a page never returns to the event
// loop, so each control would cost more than the one before. The requests of a new control
// are settled at once instead, which keeps the queue short: it is polished now rather than on
// the next pass of the event loop, and a layout request to a hidden widget would do nothing
// (its layout is laid out when it is shown).
void settlePostedRequests(QWidget* surface) {
    surface->ensurePolished();
    QList<QWidget*> widgets = surface->findChildren<QWidget*>();
    widgets.append(surface);
    for (QWidget* w : widgets) {
        QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
        if (!w->isVisible()) QCoreApplication::removePostedEvents(w, QEvent::LayoutRequest);
    }
}

}  // namespace

ControlContainer::ControlContainer(QWidget* surface, ScaleMode unit)
    : surface_(surface),
      unit_(unit),
      font_(Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, Font::kShiftJisCharset)) {}

ControlContainer::~ControlContainer() {
    const bool surfaceGoesToo = endsWithSurface_ && surface_;
    for (size_t i = controls_.size(); i-- > 0;) {
        release(controls_[i], true);
        if (surfaceGoesToo) controls_[i]->control()->leaveSurfaceToDocument();
    }
}

// Terminates (when asked) and lets go of one control: whoever still holds it or its extender
// keeps an object that no longer reaches this document.
void ControlContainer::release(const ExtenderRef& e, bool terminate) {
    const auto& control = e->control();
    // A control whose window is already gone cannot run its handlers any more.
    if (terminate && control->hasSurface()) control->sendTerminate();
    control->setRecordingChanges(false);
    control->clearChangedProperties();
    e->leaveDocument();
    control->detach();
}

const automation::ClassInfo& ControlContainer::classInfo() const {
    using M = automation::Members<ControlContainer>;
    static const automation::ClassInfo info(
        QStringLiteral("Controls"),
        {
            M::method(QStringLiteral("Add"),
                      [](ControlContainer& c, Args a) -> Variant {
                          if (a.size() < 2 || a.size() > 3)
                              throw Error(errc::WrongNumberOfArguments);
                          Variant container = a.size() > 2 ? a[2] : Variant();
                          return Variant(ObjectRef(
                              c.add(textFromVariant(a[0]), textFromVariant(a[1]), container)));
                      }),
            // Item(name) or Item(position from 0), the default member.
            M::method(
                QStringLiteral("Item"),
                [](ControlContainer& c, Args a) -> Variant {
                    if (a.size() != 1) throw Error(errc::WrongNumberOfArguments);
                    if (a[0].isString()) return Variant(ObjectRef(c.item(a[0].stringValue())));
                    int32_t i = longFromVariant(a[0]);
                    if (i < 0 || i >= c.count()) throw Error(errc::SubscriptOutOfRange);
                    return Variant(ObjectRef(c.controls()[i]));
                },
                0, CallKind::Method | CallKind::Get, true),
            M::property(
                QStringLiteral("Count"),
                [](ControlContainer& c) { return Variant(static_cast<int32_t>(c.count())); }),
            M::method(QStringLiteral("Remove"),
                      [](ControlContainer& c, Args a) -> Variant {
                          if (a.size() != 1) throw Error(errc::WrongNumberOfArguments);
                          c.remove(textFromVariant(a[0]));
                          return {};
                      }),
        });
    return info;
}

std::unique_ptr<automation::Enumerator> ControlContainer::enumerate() {
    automation::KeyedCollection snapshot;
    for (const auto& e : controls_) snapshot.add(Variant(ObjectRef(e)));
    return snapshot.enumerate();
}

int ControlContainer::indexOf(QStringView name) const {
    return index_.value(name.toString().toCaseFolded(), -1);
}

void ControlContainer::eraseAt(size_t i) {
    controls_.erase(controls_.begin() + i);
    index_.clear();
    for (size_t k = 0; k < controls_.size(); ++k)
        index_.insert(controls_[k]->name().toCaseFolded(), int(k));
}

QWidget* ControlContainer::clientFor(const Variant& container,
                                     std::weak_ptr<automation::Object>& containerRef) {
    // The document itself, or a control that holds controls.
    containerRef = weak_from_this();
    if (container.isObject() && container.objectValue() && container.objectValue().get() != this) {
        auto* e = dynamic_cast<Extender*>(container.objectValue().get());
        auto* cc = e ? dynamic_cast<ContainerControl*>(e->control().get()) : nullptr;
        if (!cc || e->document() != this) return nullptr;
        containerRef = container.objectValue();
        return cc->clientWidget();
    }
    if (!container.isEmpty() && !container.isMissing() && !container.isObject()) return nullptr;
    return surface_;
}

ExtenderRef ControlContainer::find(QStringView name) const {
    int i = indexOf(name);
    return i < 0 ? nullptr : controls_[i];
}

ExtenderRef ControlContainer::item(QStringView name) const {
    int i = indexOf(name);
    if (i < 0)
        throw Error(kControlNotFound,
                    QStringLiteral("Control '%1' not found").arg(name.toString()));
    return controls_[i];
}

ExtenderRef ControlContainer::add(const QString& classId, const QString& name,
                                  const Variant& container, const PropertyBag* settings) {
    // The name and the container are checked before anything is created.
    QString n = name.trimmed();
    if (n.isEmpty())
        throw Error(errc::InvalidPropertyValue, QStringLiteral("A control needs a name"));
    if (indexOf(n) >= 0)
        throw Error(kNameInUse,
                    QStringLiteral("There is already a control with the name '%1'").arg(n));
    // The surface is made where the control goes. What cannot be placed, or made, is left to
    // fail as it always does, with no tile made for it.
    QWidget* home = nullptr;
    if (surface_ && ClassRegistry::isRegistered(classId)) {
        std::weak_ptr<automation::Object> containerRef;
        if (QWidget* client = clientFor(container, containerRef))
            home = ControlTile::parentFor(client);
    }
    std::shared_ptr<UserControl> control;
    {
        SurfaceBirthplace birthplace(home);
        control = ClassRegistry::create(classId);
    }
    return place(std::move(control), n, container, settings);
}

ExtenderRef ControlContainer::add(std::shared_ptr<UserControl> control, const QString& name,
                                  const Variant& container, const PropertyBag* settings) {
    QString n = name.trimmed();
    if (!control) throw Error(errc::ObjectRequired);
    if (n.isEmpty())
        throw Error(errc::InvalidPropertyValue, QStringLiteral("A control needs a name"));
    if (indexOf(n) >= 0)
        throw Error(kNameInUse,
                    QStringLiteral("There is already a control with the name '%1'").arg(n));
    if (control->extender())
        throw Error(errc::InvalidPropertyValue, QStringLiteral("The control is placed already"));
    return place(std::move(control), n, container, settings);
}

ExtenderRef ControlContainer::place(std::shared_ptr<UserControl> control, const QString& name,
                                    const Variant& container, const PropertyBag* settings) {
    if (!surface_) throw Error(398, QStringLiteral("The document's window no longer exists"));
    std::weak_ptr<automation::Object> containerRef;
    QWidget* parent = clientFor(container, containerRef);
    if (!parent)
        throw Error(errc::InvalidPropertyValue, QStringLiteral("Not a container of this document"));

    Surface* s = control->surface();
    if (!s) throw Error(398, QStringLiteral("The control's window no longer exists"));
    s->hide();
    // A surface made in its place stays there: moving a widget to the parent it has is not free.
    QWidget* home = s->parentWidget();
    const bool inPlace =
        home &&
        (home == parent || (qobject_cast<ControlTile*>(home) && home->parentWidget() == parent));
    if (!inPlace) s->setParent(ControlTile::parentFor(parent));
    s->move(0, 0);

    auto extender = std::make_shared<Extender>(control, name, this, containerRef);
    control->attach(extender, this);
    extender->connectControl();
    index_.insert(name.toCaseFolded(), int(controls_.size()));
    controls_.push_back(extender);

    try {
        control->sendInitialize();
        control->setLoading(true);
        if (settings) {
            PropertyBag bag = *settings;
            control->ReadProperties(bag);
        } else {
            control->InitProperties();
        }
        control->setLoading(false);
        control->clearChangedProperties();
        control->setRecordingChanges(true);
        control->notifyResize();
        settlePostedRequests(s);
    } catch (...) {
        // A control that cannot start is not left half-made in the document.
        control->setLoading(false);
        int i = indexOf(name);
        if (i >= 0) eraseAt(size_t(i));
        release(extender, true);
        throw;
    }
    return extender;
}

void ControlContainer::remove(QStringView name) {
    int i = indexOf(name);
    if (i < 0)
        throw Error(kControlNotFound,
                    QStringLiteral("Control '%1' not found").arg(name.toString()));
    ExtenderRef e = controls_[i];
    eraseAt(size_t(i));
    if (e->control()->hasSurface()) e->control()->surface()->hide();
    release(e, true);
}

PropertyBag ControlContainer::saveSettings(QStringView name) const {
    ExtenderRef e = item(name);
    PropertyBag bag;
    e->control()->WriteProperties(bag);
    e->control()->clearChangedProperties();
    return bag;
}

QStringList ControlContainer::changedProperties(QStringView name) const {
    return item(name)->control()->changedProperties();
}

bool ControlContainer::ValidateControls() {
    return !surface_ || validation::validateFocused(surface_);
}

}  // namespace ui
