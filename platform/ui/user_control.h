// UserControl: the base of every control that a container hosts. It is a script-visible
// automation::Object (the subclass's member table is its public surface) that owns a Qt widget
// surface on which its child widgets live; the widgets hold no logic of their own.
//
// The host sends the notifications, in the order they can occur: Initialize (once, first),
// InitProperties (placed new, no saved settings) or ReadProperties(bag), Resize (whenever the
// surface changes size), WriteProperties(bag) (whenever settings are saved), Terminate (once,
// last). Inside the control everything is measured in twips.
#pragma once

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "automation/object.h"
#include "colors.h"
#include "font.h"
#include "property_bag.h"
#include "surface.h"

class QPainter;

namespace ui {

class ControlContainer;
class Extender;

// What the container tells a control about itself.
struct Ambient {
    FontRef font;          // a copy of the container's font, for the control to keep
    bool userMode = true;  // false while the control sits in a designer
    QString displayName;   // the control's name in its container ("" when not sited)
    OleColor backColor = syscolor::ButtonFace;
    OleColor foreColor = syscolor::WindowText;
};

class UserControl : public automation::Object {
public:
    UserControl();
    ~UserControl() override;

protected:
    // Makes the control's surface, for a control whose surface is a Surface of its own kind:
    // one widget that is both, where a plain surface would only carry that widget.
    using SurfaceMaker = Surface* (*)(UserControl* owner, QWidget* parent);
    explicit UserControl(SurfaceMaker make);

public:
    // The control surface. It lives as long as the control unless the window it sits in is
    // destroyed first; from then on every late-bound call fails with error 398.
    Surface* surface() const { return surface_; }
    bool hasSurface() const { return surface_ != nullptr; }

    // ---- Notifications from the host --------------------------------------------------------
    virtual void Initialize() {}
    virtual void InitProperties() {}
    virtual void ReadProperties(PropertyBag& bag) { (void)bag; }
    virtual void WriteProperties(PropertyBag& bag) { (void)bag; }
    virtual void Resize() {}
    virtual void Terminate() {}
    // The surface is being painted: what the control draws itself goes over the surface's
    // background and border and under its children.
    virtual void Paint(QPainter& painter) { (void)painter; }

    // ---- Operations the host offers ---------------------------------------------------------
    // Tells the host that a property changed, so that it saves the settings later.
    void PropertyChanged(const QString& name);
    // The container's font, whether the control runs in a designer, the control's name.
    Ambient ambient() const;
    // Runs the pending validation of the widget of this control that has the focus; false when
    // the validation cancelled (the focus then stays where it is).
    bool ValidateControls();

    // The site: null until a container places the control, and after it is removed.
    std::shared_ptr<Extender> extender() const { return extender_.lock(); }
    ControlContainer* container() const;

    // Host side: observes PropertyChanged; the id disconnects.
    int connectPropertyChanged(std::function<void(const QString& name)> listener);
    void disconnectPropertyChanged(int id);

    // The container's record of the properties reported changed since the settings were last
    // saved: each name once, in the letters and the order of its first report. Reports are
    // recorded only while the container keeps the record (not while it places the control,
    // whose first settings are no change).
    const QStringList& changedProperties() const { return changed_; }
    void clearChangedProperties();
    void setRecordingChanges(bool on) { recordingChanges_ = on; }

    // Emptying the value put off (see DeferredEmpty): whether the control can wait to be
    // emptied now (emptying it would tell nobody anything), and whether it waits. A control
    // that waits takes the emptying along with its next value written.
    virtual bool canEmptyLater() const { return false; }
    bool emptyPending() const { return emptyPending_; }
    void setEmptyPending(bool on) { emptyPending_ = on; }
    // Whether a report of `name` changed would reach no listener now.
    bool changeReportIsQuiet(const QString& name) const;

    // ---- The control's own measures, in twips ----------------------------------------------
    double width() const;
    double height() const;
    void setWidth(double twips);
    void setHeight(double twips);
    void setSize(double widthTwips, double heightTwips);
    // The inner size: the surface without its border.
    double scaleWidth() const;
    double scaleHeight() const;
    // Places a child widget of the surface, in twips from the inner top-left corner.
    void placeChild(QWidget* child, double left, double top, double width, double height);
    // A child's place in twips from the inner top-left corner.
    QRectF childGeometry(const QWidget* child) const;
    // The same two for a part that the control paints itself: its place in pixels of the
    // surface, and back.
    QRect childPlace(double left, double top, double width, double height) const;
    QRectF childGeometry(const QRect& pixels) const;

    // The members that every write reads (the surface's guard, the quiet properties); a
    // control adds its own. Only the control's own members are read, at any depth.
    void prefetchReferences(int depth) const override;

    // Late-bound calls check that the surface still exists.
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override;
    using Object::invoke;

    // ---- Used by the host (ControlContainer, Extender, Surface) ----------------------------
    // Sets the surface's geometry in pixels of its parent and sends Resize when the size
    // changed: at once, also while the surface is hidden.
    void setSurfaceGeometry(const QRect& pixels);
    // Sends Resize when the surface's size differs from the one last notified (or always, with
    // `force`: the inner size changed with the border). Nothing is sent before Initialize:
    // the size a control gives itself while it is being made is its design size.
    void notifyResize(bool force = false);
    void attach(const std::shared_ptr<Extender>& extender, ControlContainer* container);
    void detach();
    // The container is ending as part of its document's widget, which takes the surface down
    // with it: the surface is then not queued for deletion of its own.
    void leaveSurfaceToDocument() { surfaceGoesWithDocument_ = true; }
    // Initialize, InitProperties/ReadProperties and Terminate run once each; these guard it.
    void sendInitialize();
    void sendTerminate();
    bool terminated() const { return terminated_; }

    // Whether settings are being loaded or saved right now (a control may skip notifications).
    bool loading() const { return loading_; }
    void setLoading(bool on) { loading_ = on; }

private:
    void recordChange(const QString& name);

    friend class Surface;
    // The surface tells its owner when it goes (and the owner tells the surface when it goes
    // first): checked on every late-bound call, this costs no look at a guard kept elsewhere.
    void surfaceGone(const Surface* surface) {
        if (surface_ == surface) surface_ = nullptr;
    }

    Surface* surface_;
    bool surfaceGoesWithDocument_ = false;
    std::weak_ptr<Extender> extender_;
    ControlContainer* container_ = nullptr;
    automation::ListenerList<std::function<void(const QString&)>> changeListeners_;
    // Kept in the control, which the report is touching already: a field reports Value with
    // each value written, and a record held by the container would be reached through a
    // listener for each of them.
    QStringList changed_;
    // Bit i set: member i of the control's class is in changed_, in some letter case.
    uint64_t recordedMembers_ = 0;
    bool recordingChanges_ = false;
    // The last properties whose report every listener ignored, and the route generation that
    // holds for: a field reports Value with each value written, which its host has recorded
    // after the first. Kept in the control, which the report is touching already.
    std::array<QString, 2> quietChanges_;
    uint64_t quietChangesGeneration_ = 0;
    QSize notifiedSize_{-1, -1};
    bool emptyPending_ = false;
    bool initialized_ = false;
    bool terminated_ = false;
    bool loading_ = false;
};

using UserControlRef = std::shared_ptr<UserControl>;

}  // namespace ui
