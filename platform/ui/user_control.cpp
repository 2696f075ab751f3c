// The user-control base: lifecycle guards, the host operations, measures in twips.
#include "user_control.h"

#include <QApplication>
#include <QWidget>
#include <cmath>

#include "automation/error.h"
#include "control_container.h"
#include "deferred_empty.h"
#include "extender.h"
#include "surface.h"
#include "units.h"
#include "validation.h"

namespace ui {

using automation::Error;
namespace errc = automation::errc;

// The platform's "client site not available": the control's window is gone.
static constexpr int kNoSite = 398;

// A new control has the size of a new control in a designer, 4800 x 3600 twips, until it
// sizes itself or its container places it. Its surface starts on the widget that the creating
// container named, else as a window of its own until it is placed.
UserControl::UserControl()
    : UserControl([](UserControl* owner, QWidget* parent) { return new Surface(owner, parent); }) {}

UserControl::UserControl(SurfaceMaker make) : surface_(make(this, SurfaceBirthplace::take())) {
    surface_->hide();
    surface_->resize(320, 240);
}

UserControl::~UserControl() {
    // One that waits to be emptied waits no longer.
    DeferredEmpty::taken(*this);
    // Without an application there is no widget left to tidy.
    if (!surface_ || !QCoreApplication::instance()) return;
    Surface* s = surface_;
    s->forgetOwner();
    const QList<QObject*> descendants = s->findChildren<QObject*>();
    validation::forget(s, descendants);
    // The children's signals reach handlers of this control: from now on they are silenced.
    // Blocking rather than disconnecting keeps the toolkit's own watchers of their destruction
    // (the accessibility cache, the validation guard) and costs a flag per child.
    for (QObject* child : descendants) child->blockSignals(true);
    // A queued deletion would be searched for in the queue when the document's widget deletes
    // the surface, once per control, so closing a document would grow with the square of its
    // controls. The document's widget deletes the surface at once, as it is, so hiding it first
    // (which tells every child, its tile and the repaint manager) would be wasted.
    if (surfaceGoesWithDocument_) return;
    // The surface may be in the middle of one of its own events (a control released by its own
    // click), so it goes once control returns to the event loop; until then it is hidden.
    s->hide();
    s->deleteLater();
}

void UserControl::PropertyChanged(const QString& name) {
    if (recordingChanges_) recordChange(name);
    if (changeReportIsQuiet(name)) return;
    const uint64_t routes = automation::eventRouteGeneration();
    if (changeListeners_.notify(name) || automation::eventRouteGeneration() != routes) return;
    if (quietChangesGeneration_ != routes) {
        quietChangesGeneration_ = routes;
        quietChanges_ = {};
    }
    // The older one gives way.
    quietChanges_[1] = std::move(quietChanges_[0]);
    quietChanges_[0] = name;
}

void UserControl::recordChange(const QString& name) {
    // Nearly every report names one of the control's own members, and a member once recorded
    // is settled by its bit, without a look at the record, which lies elsewhere in memory.
    // The empty name would find the default member, which it does not name.
    const int id = name.isEmpty() ? -1 : classInfo().find(name);
    const uint64_t bit = id >= 0 && id < 64 ? uint64_t(1) << id : 0;
    if (recordedMembers_ & bit) return;
    // A control reports its own names in the same letters each time, so the exact comparison
    // nearly always settles it; names of another length never match in any letter case, and
    // most of a control's names differ in length.
    bool recorded = false;
    for (const QString& n : std::as_const(changed_))
        if (n.size() == name.size() && (n == name || n.compare(name, Qt::CaseInsensitive) == 0)) {
            recorded = true;
            break;
        }
    if (!recorded) changed_.append(name);
    recordedMembers_ |= bit;
}

void UserControl::clearChangedProperties() {
    changed_.clear();
    recordedMembers_ = 0;
}

bool UserControl::changeReportIsQuiet(const QString& name) const {
    if (changeListeners_.empty()) return true;
    if (quietChangesGeneration_ != automation::eventRouteGeneration()) return false;
    for (const QString& quiet : quietChanges_)
        if (quiet == name) return true;
    return false;
}

int UserControl::connectPropertyChanged(std::function<void(const QString&)> listener) {
    return changeListeners_.connect(std::move(listener));
}

void UserControl::disconnectPropertyChanged(int id) {
    changeListeners_.disconnect(id);
}

Ambient UserControl::ambient() const {
    Ambient a;
    if (container_) {
        a.font = container_->font()->clone();
        a.userMode = container_->userMode();
    } else {
        a.font = Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, Font::kShiftJisCharset);
    }
    if (auto e = extender_.lock()) a.displayName = e->name();
    return a;
}

