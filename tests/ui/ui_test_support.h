// Shared pieces of the desktop-layer tests: the application every test runs in, and a probe
// control that records its notifications and raises an event with by-reference arguments.
#pragma once

#include <QLineEdit>
#include <QStringList>

#include "automation/object.h"
#include "ui/user_control.h"

namespace uitest {

// A control with one inner line edit filling it, a Caption property and a Change(Value, Cancel)
// event whose arguments are by reference.
class Probe : public ui::UserControl {
public:
    static inline const QString kClass = QStringLiteral("test.Probe");
    static void registerClass();

    Probe();
    const automation::ClassInfo& classInfo() const override;

    void Initialize() override { log << QStringLiteral("Initialize"); }
    void InitProperties() override;
    void ReadProperties(ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void Resize() override;
    void Terminate() override;

    void setCaption(const QString& c);
    // Raises Change(value, cancel) and returns what the listeners left in the arguments.
    std::pair<automation::Variant, automation::Variant> raiseChange(automation::Variant value);

    QLineEdit* edit;
    QString caption;
    QStringList log;
    // The names of terminated probes, in the order they went.
    static inline QStringList terminated;
};

}  // namespace uitest
