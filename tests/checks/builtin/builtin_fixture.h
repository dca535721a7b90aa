// Test fixture of the built-in checks: a fresh installed engine, a project database in
// memory and helpers that run one check type and collect its findings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checks/builtin/ut_check_internal.h"
#include "data/ut_Global.h"
#include "tests/checks/engine_fixture.h"
#include "tests/support/committed_findings.h"
#include "tests/support/sample_project.h"

namespace morvex::builtintest {

using testsupport::Finding;
using testsupport::FindingsOf;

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
