// ControlContainer: the controls of one document or form. It creates a registered control
// class by its identifier, under a name unique in the document (without regard to letter
// case), inside the document surface or inside a container control, hidden; finds a control
// again by name; sends the lifecycle notifications; saves a control's settings; and offers the
// ambient values (font, user mode, display name). Scripts see it as a collection: Add(classId,
// name[, container]), Item(name or position) as the default member, Count, Remove(name) and
// for-each.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "automation/object.h"
#include "extender.h"
#include "font.h"
#include "property_bag.h"
#include "units.h"

namespace ui {

// A control that other controls can be placed in (a picture box): its inner widget, the
// offset of its inner area and the unit its children are measured in.
class ContainerControl {
public:
    virtual ~ContainerControl() = default;
    virtual QWidget* clientWidget() const = 0;
    virtual QPoint clientOrigin() const = 0;  // pixels, inside clientWidget
    virtual ScaleMode childUnit() const = 0;
};

class ControlContainer : public automation::Object {
public:
    // `surface` is the document's own widget (not owned); `unit` measures the controls placed
    // directly on it.
    ControlContainer(QWidget* surface, ScaleMode unit);
    // Terminate goes to every control still held, the last created first.
    ~ControlContainer() override;

    const automation::ClassInfo& classInfo() const override;
    std::unique_ptr<automation::Enumerator> enumerate() override;

    // Creates a control of the registered class `classId` (error 429 when the class is
    // unknown) named `name` (error 727 when the name is in use, 380 when it is empty), inside
    // `container` (an extender of a container control, or Empty/Nothing for the document
    // itself; error 380 for anything else), hidden. With `settings` the control reads them
    // (ReadProperties), without it it starts new (InitProperties).
    ExtenderRef add(const QString& classId, const QString& name,
                    const automation::Variant& container = {},
                    const PropertyBag* settings = nullptr);
    // Places a control that the caller made itself (a form's own children), with the same
    // rules as add().
    ExtenderRef add(std::shared_ptr<UserControl> control, const QString& name,
                    const automation::Variant& container = {},
                    const PropertyBag* settings = nullptr);

    // The control with that name, or null.
    ExtenderRef find(QStringView name) const;
    // The control with that name; error 730 naming it when there is none.
    ExtenderRef item(QStringView name) const;
    int count() const { return static_cast<int>(controls_.size()); }
    const std::vector<ExtenderRef>& controls() const { return controls_; }
    // Terminates the control and takes it out of the document; error 730 when there is none.
    void remove(QStringView name);

    // The control's settings, as its WriteProperties gives them.
    PropertyBag saveSettings(QStringView name) const;
    // Names of the properties the control reported changed since the last save.
    QStringList changedProperties(QStringView name) const;

    QWidget* surface() const { return surface_; }
    ScaleMode unit() const { return unit_; }
    // The ambient font (the controls get copies), the user mode and the names.
    const FontRef& font() const { return font_; }
    void setFont(const Font& font) { font_->assign(font); }
    bool userMode() const { return userMode_; }
    void setUserMode(bool on) { userMode_ = on; }

    // Runs the pending validation of the focused widget inside the document; false when it
    // cancelled.
    bool ValidateControls();

    // For a container that is part of its document's widget and ends with it: the surfaces of
    // the controls it still holds at its end are left to that widget, which deletes them at
    // once, instead of being queued for deletion each.
    void setEndsWithSurface(bool on) { endsWithSurface_ = on; }

private:
    ExtenderRef place(std::shared_ptr<UserControl> control, const QString& name,
                      const automation::Variant& container, const PropertyBag* settings);
    // The widget that controls placed in `container` go on (the document's own, or the client
    // of a container control of this document), with what their Container is; null when
    // `container` is neither.
    QWidget* clientFor(const automation::Variant& container,
                       std::weak_ptr<automation::Object>& containerRef);
    int indexOf(QStringView name) const;
    // Takes the control at `i` out of the lists and renumbers the name index.
    void eraseAt(size_t i);

    QPointer<QWidget> surface_;
    ScaleMode unit_;
    FontRef font_;
    bool userMode_ = true;
    bool endsWithSurface_ = false;
    void release(const ExtenderRef& e, bool terminate);

    std::vector<ExtenderRef> controls_;
    // Folded name -> position, so that finding a control does not walk the document.
    QHash<QString, int> index_;
};

}  // namespace ui
