// Test fixture of the built-in checks: a fresh installed engine, a project database in
// memory and helpers that run one check type and collect its findings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "checks/builtin/ut_check_internal.h"
#include "data/ut_Global.h"
#include "tests/checks/engine_fixture.h"
#include "tests/support/sample_project.h"

namespace morvex::builtintest {

// A finding as the tests compare it: key, row number, check type, code, value, calculated value.
struct Finding {
  std::string key;
  int row;
  std::string type;
  std::string code;
  std::string value;
  std::string cal;
  bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Finding& f) {
  return os << "{" << f.key << ", " << f.row << ", " << f.type << ", \"" << f.code << "\", \""
            << f.value << "\", \"" << f.cal << "\"}";
}

// The findings of `results` in recorded order.
inline std::vector<Finding> FindingsOf(const TCheckResults& results) {
  std::vector<Finding> out;
  for (int i = 0; i < results.Count(); ++i) {
    const TCheckResult& r = *results.Result(i);
    out.push_back({results.Key(i), r.RowNumber, r.CheckType, r.Code, r.Value, r.CalValue});
  }
  return out;
}

class BuiltinTest : public checktest::EngineTest {
 protected:
  BuiltinTest() : db(dir.path() + "check.dat") { g_SetInfo->MakSide = 0; }

  // Runs the check `type` once on `db` (description "核对") and returns the findings
  // it recorded; the findings list is emptied first.
  std::vector<Finding> Run(const std::string& type, IChildD* child = nullptr,
                           const TCheckProgressEvent& progress = {}) {
    engine.Manager().GetResults().Clear();
    item = TCheckConfigItem{};
    item.CheckType = type;
    item.Description = "核对";
    item.Name = type;
    item.MustRepear = true;
    std::unique_ptr<TCheckBase> check = engine.Factory().CreateCheck(type, item, child);
    check->DoCheck(db, progress);
    return FindingsOf(engine.Manager().GetResults());
  }

  // Appends a bill-item row to `list` (every field the checks read set).
  static TFBFXRecord& Add(TFBFXDataList& list, const testsupport::SampleRow& row) {
    return *testsupport::AddSampleRow(list, row).Data();
  }
  static TFBFXRecord& At(TFBFXDataList& list, int row) { return *list.Items(row - 1)->Data(); }

  TMXDataBase db;
  TCheckConfigItem item;
};

}  // namespace morvex::builtintest
