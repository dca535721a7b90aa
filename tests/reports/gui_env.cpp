// Test helper: the offscreen application and outside tools.
#include "tests/reports/gui_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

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
  void TearDown() override { delete app_; }

 private:
  QApplication* app_;
};
}  // namespace

void EnsureGui() {
  static QApplication* app = [] {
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

std::string Run(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status) *status = -1;
    return out;
  }
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::string Quote(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace rpt::test
