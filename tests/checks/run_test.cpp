// Tests of a whole check run: expression rules over a small project, progress, files,
// failures and refusing a second run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/error.h"
#include "tests/support/fake_child.h"

namespace morvex::checktest {
namespace {

using testsupport::AddBill;
using testsupport::AddSummary;
using testsupport::FakeChild;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;

// Drives whole check runs through CheckManager and compares what they leave behind: findings,
// files, progress calls and messages. A test writes a project and a rule file into the fixture's
// folders, starts the check with Run, then reads the findings from Results() and the corrected
// figures by loading the copy from disk. The scripted ui records the calls made during a run, so
// tests that run twice clear it in between. The rule folder, the rule file path and the side being
// checked are globals, which a run sets or reads as it starts.
class RunTest : public EngineTest {
 protected:
  // A project whose building-works root row holds `rootTotal` over one section of 1000.
  void WriteBuildingWorks(double rootTotal) {
    // The second row is the section below the root. Its 1000 is what a rule's "~" variable yields,
    // so a root of 1000.6 is checked against 1000.
    WriteProject([&](TMXDataBase& db) {
      AddBill(db.JZGC(), "1", rootTotal, 0, "1", "建筑工程");
      AddBill(db.JZGC(), "2", 1000, 0, "1.1", "土方工程");
    });
  }
  // Kind 0 reads rules from "Rule/" and kind 1 from "RuleSpecial/". With a null child no open
  // project is stored first, and the file on disk is checked as it stands.
  bool Run(int kind = 0, IChildD* child = nullptr, TCheckProgressEvent progress = {}) {
    // The box has to be open before the run, because the tests expect the run to close it exactly
    // once, on failure too.
    ui.ShowProgress("检查开始...", 100, true);  // as the result window does
    return CheckManager->RunChecks(kind, nullptr, progress, child);
  }
  TCheckResults& Results() { return CheckManager->GetResults(); }
  // Each comparison adds 0 or 1, so the sum is the number of recorded calls of that kind.
  int CountCalls(ScriptedUi::Call::Kind kind) const {
    int n = 0;
    for (const auto& c : ui.Calls()) n += c.kind == kind;
    return n;
  }
  // The copy "ATemp1.dat" loaded anew.
  double CopyValue(const std::string& table, int row, bool equipment = false) {
    // A new database is loaded from the file, so the value is what was really saved and not what
    // the finished run still holds in memory.
    TMXDataBase copy(CopyFile());
    copy.LoadAll();
    TDataItem* item = copy.ListByKey(table)->Items(row);
    return item->GetNumber(equipment ? "EquipmentTotal" : "Total");
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    // 0 stands for a file that cannot be read by stat, so callers first make sure that the copy
    // exists.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // The names in the working folder, hidden ones included.
  std::set<std::string> WorkFiles() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(WorkFolder()))
      names.insert(e.path().filename().string());
    return names;
  }
  std::string LogText() {
    // The log holds GBK bytes, which are converted so that the texts in this source can be
    // searched in it. Without a log file the text is empty.
    return std::filesystem::exists(dir / "Log.txt") ? FromGbk(ReadBytes(dir / "Log.txt")) : "";
  }
};

TEST_F(RunTest, ToleranceOfAnExpressionRule) {
  // The calculated value is 1000 in each case. Differences of 0.4 and exactly 0.5 pass, while 0.6
  // is reported, both above (1000.6) and below (999.4).
  struct Case {
    double rootTotal;
    int findings;
  } cases[] = {{1000.4, 0}, {1000.5, 0}, {1000.6, 1}, {999.4, 1}};
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]", "建筑工程合计"));
  for (const Case& c : cases) {
    WriteBuildingWorks(c.rootTotal);
    const std::string before = ReadBytes(ProjectFile());
    ASSERT_TRUE(Run()) << c.rootTotal;
    EXPECT_EQ(Results().Count(), c.findings) << c.rootTotal;
    // Corrections go to the copy, so the project must stay the same byte for byte even when there
    // is a finding.
    EXPECT_EQ(ReadBytes(ProjectFile()), before);
    // Within the tolerance the copy keeps the root total as entered. With a finding the left side
    // of the rule has been overwritten with the calculated 1000.
    EXPECT_DOUBLE_EQ(CopyValue("JZGC", 0), c.findings == 0 ? c.rootTotal : 1000);
  }
  // The loop ended with 999.4, so the project is written again before the fields of a finding are
  // looked at.
  WriteBuildingWorks(1000.6);
  ASSERT_TRUE(Run());
  ASSERT_EQ(Results().Count(), 1);
  const TCheckResult& r = *Results().Result(0);
  EXPECT_EQ(Results().Key(0), "JZBF");
  // Row numbers in findings count from 1, so the first row of the list, index 0, is reported as 1.
  EXPECT_EQ(r.RowNumber, 1);
  // Both sides of the comparison are kept as text without trailing zeros: "1000.6" as entered and
  // "1000" as calculated.
  EXPECT_EQ(r.Value, "1000.6");
  EXPECT_EQ(r.CalValue, "1000");
  EXPECT_EQ(r.CheckType, "Expression1");
  EXPECT_EQ(r.Code, "1");
  EXPECT_EQ(r.Name, "建筑工程");
  EXPECT_TRUE(r.MustRepear);
}

