// What the control tests share: a document to place controls on (a real container on a real
// widget) and scripted dialogs standing in for the person who answers message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>
#include <memory>

#include "controls/yfield.h"
#include "ui/control_container.h"
#include "ui/scripted_dialogs.h"

namespace controlstest {

class Document {
public:
    Document();
    ~Document();

    // A field placed new (InitProperties), or loaded from `settings` (ReadProperties).
    std::shared_ptr<yflControls::yField> addField(const QString& name,
                                                  const ui::PropertyBag* settings = nullptr);
    ui::ExtenderRef extender(const QString& name) const { return container->item(name); }

    std::unique_ptr<QWidget> widget;
    std::shared_ptr<ui::ControlContainer> container;
};

// A test on a document shown as the active window, so that focus and keys behave as a person
// meets them; `placed` counts the controls a test has placed.
class ShownDocumentTest : public ::testing::Test {
protected:
    void SetUp() override;

    Document doc;
    ui::ScopedDialogs dialogs;
    int placed = 0;
};

// Every event a control raises, as "Name" or "Name(arg, ...)" with the arguments' texts.
class EventLog {
public:
    explicit EventLog(automation::Object& source);
    QStringList events;
};

// Every PropertyChanged name a control reports.
class ChangeLog {
public:
    explicit ChangeLog(ui::UserControl& control);
    QStringList names;
};

}  // namespace controlstest
