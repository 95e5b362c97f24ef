// The windows' tests run headless: one QApplication on the offscreen platform for the whole
// suite, unless the caller chose a platform (a screenshot run under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class WidgetApplication : public testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zaltor";
        static char *argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment *const application = testing::AddGlobalTestEnvironment(new WidgetApplication);

}  // namespace