TEST_F(RunTest, WhatEachKindOfRuleReportsAndWrites) {
  // The second bill row supplies the "~" values, 1000 for the total and 40 for the equipment. The
  // QTXM row has a total of 10 and a unit price of 3.
  WriteProject([](TMXDataBase& db) {
    AddBill(db.JZGC(), "1", 1000.6, 50);
    AddBill(db.JZGC(), "2", 1000, 40);
    AddSummary(db.GCHZ(), "YSST_JZBF_HJ", 2000);
    AddSummary(db.QTXM(), "YSST_QTXM_AQSGF", 10, "", 3, "元", "");
  });
  struct Case {
    const char* expression;
    int findings;
    const char* key;
    // What row 0 of each table holds in the copy after the run. A figure other than 1000.6, 50,
    // 2000 or 10 marks a write: 40 is the section's equipment, 1040 is 1000 + 40, and 12 is the
    // unit price 3 * 4.
    double jzgcTotal, jzgcEquipment, gchzTotal, qtxmTotal;
  } cases[] = {
      {"[JZBF.JAHJ]", 0, "", 1000.6, 50, 2000, 10},                      // no "=": 0 against 0
      {"[JZBF.JAHJ~]=5", 1, "JZBF", 1000.6, 50, 2000, 10},               // reports, writes nothing
      {"[QTXM.AQSGFDJ]=7", 1, "QTXM", 1000.6, 50, 2000, 10},             // reports, writes nothing
      {"[JZBF.SBHJ]=[JZBF.SBHJ~]", 1, "JZBF", 1000.6, 40, 2000, 10},
      {"[GCHZ.JZBFHJ]=[JZBF.JAHJ~]+[JZBF.SBHJ~]", 1, "GCHZ", 1000.6, 50, 1040, 10},
      {"[QTXM.AQSGFHJ]=[QTXM.AQSGFDJ]*4", 1, "QTXM", 1000.6, 50, 2000, 12},
      {"[NOSUCH]=[JZBF.JAHJ]", 1, "JZBF", 1000.6, 50, 2000, 10},  // the right side's row; no write
      {"[NOSUCH]=[OTHER]+5", 0, "", 1000.6, 50, 2000, 10},        // no row: nothing recorded
      {"2=1", 0, "", 1000.6, 50, 2000, 10},
  };
  // The project is written once for all the cases. Each run starts from a new copy of it, so the
  // correction of one case cannot reach the next.
  for (const Case& c : cases) {
    WriteRules(Rule("Expression3", c.expression));
    ASSERT_TRUE(Run()) << c.expression;
    ASSERT_EQ(Results().Count(), c.findings) << c.expression;
    // Without findings there is no entry 0 whose key could be read.
    if (c.findings > 0) {
      EXPECT_EQ(Results().Key(0), c.key) << c.expression;
    }
    EXPECT_DOUBLE_EQ(CopyValue("JZGC", 0), c.jzgcTotal) << c.expression;
    EXPECT_DOUBLE_EQ(CopyValue("JZGC", 0, true), c.jzgcEquipment) << c.expression;
    EXPECT_DOUBLE_EQ(CopyValue("GCHZ", 0), c.gchzTotal) << c.expression;
    EXPECT_DOUBLE_EQ(CopyValue("QTXM", 0), c.qtxmTotal) << c.expression;
  }
}

