// Test fixture of the check engine: a program folder in a temporary folder, a fresh
// installed engine, a scripted user interface, and helpers for rule files and projects.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "checks/check_engine.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "tests/support/project_builder.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::checktest {

// One progress call.
using ProgressCall = std::tuple<int, int, std::string>;

class EngineTest : public testsupport::ScriptedUiTest {
 protected:
  EngineTest() {
    InitGlobals(dir.path());
    std::filesystem::create_directories(WorkFolder());
    engine.Install();
  }

  std::string WorkFolder() const { return dir.path() + "我的工程/Temp/"; }
  std::string ProjectFile() const { return WorkFolder() + "ATemp.dat"; }
  std::string CopyFile() const { return WorkFolder() + "ATemp1.dat"; }
  std::string RuleFolder(int kind = 0) const {
    return dir.path() + (kind == 0 ? "Rule/" : "RuleSpecial/") + "投标/";
  }

  // Writes a GB2312 rule file holding `rules` (the elements, UTF-8) for `kind`.
  void WriteRules(const std::string& rules, int kind = 0) {
    std::filesystem::create_directories(RuleFolder(kind));
    testsupport::WriteBytes(RuleFolder(kind) + "CheckConfig.XML",
                            ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Config>" + rules +
                                  "</Config>"));
  }
  // One rule element.
  static std::string Rule(const std::string& type, const std::string& expression = "",
                          const std::string& name = "", const std::string& description = "") {
    return "<Check CheckType=\"" + type + "\" Description=\"" + description + "\" Expression=\"" +
           expression + "\" Name=\"" + name + "\" MustRepear=\"1\"/>";
  }

  // Builds the project file "ATemp.dat" with `build`.
  void WriteProject(const std::function<void(TMXDataBase&)>& build) {
    TMXDataBase db(ProjectFile());
    build(db);
    db.SaveAll();
  }

  // A progress callback that records its calls into `calls`.
  TCheckProgressEvent Recorder(std::vector<ProgressCall>& calls) {
    return [&calls](int pos, int max, const std::string& msg) { calls.emplace_back(pos, max, msg); };
  }

  testsupport::TempDir dir;
  TCheckEngine engine;
};

}  // namespace morvex::checktest
