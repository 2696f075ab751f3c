// The application the designer tests share: one QApplication with the control classes
// registered, as the designer program sets them up.
#include <gtest/gtest.h>

#include <QApplication>

#include "demo_app.h"

namespace {

class Application : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_designer";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        engine::initializeClasses();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new Application);

}  // namespace
