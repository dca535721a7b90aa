// Test helper of the designer's window and seam tests: the program folder with the
// shipped templates, the fixture project, the runtime's own host (reports::initialise
// installs it) with a scripted designer interface, a recording preview and a print
// dialog that prints to a file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/ut_Global.h"
#include "platform/fs/atomic_file.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/reports/designer/scripted_designer_ui.h"
#include "tests/reports/kinds/fixture_project.h"
#include "tests/reports/kinds/template_fixture.h"
#include "tests/reports/runtime_fakes.h"

namespace morvex::kindstest {

inline const char* const kJbxx = "投标报表/表2-01 工程基本信息表.fr3";

// Design runs of the configuration mode through the runtime's own host.
class DesignerRun : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    FillFixtureProject(*db_);
    rpt::InstallPreviewUi(&preview_);
    rpt::InstallPrintUi(&print_);
  }
  void TearDown() override {
    rpt::InstallPrintUi(nullptr);
    rpt::InstallPreviewUi(nullptr);
    g_ConfigMode = false;
    testing::SetAtomicWriteFailAfter(std::nullopt);
    TemplateTest::TearDown();
  }
  // Runs the configuration mode's design run of `path` with `script` on the window.
  void Design(const std::string& path, const std::string& key, std::function<void(rpt::DesignerWindow&)> script) {
    designer_.script = std::move(script);
    g_ConfigMode = true;
    RunReport(&child_, db_.get(), 0, -1, path, key);
    g_ConfigMode = false;
  }
  // The files of a folder, by name.
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  rpt::test::ScriptedDesignerUi designer_;
  test::RecordingPreview preview_;
  test::FilePrintUi print_;
};

}  // namespace morvex::kindstest
