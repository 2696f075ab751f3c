// The extender: container-managed properties in the container's unit, members passed on to the
// control, and the relay of the control's events as ObjectEvent.
#include "extender.h"

#include <QWidget>
#include <cmath>

#include "automation/error.h"
#include "control_container.h"
#include "surface.h"
#include "values.h"

namespace ui {

using automation::Args;
using automation::CallKind;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

// Ids of the control's own members start here, above every id of the extender's table.
static constexpr int kControlBase = 1 << 16;

// ---- EventInfo -----------------------------------------------------------------------------

Args EventInfo::arguments() const {
    // The arguments are only borrowed from the control while it raises the event, so a listener
    // that keeps the EventInfo can still read Name afterwards, but asking for the arguments fails
    // here.
    if (expired_)
        throw Error(
            errc::InvalidProcedureCall,
            QStringLiteral("The parameters of event '%1' are no longer available").arg(name_));
    return args_;
}

const automation::ClassInfo& EventInfo::classInfo() const {
    using M = automation::Members<EventInfo>;
    // Built on the first call and shared by every instance; the entries receive the object as a
    // parameter and so hold none themselves.
    static const automation::ClassInfo info(
        QStringLiteral("EventInfo"),
        {
            M::property(
                QStringLiteral("Name"), [](EventInfo& e) { return Variant(e.name()); }, {}, true),
            M::property(QStringLiteral("EventParameters"),
                        [](EventInfo& e) {
                            // Each read makes a new EventParameters over this same EventInfo. It
                            // asks the EventInfo for the arguments at every access and keeps no
                            // view of its own, so expiry also reaches the parameter objects handed
                            // out earlier.
                            return Variant(
                                ObjectRef(std::make_shared<EventParameters>(e.self<EventInfo>())));
                        }),
        });
    return info;
}

const automation::ClassInfo& EventParameters::classInfo() const {
    using M = automation::Members<EventParameters>;
    static const automation::ClassInfo info(
        QStringLiteral("EventParameters"),
        {
            M::property(QStringLiteral("Count"),
                        [](EventParameters& p) {
                            // Goes through arguments() too, so even Count throws once the event is
                            // over.
                            return Variant(static_cast<int32_t>(p.info().arguments().size()));
                        }),
            // Item(index), from 0: reading gives the argument, writing changes it for the control.
            M::raw(
                QStringLiteral("Item"), CallKind::Get | CallKind::Let,
                [](EventParameters& p, CallKind k, Args a) -> Variant {
                    // Asked for before the call is checked: after the event, any access reports
                    // the expired parameters, whatever index or argument count it has.
                    Args args = p.info().arguments();
                    // A write carries the index and then the new value, a read the index alone.
                    size_t need = k == CallKind::Let ? 2 : 1;
                    if (a.size() != need) throw Error(errc::WrongNumberOfArguments);
                    int32_t i = longFromVariant(a[0]);
                    // With three arguments, indexes 0 to 2 pass, while -1 and 3 are out of range.
                    if (i < 0 || static_cast<size_t>(i) >= args.size())
                        throw Error(errc::SubscriptOutOfRange);
                    if (k == CallKind::Let) {
                        // The local args is a view of the control's arguments, not a copy of their
                        // values, so this assignment is what the control finds after raising the
                        // event.
                        args[i] = a[1];
                        return {};
                    }
                    return args[i];
                },
                0, true),
        });
    return info;
}

// ---- Extender -------------------------------------------------------------------------------

Extender::Extender(std::shared_ptr<UserControl> control, QString name, ControlContainer* document,
                   std::weak_ptr<automation::Object> container)
    : control_(std::move(control)),
      name_(std::move(name)),
      document_(document),
      documentUnit_(document ? document->unit() : ScaleMode::Twips),
      container_(std::move(container)) {}

void Extender::leaveDocument() {
    // The control may live on without its document, so its events are cut off first. Parent then
    // answers Nothing, while places still convert, because the document's unit was copied at
    // construction.
    disconnectControl();
    document_ = nullptr;
}

Extender::~Extender() {
    // The listener holds a bare pointer to this extender, and the control is shared and may
    // outlive it. An event raised later would otherwise call into a destroyed object.
    disconnectControl();
}

void Extender::connectControl() {
    // One listener at most: a second one would relay each event twice. Zero stands for not
    // connected.
    if (listener_) return;
    listener_ = control_->connectEvents([this](const QString& event, Args args) {
        // Nobody to hear it: ignored, as the delivery would find, with no event object made.
        if (!hasEventListeners()) {
            automation::ignoreEvent();
            return;
        }
        // Its only listener can tell by the name: ignored, with no event object made.
        if (judgedListener_ != 0 && eventListenerCount() == 1 && hasEventListener(judgedListener_))
            if (const std::shared_ptr<EventJudge> judge = judge_.lock();
                judge && judge->ignores(event)) {
                automation::ignoreEvent();
                return;
            }
        auto info = std::make_shared<EventInfo>(event, args);
        // The parameters point into the control's own arguments: they must not outlive the event.
        struct Expire {
            EventInfo& i;
            // Run by the destructor so that the arguments also expire when a listener throws out
            // of the delivery.
            ~Expire() { i.expire(); }
        } expire{*info};
        Variant a[1] = {Variant(ObjectRef(info))};
        // ObjectEvent is one name for every event of the control, so it is never kept as
        // ignored here; the control keeps the event it raised instead, when every listener
        // ignored what it carried.
        if (!deliverEvent(QStringLiteral("ObjectEvent"), a)) automation::ignoreEvent();
    });
}

void Extender::setEventJudge(int listener, std::weak_ptr<EventJudge> judge) {
    // Zero switches the shortcut in the relay off. The judge is held weakly: if it goes away
    // later, its lock fails there and events are delivered in the ordinary way. It is asked only
    // while its listener is the sole one, since it cannot answer for others.
    judgedListener_ = judge.expired() ? 0 : listener;
    judge_ = std::move(judge);
}

void Extender::disconnectControl() {
    // Makes a repeated call harmless, as when leaveDocument() is followed by the destructor.
    if (!listener_) return;
    control_->disconnectEvents(listener_);
    listener_ = 0;
}

const automation::ClassInfo& Extender::classInfo() const {
    using M = automation::Members<Extender>;
    auto number = [](double (Extender::*get)() const) {
        // The getter is captured by value because the returned function stays in the static table
        // after this call has ended. The result is narrowed to float, the precision a Place holds.
        return [get](Extender& e) { return Variant(static_cast<float>((e.*get)())); };
    };
    static const automation::ClassInfo info(
        QStringLiteral("Extender"),
        {
            M::property(QStringLiteral("Name"), [](Extender& e) { return Variant(e.name()); }),
            M::property(QStringLiteral("Top"), number(&Extender::top),
                        [](Extender& e, const Variant& v) { e.setTop(numberFromVariant(v)); }),
            M::property(QStringLiteral("Left"), number(&Extender::left),
                        [](Extender& e, const Variant& v) { e.setLeft(numberFromVariant(v)); }),
            M::property(QStringLiteral("Height"), number(&Extender::height),
                        [](Extender& e, const Variant& v) { e.setHeight(numberFromVariant(v)); }),
            M::property(QStringLiteral("Width"), number(&Extender::width),
                        [](Extender& e, const Variant& v) { e.setWidth(numberFromVariant(v)); }),
            M::property(
                QStringLiteral("Visible"), [](Extender& e) { return Variant(e.visible()); },
                [](Extender& e, const Variant& v) { e.setVisible(boolFromVariant(v)); }),
            M::property(QStringLiteral("Object"),
                        [](Extender& e) { return Variant(ObjectRef(e.control())); }),
            M::property(QStringLiteral("Container"),
                        [](Extender& e) { return Variant(e.containerObject()); }),
            M::property(QStringLiteral("Parent"),
                        [](Extender& e) {
                            // The lock gives null when no shared pointer owns the document any
                            // more, as during its destruction; Parent is then Nothing and not a
                            // dangling reference.
                            ObjectRef doc =
                                e.document() ? e.document()->weak_from_this().lock() : nullptr;
                            return doc ? Variant(doc) : Variant::nothing();
                        }),
            // Move(Left, [Top], [Width], [Height]): what is left out keeps its value.
            M::method(QStringLiteral("Move"),
                      [](Extender& e, Args a) -> Variant {
                          if (a.empty() || a.size() > 4) throw Error(errc::WrongNumberOfArguments);
                          // Starting from the current place lets omitted parts keep their values.
                          // Move(, 300) has two arguments, the first missing: only top changes.
                          Place p = e.place();
                          float* parts[4] = {&p.left, &p.top, &p.width, &p.height};
                          for (size_t i = 0; i < a.size(); ++i)
                              if (!a[i].isMissing())
                                  *parts[i] = static_cast<float>(numberFromVariant(a[i]));
                          // All parts go in one call, so the control gets a single geometry change
                          // and a rejected part leaves the others unapplied too.
                          e.move(p.left, p.top, p.width, p.height);
                          return {};
                      }),
        });
    return info;
}

int Extender::findMember(QStringView name) const {
    int own = classInfo().find(name);
    // The extender's names hide equal names of the control. An empty name is left to the control,
    // even if this table has an answer for it.
    if (own >= 0 && !name.isEmpty()) return own;
    int id = control_->findMember(name);
    // Shifting keeps the two id ranges apart: the control's member 5 becomes 65536 + 5 = 65541,
    // and invoke() and byRefMask() subtract the base again. A name known to neither gives -1.
    return id >= 0 ? kControlBase + id : -1;
}

Variant Extender::invoke(int id, CallKind kind, Args args) {
    if (id >= kControlBase) return control_->invoke(id - kControlBase, kind, args);
    return Object::invoke(id, kind, args);
}

void Extender::prefetchReferences(int depth) const {
    if (depth > 0) return control_->prefetchReferences(depth - 1);
    // At depth 0 only the address is used: the control is not read, and the two hints cover the
    // start of the object and the part 64 bytes on. Greater depths do follow the pointer.
    const char* control = reinterpret_cast<const char*>(control_.get());
    __builtin_prefetch(control);
    __builtin_prefetch(control + 64);
}

uint32_t Extender::byRefMask(int id) const {
    // Must split the ids exactly as invoke() does, or a call would use the mask of another member.
    if (id >= kControlBase) return control_->byRefMask(id - kControlBase);
    return Object::byRefMask(id);
}

ScaleMode Extender::unit() const {
    // Looked up at each call, since the container's child unit may change. If the container is
    // gone, or is not an extender around a ContainerControl, the document's unit applies.
    if (auto c = container_.lock())
        if (auto* e = dynamic_cast<Extender*>(c.get()))
            if (auto* cc = dynamic_cast<ContainerControl*>(e->control().get()))
                return cc->childUnit();
    return documentUnit_;
}

static QPoint originOf(const std::weak_ptr<automation::Object>& container) {
    // The same walk as in unit(). A control placed directly on the document gets the offset (0,
    // 0).
    if (auto c = container.lock())
        if (auto* e = dynamic_cast<Extender*>(c.get()))
            if (auto* cc = dynamic_cast<ContainerControl*>(e->control().get()))
                return cc->clientOrigin();
    return {};
}

QRect Extender::pixelsOf(const Place& p, ScaleMode u) const {
    QPoint o = originOf(container_);
    // Rounding to the nearest pixel, a control at 10.4 with width 10.4 spans 10 to 21 and is 11
    // wide. Its neighbour, starting at 20.8, begins at 21 as well; a width rounded alone to 10
    // would leave a gap.
    int x = toWholePixels(p.left, u), y = toWholePixels(p.top, u);
    // Edges are rounded on their own, so that controls that meet in the unit meet on screen.
    int r = toWholePixels(static_cast<double>(p.left) + p.width, u);
    int b = toWholePixels(static_cast<double>(p.top) + p.height, u);
    // The container's origin shifts the rectangle but has no part in its size.
    return QRect(x + o.x(), y + o.y(), std::max(0, r - x), std::max(0, b - y));
}

Extender::Place Extender::place() const {
    QWidget* s = control_->surface();
    // Without a widget the last recorded place is the only answer.
    if (!s) return place_;
    ScaleMode u = unit();
    QRect g = s->geometry();
    // Untouched since apply(): the exact values given come back, so that reading a place and
    // writing it again does not drift by the pixel rounding.
    if (u == placeUnit_ && g == placePixels_) return place_;
    // The control was moved or sized by other means (itself, a layout): what changed is read
    // from the widget, what did not keeps the value it was given.
    QPoint o = originOf(container_);
    // In another unit the recorded numbers mean nothing, so all four parts are then read from the
    // widget. In the same unit, a control that only moved from x 105 to 125 in a container with
    // origin x 5 gets its left from 120 pixels, and keeps its top, width and height as given.
    bool same = u == placeUnit_;
    Place p;
    p.left = same && g.x() == placePixels_.x() ? place_.left
                                               : static_cast<float>(fromPixels(g.x() - o.x(), u));
    p.top = same && g.y() == placePixels_.y() ? place_.top
                                              : static_cast<float>(fromPixels(g.y() - o.y(), u));
    p.width = same && g.width() == placePixels_.width()
                  ? place_.width
                  : static_cast<float>(fromPixels(g.width(), u));
    p.height = same && g.height() == placePixels_.height()
                   ? place_.height
                   : static_cast<float>(fromPixels(g.height(), u));
    return p;
}

void Extender::apply(const Place& p) {
    // Written as a negated comparison so that NaN is refused along with negative sizes. Both
    // checks come before any change, so a refused place leaves the old one in force. A negative
    // position is allowed.
    if (!(p.width >= 0) || !(p.height >= 0)) throw Error(errc::InvalidPropertyValue);
    if (!std::isfinite(p.left) || !std::isfinite(p.top)) throw Error(errc::Overflow);
    // The unit is found through the container: asked once for the pixels and the record.
    const ScaleMode u = unit();
    QRect px = pixelsOf(p, u);
    // Recorded before the widget is touched: whatever reads place() while the control resizes
    // compares with the new record. If the control settles on another geometry, place() sees the
    // difference.
    place_ = p;
    placeUnit_ = u;
    placePixels_ = px;
    control_->setSurfaceGeometry(px);
}

double Extender::top() const {
    return place().top;
}
double Extender::left() const {
    return place().left;
}
double Extender::width() const {
    return place().width;
}
double Extender::height() const {
    return place().height;
}

void Extender::setTop(double v) {
    // The other three parts come from the current place, including changes the control made
    // itself, and are not reset to those last set here.
    Place p = place();
    p.top = static_cast<float>(v);
    apply(p);
}

void Extender::setLeft(double v) {
    Place p = place();
    p.left = static_cast<float>(v);
    apply(p);
}

void Extender::setWidth(double v) {
    Place p = place();
    p.width = static_cast<float>(v);
    apply(p);
}

void Extender::setHeight(double v) {
    Place p = place();
    p.height = static_cast<float>(v);
    apply(p);
}

void Extender::move(double left, double top, double width, double height) {
    apply(Place{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                static_cast<float>(height)});
}

bool Extender::visible() const {
    QWidget* s = control_->surface();
    // Tells the control's own setting: isHidden() stays false for a control that is out of sight
    // only because its parent is hidden.
    return s && !s->isHidden();
}

void Extender::setVisible(bool on) {
    QWidget* s = control_->surface();
    // Reading Visible without a widget gives false, but setting it is an error, as there is
    // nothing to keep the value.
    if (!s) throw Error(398, QStringLiteral("The control's window no longer exists"));
    s->setVisible(on);
}

}  // namespace ui
