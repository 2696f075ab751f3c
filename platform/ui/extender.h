// Extender: the container's wrapper around one hosted control. It carries the properties that
// belong to the container (Name, Top, Left, Height, Width, Visible, in the container's unit:
// millimetres on a drawing surface, twips on forms), answers every other member by passing it
// to the control, and relays every event the control raises as the one generic event
// "ObjectEvent", whose single argument is an EventInfo with the event's name and its arguments
// (by reference: a listener that writes a parameter changes what the control sees).
#pragma once

#include <QString>
#include <memory>

#include "automation/object.h"
#include "units.h"
#include "user_control.h"

namespace ui {

class ControlContainer;

// The argument of ObjectEvent. Its parameters are the control's own arguments; they can be
// read and written only while the event is being delivered (afterwards: error 5).
class EventInfo : public automation::Object {
public:
    EventInfo(QString name, automation::Args args) : name_(std::move(name)), args_(args) {}
    const automation::ClassInfo& classInfo() const override;

    const QString& name() const { return name_; }
    // The control's arguments; error 5 once the event is over.
    automation::Args arguments() const;
    void expire() { expired_ = true; }

private:
    QString name_;
    automation::Args args_;
    bool expired_ = false;
};

// EventInfo.EventParameters: Count, and Item(index) from 0 (the default member, get and let).
class EventParameters : public automation::Object {
public:
    explicit EventParameters(std::shared_ptr<EventInfo> info) : info_(std::move(info)) {}
    const automation::ClassInfo& classInfo() const override;
    EventInfo& info() const { return *info_; }

private:
    std::shared_ptr<EventInfo> info_;
};

// A listener of an extender's ObjectEvent that can tell from the name of the control's event
// alone that it would do nothing with it (a forwarder to procedures, when the control has no
// procedure for that event): the extender then makes no event object for it.
class EventJudge {
public:
    virtual bool ignores(const QString& event) = 0;

protected:
    ~EventJudge() = default;
};

class Extender : public automation::Object {
public:
    // Made by ControlContainer::add, which places the control.
    Extender(std::shared_ptr<UserControl> control, QString name, ControlContainer* document,
             std::weak_ptr<automation::Object> container);
    ~Extender() override;

    const automation::ClassInfo& classInfo() const override;
    QString typeName() const override { return control_->typeName(); }
    // The extender's own members first, then the control's.
    int findMember(QStringView name) const override;
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override;
    using Object::invoke;
    uint32_t byRefMask(int id) const override;
    std::unique_ptr<automation::Enumerator> enumerate() override { return control_->enumerate(); }

    void prefetchReferences(int depth) const override;

    const std::shared_ptr<UserControl>& control() const { return control_; }
    const QString& name() const { return name_; }
    // The unit of the container the control sits in.
    ScaleMode unit() const;

    double top() const;
    double left() const;
    double width() const;
    double height() const;
    bool visible() const;
    void setTop(double v);
    void setLeft(double v);
    void setWidth(double v);   // error 380 when negative
    void setHeight(double v);  // error 380 when negative
    void move(double left, double top, double width, double height);
    void setVisible(bool on);

    // The containing object (a container control's extender, or the document's collection).
    automation::ObjectRef containerObject() const { return container_.lock(); }
    ControlContainer* document() const { return document_; }

    // Connects the control's events to ObjectEvent (done by the container after placing it).
    void connectControl();
    void disconnectControl();
    // The listener `listener` (an id of connectEvents) is judged by `judge` (held weakly, and
    // forgotten with nullptr): while it is the only listener, the events it ignores by their
    // name are not delivered.
    void setEventJudge(int listener, std::weak_ptr<EventJudge> judge);
    // The document lets go of the control (removed, or the document ends); the extender keeps
    // working for whoever still holds it, in the unit it had.
    void leaveDocument();

private:
    // The place in the unit: the values as set (kept in single precision, as the surface
    // measures) as long as the widget still has the pixel geometry they gave, else the
    // widget's own geometry converted.
    struct Place {
        float left = 0, top = 0, width = 0, height = 0;
    };
    Place place() const;
    void apply(const Place& p);
    QRect pixelsOf(const Place& p, ScaleMode u) const;

    std::shared_ptr<UserControl> control_;
    QString name_;
    ControlContainer* document_;
    ScaleMode documentUnit_ = ScaleMode::Twips;
    std::weak_ptr<automation::Object> container_;
    Place place_;
    ScaleMode placeUnit_ = ScaleMode::Twips;
    QRect placePixels_;
    int listener_ = 0;
    int judgedListener_ = 0;
    std::weak_ptr<EventJudge> judge_;
};

using ExtenderRef = std::shared_ptr<Extender>;

}  // namespace ui