bool UserControl::ValidateControls() {
    if (!surface_) return true;
    return validation::validateFocused(surface_);
}

ControlContainer* UserControl::container() const {
    return extender_.expired() ? nullptr : container_;
}

void UserControl::attach(const std::shared_ptr<Extender>& extender, ControlContainer* container) {
    extender_ = extender;
    container_ = container;
}

void UserControl::detach() {
    extender_.reset();
    container_ = nullptr;
}

void UserControl::sendInitialize() {
    if (initialized_) return;
    initialized_ = true;
    Initialize();
}

void UserControl::sendTerminate() {
    if (terminated_) return;
    terminated_ = true;
    Terminate();
}

// ---- Measures -------------------------------------------------------------------------------

double UserControl::width() const {
    return surface_ ? fromPixels(surface_->width(), ScaleMode::Twips) : 0;
}
double UserControl::height() const {
    return surface_ ? fromPixels(surface_->height(), ScaleMode::Twips) : 0;
}

void UserControl::setWidth(double twips) {
    setSize(twips, height());
}
void UserControl::setHeight(double twips) {
    setSize(width(), twips);
}

void UserControl::setSize(double widthTwips, double heightTwips) {
    if (!surface_) throw Error(kNoSite);
    if (!(widthTwips >= 0) || !(heightTwips >= 0)) throw Error(errc::InvalidPropertyValue);
    QRect g = surface_->geometry();
    g.setSize(QSize(toWholePixels(widthTwips, ScaleMode::Twips),
                    toWholePixels(heightTwips, ScaleMode::Twips)));
    setSurfaceGeometry(g);
}

double UserControl::scaleWidth() const {
    if (!surface_) return 0;
    return fromPixels(std::max(0, surface_->width() - 2 * surface_->borderWidth()),
                      ScaleMode::Twips);
}

double UserControl::scaleHeight() const {
    if (!surface_) return 0;
    return fromPixels(std::max(0, surface_->height() - 2 * surface_->borderWidth()),
                      ScaleMode::Twips);
}

void UserControl::placeChild(QWidget* child, double left, double top, double width, double height) {
    if (!child) throw Error(kNoSite);
    child->setGeometry(childPlace(left, top, width, height));
}

QRect UserControl::childPlace(double left, double top, double width, double height) const {
    if (!surface_) throw Error(kNoSite);
    int b = surface_->borderWidth();
    int x = toWholePixels(left, ScaleMode::Twips);
    int y = toWholePixels(top, ScaleMode::Twips);
    // Right and bottom edges are rounded on their own so that children that meet in twips
    // meet in pixels too.
    int r = toWholePixels(left + std::max(0.0, width), ScaleMode::Twips);
    int bottom = toWholePixels(top + std::max(0.0, height), ScaleMode::Twips);
    return QRect(x + b, y + b, r - x, bottom - y);
}

QRectF UserControl::childGeometry(const QWidget* child) const {
    if (!child) throw Error(kNoSite);
    return childGeometry(child->geometry());
}

QRectF UserControl::childGeometry(const QRect& g) const {
    if (!surface_) throw Error(kNoSite);
    int b = surface_->borderWidth();
    return QRectF(fromPixels(g.x() - b, ScaleMode::Twips), fromPixels(g.y() - b, ScaleMode::Twips),
                  fromPixels(g.width(), ScaleMode::Twips),
                  fromPixels(g.height(), ScaleMode::Twips));
}

void UserControl::setSurfaceGeometry(const QRect& pixels) {
    if (!surface_) throw Error(kNoSite);
    surface_->setGeometry(pixels);
    notifyResize();
}

void UserControl::notifyResize(bool force) {
    if (!surface_ || !initialized_ || terminated_ || loading_) return;
    QSize now = surface_->size();
    if (now == notifiedSize_ && !force) return;
    // Remember first: a Resize that sizes the control itself comes back here with the new size.
    notifiedSize_ = now;
    Resize();
}

void UserControl::prefetchReferences(int depth) const {
    Object::prefetchReferences(depth);
    __builtin_prefetch(&surface_);
    __builtin_prefetch(&quietChanges_);
}

automation::Variant UserControl::invoke(int id, automation::CallKind kind, automation::Args args) {
    if (!surface_) throw Error(kNoSite, QStringLiteral("The control's window no longer exists"));
    return Object::invoke(id, kind, args);
}

}  // namespace ui
