// The test application (created once for the run, with the desktop layer's start-up and the
// control library's registration), the document and the event and change logs.
#include "controls_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "automation/conversions.h"
#include "controls/mcommon.h"
#include "ui/startup.h"

namespace controlstest {

namespace {

class Application : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_controls";
        static char* argv[] = {name, nullptr};
        // Kept for the whole process: widgets of the tests may be deleted late.
        if (!QApplication::instance()) new QApplication(argc, argv);
        ui::initialize();
        yflControls::mCommon::RegisterControls();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);

}  // namespace

Document::Document()
    : widget(std::make_unique<QWidget>()),
      container(std::make_shared<ui::ControlContainer>(widget.get(), ui::ScaleMode::Millimeters)) {
    widget->resize(600, 400);
}

Document::~Document() {
    container.reset();
}

std::shared_ptr<yflControls::yField> Document::addField(const QString& name,
                                                        const ui::PropertyBag* settings) {
    ui::ExtenderRef e = container->add(yflControls::yField::kClassId, name, {}, settings);
    return std::dynamic_pointer_cast<yflControls::yField>(e->control());
}

void ShownDocumentTest::SetUp() {
    doc.widget->show();
    QApplication::setActiveWindow(doc.widget.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc.widget.get()));
}

EventLog::EventLog(automation::Object& source) {
    source.connectEvents([this](const QString& event, automation::Args args) {
        QStringList texts;
        for (const automation::Variant& a : args) {
            if (a.isEmpty() || a.isNull() || a.isObject())
                texts << automation::typeName(a);
            else
                texts << automation::toText(a);
        }
        events << (args.empty() ? event : event + u'(' + texts.join(u", ") + u')');
    });
}

ChangeLog::ChangeLog(ui::UserControl& control) {
    control.connectPropertyChanged([this](const QString& name) { names << name; });
}

}  // namespace controlstest
