// The test application (created once for the run, with the desktop layer's start-up and the
// registration of both control libraries), the bound screen and the temporary files.
#include "services_test_support.h"

#include <QApplication>
#include <QFile>

#include "automation/conversions.h"
#include "controls/mcommon.h"
#include "controls/register_lcb.h"
#include "model/ycollections.h"
#include "services/ycommon.h"
#include "ui/startup.h"

namespace servicestest {

using automation::Variant;
using namespace yflparser;

namespace {

class Application : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_services";
        static char* argv[] = {name, nullptr};
        // Kept for the whole process: widgets of the tests may be deleted late.
        if (!QApplication::instance()) new QApplication(argc, argv);
        ui::initialize();
        yflControls::mCommon::RegisterControls();
        yflControls::RegisterLabelComboButton();
        yflObjects::yCommon::RegisterControls();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);

const QString kFieldClass = QStringLiteral("yflControls.yField");
const QString kLabelClass = QStringLiteral("yflControls.yLabel");
const QString kButtonClass = QStringLiteral("yflControls.yCommandButton");

QString layoutProperty(const yControl& c, const char* name) {
    const auto& properties = c.Properties();
    for (int i = 1; i <= properties->Count(); ++i) {
        auto p = properties->itemAt(i);
        if (p->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return automation::toText(p->Value());
    }
    return {};
}

}  // namespace

TempFile::TempFile(const QByteArray& content, const QString& name) {
    path_ = dir_.filePath(name);
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
}

Screen::Screen(const char* layoutFixture)
    : widget_(std::make_unique<QWidget>()),
      document_(std::make_shared<ui::ControlContainer>(widget_.get(), ui::ScaleMode::Millimeters)) {
    widget_->resize(1000, 700);
    parser->LoadLayout(Variant(fixture(layoutFixture)));
    if (!parser->Controls()) {
        ADD_FAILURE() << "the layout " << layoutFixture << " did not load";
        return;
    }
    const auto& controls = parser->Controls();
    for (int i = 1; i <= controls->Count(); ++i) {
        auto c = controls->itemAt(i);
        const ControlTypeName type = c->ControlType();
        if (type != ect_Label && type != ect_TextBox && type != ect_CommandButton) continue;
        // As the engine does: the control is created by class identifier in the document
        // (a command button under its layout name as written), and the model is bound to what
        // the document hands out under that name.
        const QString key = type == ect_CommandButton ? c->ControlName() : c->Name();
        document_->add(type == ect_Label     ? kLabelClass
                       : type == ect_TextBox ? kFieldClass
                                             : kButtonClass,
                       key);
        ui::ExtenderRef live = document_->item(key);
        if (type != ect_TextBox) {
            live->let(u"Caption", Variant(layoutProperty(*c, "caption")));
        } else {
            const QString fieldType = layoutProperty(*c, "fieldtype").toLower();
            if (fieldType == u"text")
                live->let(u"FieldType", Variant(int32_t(2)));
            else if (fieldType == u"date")
                live->let(u"FieldType", Variant(int32_t(3)));
            live->control()->connectEvents(
                [reads = reads_](const QString& event, automation::Args) {
                    if (event == u"DecodeValue") ++*reads;
                });
            textBoxes_ << key;
        }
        c->SetEntity(live);
        live_.insert(key.toLower(), live);
    }
}

Screen::~Screen() {
    // The model may outlive the screen (a test can hold the parser): it lets go of the live
    // controls first, then the document terminates them, and the window goes last.
    if (const auto& controls = parser->Controls())
        for (int i = 1; i <= controls->Count(); ++i) controls->itemAt(i)->SetEntity(nullptr);
    live_.clear();
    document_.reset();
    widget_.reset();
}

automation::Object& Screen::operator[](const QString& key) const {
    auto it = live_.constFind(key.toLower());
    if (it == live_.constEnd()) throw std::logic_error("no live control " + key.toStdString());
    return **it;
}

Variant Screen::value(const QString& key) const {
    return textBoxes_.contains(key, Qt::CaseInsensitive) ? (*this)[key].get(u"Value")
                                                         : (*this)[key].get(u"Caption");
}

void Screen::setValue(const QString& key, const Variant& v) {
    (*this)[key].let(u"Value", v);
}

}  // namespace servicestest