TEST_F(RunTest, LaterRulesSeeThePublishedValuesNotTheWrittenOnes) {
  WriteBuildingWorks(1000.6);
  // Both rules compare 1000.6 with 1000. If the second one saw the first one's correction, it
  // would compare 1000 with 1000 and the count would be 1.
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]") +
             Rule("Expression2", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Results().Count(), 2);
}

TEST_F(RunTest, ExpressionsThatDoNotParseEndTheRun) {
  WriteBuildingWorks(1000.6);
  // This chain of 100,000 operators and the run of 100,000 open brackets further down must end in
  // the same error as a plain syntax mistake, not in an exhausted stack.
  std::string chained = "1";
  for (int i = 0; i < 100000; ++i) chained += "^1";
  for (const std::string& expression :
       {std::string("[JZBF.JAHJ]=1=2"), std::string("[JZBF.JAHJ]=(1"), std::string("[JZBF.JAHJ]="),
        std::string("[JZBF.JAHJ]=[JZBF.JAHJ~"), std::string("=[JZBF.JAHJ]"),
        "[JZBF.JAHJ]=" + std::string(100000, '('), "[JZBF.JAHJ]=" + chained}) {
    // The fourth argument is the text that the error message quotes. The third one, the rule's
    // name, does not appear in it.
    WriteRules(Rule("Expression1", expression, "n", "建筑合计"));
    try {
      Run();
      // Reached only if Run returns, with either result. The expression is cut to 40 characters to
      // keep the two huge ones out of the output.
      ADD_FAILURE() << "no error for " << expression.substr(0, 40);
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "检查建筑合计[]出错！");
    }
    EXPECT_EQ(Results().Count(), 0);
    // The log line repeats the expression in full, which is looked up for the short inputs only.
    if (expression.size() < 100) {
      EXPECT_NE(LogText().find("表达式[" + expression + "]无法解析"), std::string::npos) << expression;
    }
    // The running mark must be taken back when an exception leaves the run. Otherwise the next
    // pass of this loop would be refused instead of raising its error.
    EXPECT_FALSE(CheckManager->IsRunning());
  }
  EXPECT_EQ(ui.Progress().IsOpen(), false);
  // 200 levels evaluate normally.
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=" + std::string(200, '(') + "1000" + std::string(200, ')')));
  ASSERT_TRUE(Run());
  // The finding proves that the brackets were evaluated: 1000.6 was compared with the 1000 inside
  // them.
  ASSERT_EQ(Results().Count(), 1);
  EXPECT_EQ(Results().Result(0)->CalValue, "1000");
}

