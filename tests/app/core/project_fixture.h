// Test helper for the project controller: a program folder in a temporary folder with
// the shipped column settings, templates, fee rates and rule files, a scripted user
// interface, a QGuiApplication for the notes documents, and the clean sample project
// laid out in the working folder as an opened package leaves it.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/project_controller.h"
#include "data/mx_database.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/text/gbk.h"
#include "tests/support/files.h"
#include "tests/support/sample_project.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::testsupport {

class ProjectTest : public ScriptedUiTest {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "app_core_project_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }

 protected:
  ProjectTest() {
    InitGlobals(dir.path());
    SetSide(true);
    namespace fs = std::filesystem;
    for (const char* entry : {"GridColumns.ini", "模板数据", "费率设置.ini", "Rule", "Config.ini"})
      fs::copy(std::string(MORVEX_PROGRAM_DIR) + entry, dir / entry, fs::copy_options::recursive);
    attributes.ProjectName = "工程A";
  }
  ~ProjectTest() override {
    g_ConfigMode = false;
    g_Busy = false;
  }

  static void SetSide(bool tender) { g_SetInfo->MakSide = tender ? 1 : 0; }
  std::string WorkFolder() const { return g_TempDir; }
  std::string Program(const std::string& name) const { return dir / name; }

  // The controller of a new project (`dataFile` empty) or of the opened working folder.
  std::unique_ptr<ProjectController> Make(const std::string& dataFile = "") {
    return CreateProjectController(
        {&attributes, dataFile,
         [this](int state, MenuSide side) { menuCalls.emplace_back(state, side); }, machineInfo});
  }
  std::unique_ptr<ProjectController> Open() { return Make(WorkFolder() + "ATemp.dat"); }

  // The clean sample as a package leaves the working folder: "ATemp.dat" saved with
  // `build` run over it, "ATemp.zb" the notes template, "FLSZ.ini" `selections` (none
  // when empty), no "ATemp.tb"; packed into "ATemp.vip" and unpacked again.
  void WriteOpenedSample(const std::string& selections = "",
                         const std::function<void(TMXDataBase&)>& build = {}) {
    std::filesystem::create_directories(WorkFolder());
    {
      TMXDataBase db(WorkFolder() + "ATemp.dat");
      BuildCleanSample(db);
      if (build) build(db);
      db.SaveAll();
    }
    WriteBytes(WorkFolder() + "ATemp.zb", ReadBytes(Program("模板数据/招标说明.rtf")));
    if (!selections.empty()) WriteBytes(WorkFolder() + "FLSZ.ini", ToGbk(selections));
    const std::string package = g_ProjectDir + "ATemp.vip";
    ASSERT_TRUE(PackProject(package, ""));
    ASSERT_TRUE(DelTree(WorkFolder()));
    ASSERT_TRUE(UnpackProject(package, WorkFolder(), ""));
    std::filesystem::remove(package);
  }

  // Blank rows added until each table a finding can name holds at least `rows` rows.
  static void FillFindingTables(TMXDataBase& db, int rows) {
    for (const char* table : {"JZGC", "JDGC", "JSGC", "CSXM", "ZYCL", "JBXX", "FLSZ", "GCHZ",
                              "QTXM", "LXXM", "CJHZ", "JGCL", "JGJX", "PHB", "JXTB"})
      while (db.ListByKey(table)->Count() < rows) db.ListByKey(table)->Add();
  }

  // The messages shown, each as caption + "|" + text.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const auto& c : ui.Calls())
      if (c.kind == ScriptedUi::Call::kMessage) shown.push_back(c.caption + "|" + c.text);
    return shown;
  }

  // The cells of column `column` (a component name) of `grid`, row by row.
  static std::vector<std::string> Cells(const GridModel& grid, std::string_view column) {
    const int c = grid.FindColumnByName(column);
    EXPECT_GE(c, 0) << grid.Name() << " has no column " << column;
    std::vector<std::string> cells;
    for (int r = 0; c >= 0 && r < grid.RowCount(); ++r) cells.push_back(grid.CellText(r, c));
    return cells;
  }
  static int Col(const GridModel& grid, std::string_view column) {
    const int c = grid.FindColumnByName(column);
    EXPECT_GE(c, 0) << grid.Name() << " has no column " << column;
    return c;
  }

  TempDir dir;
  TPrjAttri attributes;
  const IMachineInfoSource* machineInfo = nullptr;  // nullptr: this computer's
  std::vector<std::pair<int, MenuSide>> menuCalls;
};

}  // namespace morvex::testsupport
