// Fuzz target of the checks over a project: any bytes as "ATemp.dat"; when they load,
// every built-in check runs over the tables on both sides of the edition, then the
// calculation modules, the measures check and the expression rules of the shipped
// "Rule/投标/CheckConfig.XML", all with a project window that gives a region, a category
// and a nature. No check may raise, crash or overflow on any loaded project.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "checks/builtin/ut_check_internal.h"
#include "checks/check_engine.h"
#include "checks/u_CheckRW.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "fuzz/memory_input_file.h"
#include "tests/support/fake_child.h"
#include "tests/support/temp_dir.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

using morvex::fuzz::InputFile;

// The engine, the shipped rules and the project window, made once.
struct Checks {
  Checks() {
    morvex::InitGlobals(folder.path());  // the log of a failed walk goes here
    engine.Install();
    rules = morvex::TCheckRW::LoadCheckConfig(std::string(MORVEX_SOURCE_DIR) +
                                              "resources/Rule/投标/CheckConfig.XML");
    Check(rules != nullptr);
    for (int i = 0; i < rules->ItemCount(); ++i)
      if (rules->Items(i)->CheckType.rfind("Expression", 0) == 0) expressions.push_back(rules->Items(i));
    Check(expressions.size() == 19);
    child.region = "地区";
    child.category = "类别";
    child.nature = "性质";
  }
  void Run(const std::string& type, morvex::TMXDataBase& db) {
    morvex::TCheckConfigItem item{type, "核对", "", true, type};
    Run(item, db);
  }
  void Run(const morvex::TCheckConfigItem& item, morvex::TMXDataBase& db) {
    std::unique_ptr<morvex::TCheckBase> check = engine.Factory().CreateCheck(item.CheckType, item, &child);
    check->DoCheck(db, progress);
  }

  morvex::testsupport::TempDir folder;
  morvex::TCheckEngine engine;
  std::unique_ptr<morvex::TCheckRW> rules;
  std::vector<const morvex::TCheckConfigItem*> expressions;
  morvex::testsupport::FakeChild child;
  long long progressCalls = 0;
  morvex::TCheckProgressEvent progress = [this](int, int, const std::string&) { ++progressCalls; };
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile input;
  static Checks checks;
  Check(input.fd >= 0);
  input.Set(data, size);
  morvex::TMXDataBase db(input.path);
  try {
    db.LoadAll();
  } catch (const morvex::Error&) {
    return 0;  // the container reader's own fuzz target holds its messages to account
  }
  for (std::uint8_t side : {0, 1}) {
    morvex::g_SetInfo->MakSide = side;
    for (std::string_view type : morvex::BuiltinCheckTypes())
      if (type != "Expression22") checks.Run(std::string(type), db);
  }
  morvex::CalculatorManager->CalculateAll(&checks.child, &db, checks.progress);
  checks.Run("Expression22", db);
  for (const morvex::TCheckConfigItem* item : checks.expressions) checks.Run(*item, db);
  morvex::CheckManager->GetResults().Clear();
  morvex::CalculatorManager->GetVariables().Clear();
  return 0;
}