TEST_F(RunTest, ProgressAndCallsOfARun) {
  TMXDataBase project(ProjectFile());
  // These rows exist in memory alone until the child stores them, so the finding expected below
  // depends on the run asking the child to save first.
  AddBill(project.JZGC(), "1", 1000.6);
  AddBill(project.JZGC(), "2", 1000);
  FakeChild child(&project);  // saves its database on StoreGridsToProject
  // Starts as true so that the test also fails if the callback is never called.
  bool copyExistedAtStore = true;
  // Looks for the copy at the moment of storing. It must not be there yet, since a copy made
  // before the save would hold old data.
  child.OnStore([&] { copyExistedAtStore = std::filesystem::exists(CopyFile()); });
  // The XML comment between the two rules must not count as a rule. The totals in the expected
  // progress calls are therefore 2, not 3.
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]", "第一") + "<!-- x -->" +
             Rule("Expression2", "[JZBF.SBHJ]=[JZBF.SBHJ~]", "第二"));
  std::vector<ProgressCall> calls;
  ASSERT_TRUE(Run(0, &child, Recorder(calls)));
  EXPECT_EQ(child.Calls(), std::vector<std::string>{"StoreGridsToProject"});
  EXPECT_FALSE(copyExistedAtStore);
  EXPECT_EQ(Results().Count(), 1);  // the saved project was checked

  // The run's own calls: saving reports table texts, modules their own texts.
  std::set<std::string> foreign;
  for (const TTableInfo& t : TMXDataBase::TableOrder()) foreign.insert(std::string(t.progressText));
  std::vector<ProgressCall> own;
  for (const auto& c : calls) {
    const std::string& msg = std::get<2>(c);
    // Table and module texts depend on what is loaded and calculated, so they are dropped by their
    // text and just the run's own calls are compared in exact order.
    if (foreign.count(msg) || msg == "计算初始化..." || msg == "模块计算中..." ||
        msg.find("模块计算") != std::string::npos)
      continue;
    own.push_back(c);
  }
  // The setup counts its second number down from 5 to 0. After that the second number is the count
  // of rules, 2, and the first one is the rule reached, with the rule's name as text.
  const std::vector<ProgressCall> expected = {
      {0, 5, "检查初始化..."}, {0, 4, "检查初始化..."}, {0, 3, "检查初始化..."},
      {0, 2, "检查初始化..."}, {0, 1, "检查初始化..."}, {0, 0, "检查初始化..."},
      {0, 2, "检查初始化..."}, {1, 2, "第一"},          {2, 2, "第二"}};
  EXPECT_EQ(own, expected);
  EXPECT_EQ(CountCalls(ScriptedUi::Call::kStepProgress), 5);
  EXPECT_EQ(CountCalls(ScriptedUi::Call::kCloseProgress), 1);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(RunTest, RuleFileWithoutRules) {
  WriteBuildingWorks(1000.6);
  WriteRules("");
  std::vector<ProgressCall> calls;
  ASSERT_TRUE(Run(0, nullptr, Recorder(calls)));
  EXPECT_EQ(Results().Count(), 0);
  EXPECT_EQ(CalculatorManager->GetVariables().Count(), 32);  // the modules ran
  EXPECT_TRUE(std::filesystem::exists(CopyFile()));
  EXPECT_DOUBLE_EQ(CopyValue("JZGC", 0), 1000.6);
  // After a successful run the loaded copy stays available, in contrast to a run whose copying
  // failed.
  EXPECT_NE(CheckManager->GetData(), nullptr);
}

TEST_F(RunTest, WithoutProjectWindowTheFileOnDiskIsCheckedAndLeftAlone) {
  WriteBuildingWorks(1000.6);
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  // Whole files are compared because a save counts itself in the header and would show even with
  // equal figures.
  const std::string before = ReadBytes(ProjectFile());
  ASSERT_TRUE(Run());
  EXPECT_EQ(Results().Count(), 1);
  EXPECT_EQ(ReadBytes(ProjectFile()), before);
}

TEST_F(RunTest, MissingRuleFolderKeepsThePreviousFindings) {
  WriteBuildingWorks(1000.6);
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  ASSERT_TRUE(Run());
  ASSERT_EQ(Results().Count(), 1);
  ui.ClearCalls();
  // Kind 1 looks in the special rule folder, which does not exist here, as WriteRules filled the
  // folder of kind 0.
  EXPECT_FALSE(Run(1));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"缺失[" + g_AppPath + "RuleSpecial/投标/]文件夹"});
  for (const auto& c : ui.Calls())
    if (c.kind == ScriptedUi::Call::kMessage) {
      EXPECT_EQ(c.caption, "提示");
    }
  // A missing folder ends the run before the old findings are cleared. An unreadable rule file, in
  // contrast, leaves the list empty.
  EXPECT_EQ(Results().Count(), 1);
  EXPECT_EQ(CountCalls(ScriptedUi::Call::kCloseProgress), 1);
}

