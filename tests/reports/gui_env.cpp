// Test helper: the offscreen application.
#include "tests/reports/gui_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include "app/ui/fonts.h"

namespace rpt::test {

namespace {
// Deletes the application when the test run ends.
class AppEnvironment : public ::testing::Environment {
 public:
  explicit AppEnvironment(QApplication* app) : app_(app) {}
  // googletest calls TearDown after the last test but before RUN_ALL_TESTS returns, so Qt is shut
  // down while main is still running and not during static destruction.
  void TearDown() override { delete app_; }

 private:
  QApplication* app_;
};
}  // namespace

void EnsureGui() {
  // The lambda runs on the first call only; later calls go straight to the font check, which is
  // repeated for each caller.
  static QApplication* app = [] {
    // QApplication keeps using argc and argv for its whole life, so they are static and not locals
    // of the lambda.
    static int argc = 1;
    static char name[] = "reports_test";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    morvex::LoadFontAliases(std::string(MORVEX_SOURCE_DIR) + "resources/fonts/morvex-fonts.conf");
    morvex::InstallFontSubstitutions();
    ::testing::AddGlobalTestEnvironment(new AppEnvironment(a));
    return a;
  }();
  (void)app;
  QString family = QFontInfo(QFont(QString::fromUtf8("宋体"))).family();
  ASSERT_EQ(family.toStdString(), "AR PL UMing CN")
      << "the font for 宋体 is missing: install fonts-arphic-uming";
}

}  // namespace rpt::test
