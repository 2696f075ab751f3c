// The test application (created once for the whole run, with the layer's start-up) and the probe
// control.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "ui/class_registry.h"
#include "ui/extender.h"
#include "ui/scripted_dialogs.h"
#include "ui/startup.h"
#include "ui/values.h"

namespace uitest {

namespace {

// Googletest calls SetUp before the first test, so every test finds a running application, an
// initialized layer and the probe class registered.
class Application : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so both are static and live as long as
        // it does.
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        // Kept for the whole process: widgets of the tests may be deleted late.
        if (!QApplication::instance()) new QApplication(argc, argv);
        ui::initialize();
        // A dialog that a test did not expect fails it instead of waiting for a person.
        ui::Dialogs::install(std::make_shared<ui::ScriptedDialogs>());
        Probe::registerClass();
    }
};

// The initializer registers the environment before main runs. Googletest takes ownership of the
// object, so nothing here deletes it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);

}  // namespace

void Probe::registerClass() {
    ui::ClassRegistry::registerClass(kClass, [] { return std::make_shared<Probe>(); });
}

Probe::Probe() : edit(new QLineEdit(surface())) {
    setSize(1500, 450);
}

const automation::ClassInfo& Probe::classInfo() const {
    using M = automation::Members<Probe>;
    // Built on the first call and shared by all probes; the accessors get their probe as an
    // argument.
    static const automation::ClassInfo info(
        QStringLiteral("Probe"),
        {
            M::property(
                QStringLiteral("Caption"), [](Probe& p) { return automation::Variant(p.caption); },
                [](Probe& p, const automation::Variant& v) {
                    // Goes through setCaption so that the change is notified; InitProperties and
                    // ReadProperties assign the field directly and notify nobody.
                    p.setCaption(ui::textFromVariant(v));
                },
                true),
        });
    return info;
}

void Probe::InitProperties() {
    log << QStringLiteral("InitProperties");
    caption = QStringLiteral("new");
}

void Probe::ReadProperties(ui::PropertyBag& bag) {
    log << QStringLiteral("ReadProperties");
    // The default "new" has to stay the same here, in InitProperties and in WriteProperties, or a
    // caption could change between saving and loading.
    caption =
        ui::textFromVariant(bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("new")));
}

void Probe::WriteProperties(ui::PropertyBag& bag) {
    log << QStringLiteral("WriteProperties");
    bag.WriteProperty(QStringLiteral("Caption"), caption, QStringLiteral("new"));
}

void Probe::Resize() {
    log << QStringLiteral("Resize");
    placeChild(edit, 0, 0, scaleWidth(), scaleHeight());
}

void Probe::Terminate() {
    log << QStringLiteral("Terminate");
    // The log goes away with the probe, so the name is kept in the static list, which outlives it
    // and carries over from test to test.
    terminated << ambient().displayName;
}

void Probe::setCaption(const QString& c) {
    // Stored before the notification, so a listener that reads Caption sees the new text. Setting
    // an equal text notifies as well.
    caption = c;
    PropertyChanged(QStringLiteral("Caption"));
}

std::pair<automation::Variant, automation::Variant> Probe::raiseChange(automation::Variant value) {
    // Listeners write into this array. With none attached, the caller gets back its own value and
    // False.
    automation::Variant args[2] = {std::move(value), automation::Variant(false)};
    raiseEvent(QStringLiteral("Change"), args);
    return {args[0], args[1]};
}

}  // namespace uitest