TEST_F(RunTest, MissingOrUnreadableRuleFile) {
  WriteBuildingWorks(1000.6);
  // The folder is created without a file, so the run gets past the folder test and stops at the
  // rule file.
  std::filesystem::create_directories(RuleFolder());
  const std::string file = RuleFolder() + "CheckConfig.XML";
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.Messages().back(), "缺失[" + file + "]文件");
  // The path is set before the file is looked for, so it names the missing file even after a
  // failed run.
  EXPECT_EQ(g_CheckConfigFile, file);
  // This rule is valid by itself. When it is used below with another declared encoding, that
  // declaration is the sole reason for the failure.
  const std::string ok = "<Config><Check CheckType=\"Expression1\" Expression=\"[JZBF.JAHJ]=[JZBF.JAHJ~]\"/></Config>";
  // Three ways to be unreadable: an element that is never closed, a byte pair that is valid in
  // neither GBK nor UTF-8, and a declared encoding that is refused.
  for (const std::string& bytes :
       {std::string("<Config><Check CheckType=\"Expression1\"></Config>"),
        std::string("<Config><Check Name=\"\x81\x20\"/></Config>"),
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + ok}) {
    // Each pass first makes a good run with one finding, so that the count of 0 after the bad file
    // shows that the list was cleared.
    WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Results().Count(), 1);
    testsupport::WriteBytes(file, bytes);
    ui.ClearCalls();
    EXPECT_FALSE(Run());
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"读取[" + file + "]文件失败"});
    EXPECT_EQ(Results().Count(), 0);
    EXPECT_EQ(CountCalls(ScriptedUi::Call::kCloseProgress), 1);
  }
}

TEST_F(RunTest, FailedCopyLeavesThePreviousCheckCopy) {
  WriteBuildingWorks(1000.6);
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  ASSERT_TRUE(Run());
  const std::string copyBefore = ReadBytes(CopyFile());
  // Without the project file the copy step fails after the rules were found.
  std::filesystem::remove(ProjectFile());
  ui.ClearCalls();
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"复制[" + ProjectFile() + "]文件失败"});
  EXPECT_EQ(ReadBytes(CopyFile()), copyBefore);
  // The old data has been released although the old copy file remains, so callers must expect null
  // here after a failed run.
  EXPECT_EQ(CheckManager->GetData(), nullptr);
  EXPECT_EQ(CalculatorManager->GetVariables().Count(), 0);  // freed with the old copy
  std::filesystem::create_directory(ProjectFile());         // a folder is no file either
  EXPECT_FALSE(Run());
  EXPECT_EQ(ReadBytes(CopyFile()), copyBefore);
}

TEST_F(RunTest, UnknownCheckTypeStopsTheRunInPassOne) {
  WriteBuildingWorks(1000.6);
  // The valid rule comes first and would give a finding. The empty list below shows that check
  // types are resolved before any rule is evaluated.
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]") + Rule("NoSuch"));
  try {
    Run();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "CheckType [NoSuch] not exist.");
  }
  EXPECT_EQ(Results().Count(), 0);
  EXPECT_FALSE(ui.Progress().IsOpen());
  EXPECT_EQ(CountCalls(ScriptedUi::Call::kCloseProgress), 1);
  // "Expression" itself has no check class.
  WriteRules(Rule("Expression"));
  EXPECT_THROW(Run(), Error);
}

TEST_F(RunTest, ASecondRunIsRefusedWhileOneIsUnderWay) {
  WriteBuildingWorks(1000.6);
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  std::vector<bool> inner;
  // The hook is set for four different event pumps, so the attempts fall at different points of
  // the run. Each hook makes two attempts, which gives the eight refusals expected below.
  for (int n : {1, 3, 6, 8}) ui.OnProcessEvents(n, [&] {
    EXPECT_TRUE(CheckManager->IsRunning());
    inner.push_back(CheckManager->RunChecks(0, nullptr, {}, nullptr));
    inner.push_back(CheckManager->ReviseFindings(nullptr, nullptr, {}));
  });
  // Starts as true, so the test fails if the progress text that triggers the inner call never
  // comes.
  bool fromCallback = true;
  auto progress = [&](int, int, const std::string& msg) {
    if (msg == "模块计算中...") fromCallback = CheckManager->RunChecks(0, nullptr, {}, nullptr);
  };
  ASSERT_TRUE(Run(0, nullptr, progress));
  EXPECT_EQ(inner, std::vector<bool>(8, false));
  EXPECT_FALSE(fromCallback);
  // The refused calls must not clear or double the findings of the outer run.
  ASSERT_EQ(Results().Count(), 1);
  EXPECT_EQ(Results().Result(0)->CheckType, "Expression1");
  EXPECT_FALSE(CheckManager->IsRunning());
  int pumps = 0;
  for (const auto& c : ui.Calls()) {
    if (c.kind != ScriptedUi::Call::kProcessEvents) continue;
    ++pumps;
    // User input is held back at each pump, and the normal mode must be back once the run has
    // ended.
    EXPECT_EQ(c.eventMode, EventMode::kExcludeUserInput);
  }
  // The last hook waits for pump 8, so a run with fewer pumps would not have tested all four.
  EXPECT_GT(pumps, 8);
  EXPECT_EQ(CurrentEventMode(), EventMode::kAll);
}

TEST_F(RunTest, RuleFolderBySideAndKind) {
  WriteBuildingWorks(1000);
  // Side 1 selects the folders ending in "招标/". No rules are written in this test, so the runs
  // fail, but the folder is set before it is looked for and can still be compared.
  g_SetInfo->MakSide = 1;
  EXPECT_FALSE(Run(0));
  EXPECT_EQ(g_CheckDir, g_AppPath + "Rule/招标/");
  EXPECT_FALSE(Run(1));
  EXPECT_EQ(g_CheckDir, g_AppPath + "RuleSpecial/招标/");
  EXPECT_FALSE(Run(7));  // another kind keeps the folder
  EXPECT_EQ(g_CheckDir, g_AppPath + "RuleSpecial/招标/");
  // Kind 2 does not choose a folder, so the emptied path stays empty and the message shows nothing
  // between its brackets.
  g_CheckDir.clear();
  ui.ClearCalls();
  EXPECT_FALSE(Run(2));
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"缺失[]文件夹"});
}

TEST_F(RunTest, TheCopyIsSavedOnlyWhenACheckCorrectedIt) {
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  // Nothing to correct: the copy keeps the project's bytes (a save would count itself
  // in the file's header).
  WriteBuildingWorks(1000);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Results().Count(), 0);
  // Equality of all bytes means that the copy was never saved again, since a save would have
  // changed its header.
  EXPECT_TRUE(ReadBytes(CopyFile()) == ReadBytes(ProjectFile()));
  // A correction: the copy is saved with it, the project stays as it was.
  WriteBuildingWorks(1200);
  const std::string project = ReadBytes(ProjectFile());
  ASSERT_TRUE(Run());
  EXPECT_EQ(Results().Count(), 1);
  EXPECT_FALSE(ReadBytes(CopyFile()) == project);
  EXPECT_DOUBLE_EQ(CopyValue("JZGC", 0), 1000);
  EXPECT_TRUE(ReadBytes(ProjectFile()) == project);
  // The next run corrects its own new copy again, and its save writes over the file of
  // the last saved copy, set aside meanwhile.
  const ino_t savedCopy = Inode(CopyFile());
  ASSERT_TRUE(Run());
  EXPECT_DOUBLE_EQ(CopyValue("JZGC", 0), 1000);
  EXPECT_EQ(Inode(CopyFile()), savedCopy);
  // The exact set also rules out a set-aside copy left under a hidden name.
  EXPECT_EQ(WorkFiles(), (std::set<std::string>{"ATemp.dat", "ATemp1.dat"}));
  // A clean run after it leaves no set-aside copy behind.
  WriteBuildingWorks(1000);
  ASSERT_TRUE(Run());
  EXPECT_TRUE(ReadBytes(CopyFile()) == ReadBytes(ProjectFile()));
  EXPECT_EQ(WorkFiles(), (std::set<std::string>{"ATemp.dat", "ATemp1.dat"}));
}

TEST_F(RunTest, NothingIsWrittenOutsideTheWorkingFolder) {
  WriteBuildingWorks(1000.6);
  WriteRules(Rule("Expression1", "[JZBF.JAHJ]=[JZBF.JAHJ~]"));
  // Paths are cut to the part below the test folder, and folders are listed along with files.
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      names.insert(e.path().string().substr(dir.path().size()));
    return names;
  };
  const std::set<std::string> before = files();
  ASSERT_TRUE(Run());
  std::set<std::string> added;
  for (const std::string& f : files())
    if (!before.count(f)) added.insert(f);
  // The copy is the one new entry, so a successful run creates no log file either.
  EXPECT_EQ(added, std::set<std::string>{"我的工程/Temp/ATemp1.dat"});
}

}  // namespace
}  // namespace morvex::checktest
