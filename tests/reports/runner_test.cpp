// Tests of the report registry and the report runner.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/ut_Global.h"
#include "reports/runtime/part_files.h"
#include "tests/reports/report_fixtures.h"
#include "tests/reports/runtime_fixture.h"

namespace morvex::test {
namespace {

namespace fs = std::filesystem;

// Runs reports through RunReport and checks which path a run takes from its mode number, its key,
// the side file beside the template and two switches. SetUp registers TestReport under "TEST" and
// writes a template whose side file names that key. The effects are then read from the recording
// fakes of RuntimeTest, from the static counters of TestReport and from the numbered part files.
// Mode 0 previews, mode 2 writes a PDF part, and configuration mode replaces both with the
// designer.
class Runner : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    reports::initialise();
    ReportFactory()->RegisterReport("TEST", [] { return std::make_unique<TestReport>(); }, "测试");
    tpl_ = WriteTemplate("表01 测试", "<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                                         rpt::test::Text("行[Dataset.\"名称\"]") + "</Band>");
  }
  // Replaces the whole Config.ini of the program folder, so no other setting in it survives the
  // call.
  void SetIsOutPdf(bool on) {
    testsupport::WriteBytes(g_AppPath + "Config.ini", std::string("[Other]\r\nIsOutPDF=") + (on ? "1" : "0") + "\r\n");
  }
  std::string tpl_;
};

TEST_F(Runner, TheRegistryHoldsParentAndCreatesByExactKey) {
  ASSERT_GE(ReportFactory()->Count(), 1);
  TReportPair first = ReportFactory()->Items(0);
  EXPECT_EQ(first.Key, "PARENT");
  EXPECT_EQ(first.Description, "基类");
  // CreateReport compares keys exactly: "test" fails although "TEST" is registered. RunReport is
  // more lenient, as the lower-case run below shows.
  for (const char* key : {"XYZ", "jbxx", "test"}) {
    try {
      ReportFactory()->CreateReport(key);
      ADD_FAILURE() << key;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Impl [") + key + "] not exist.");
    }
  }
  EXPECT_NE(ReportFactory()->CreateReport("TEST"), nullptr);
}

TEST_F(Runner, TheFirstRegistrationOfAKeyWins) {
  // SetUp has already registered "TEST". This second creator throws when called, so a creation
  // without an error proves that the first one was kept.
  ReportFactory()->RegisterReport("TEST", [] () -> std::unique_ptr<TReportBase> { throw Error("second"); }, "");
  EXPECT_NO_THROW(ReportFactory()->CreateReport("TEST"));
}

TEST_F(Runner, AnUnknownKeyShowsOneBoxAndCreatesNothing) {
  // The template path does not have to exist, because the key is looked up first. The box names
  // the file without its folder.
  RunReport(nullptr, db_.get(), 0, 0, "/p/投标报表/表01 测试.fr3", "foo");
  ASSERT_EQ(ui_->Messages(), std::vector<std::string>{"表01 测试.fr3报表数据集不存在！"});
  EXPECT_EQ(ui_->Calls()[0].caption, "报表");
  EXPECT_EQ(TestReport::created, 0);
}

TEST_F(Runner, ALowerCaseKeyRunsItsRegisteredClass) {
  RunReport(nullptr, db_.get(), 0, 0, tpl_, "test");
  EXPECT_EQ(TestReport::created, 1);
  EXPECT_EQ(TestReport::destroyed, 1);
  EXPECT_EQ(preview_.runs, 1);
  EXPECT_TRUE(g_PdfPrinting);
}

TEST_F(Runner, SideFileNames) {
  // No side file exists for these names, so the lower-case extension is the default. The extension
  // of the template is matched in any case, and a dot or "fr3" in a folder name is left alone.
  EXPECT_EQ(SideFileOf("x.FR3"), "x.rpm");
  EXPECT_EQ(SideFileOf("/p/a.b/表.fr3"), "/p/a.b/表.rpm");
  EXPECT_EQ(SideFileOf("/p/fr3/x.Fr3"), "/p/fr3/x.rpm");
}

TEST_F(Runner, ModeTwoUsesTheVirtualPrinterOnlyWhenBothSwitchesAreOn) {
  // The virtual printer is not available here (no library): a run that goes to it
  // fails with the missing-library box, a run through the export filter writes the part.
  struct Case {
    bool isOutPdf, isVPrint, virtualPrinter;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  // The index numbers both the template and the part file, so one case cannot pass on the file of
  // another.
  int index = 0;
  for (const Case& c : cases) {
    SetIsOutPdf(c.isOutPdf);
    std::string tpl = WriteTemplate("模式" + std::to_string(index), "", "TEST", c.isVPrint);
    ui_->ClearCalls();
    if (c.virtualPrinter) {
      EXPECT_THROW(RunReport(nullptr, db_.get(), 2, index, tpl, "TEST"), Error);
      EXPECT_EQ(ui_->Messages(), std::vector<std::string>{"缺少Pelorin.PDF.Operate.so！"});
      EXPECT_FALSE(fs::exists(PartFile(index)));
    } else {
      RunReport(nullptr, db_.get(), 2, index, tpl, "TEST");
      EXPECT_TRUE(fs::exists(PartFile(index))) << index;
      EXPECT_TRUE(ui_->Messages().empty());
    }
    ++index;
  }
  // A template named with an upper-case extension finds its upper-case side file.
  SetIsOutPdf(true);
  const std::string upper = g_AppPath + "投标报表/大写.FR3";
  // WriteTemplate makes lower-case names, so both files are renamed afterwards.
  fs::rename(WriteTemplate("大写", "", "TEST", true), upper);
  fs::rename(g_AppPath + "投标报表/大写.rpm", g_AppPath + "投标报表/大写.RPM");
  EXPECT_EQ(SideFileOf(upper), g_AppPath + "投标报表/大写.RPM");
  // Both switches are on here, so the error proves that the upper-case side file was read. Had it
  // been missed, IsVPrint would count as 0 and the export filter would have written part 8.
  EXPECT_THROW(RunReport(nullptr, db_.get(), 2, 8, upper, "TEST"), Error) << "not through the virtual printer";
  EXPECT_FALSE(fs::exists(PartFile(8)));
  // A missing side file counts as IsVPrint 0.
  fs::remove(g_AppPath + "投标报表/表01 测试.rpm");
  // IsOutPDF is still on from above, which leaves the missing side file as the sole reason for the
  // export path.
  RunReport(nullptr, db_.get(), 2, 9, tpl_, "TEST");
  EXPECT_TRUE(fs::exists(PartFile(9)));
}

TEST_F(Runner, OtherModesDoNothing) {
  RunReport(nullptr, db_.get(), 7, 0, tpl_, "TEST");
  // The report object is created before the mode is looked at, so an unknown mode still costs one
  // creation.
  EXPECT_EQ(TestReport::created, 1);
  EXPECT_EQ(preview_.runs + printUi_.asked + host_.designs, 0);
  EXPECT_TRUE(RecordedPartFiles().empty());
}

TEST_F(Runner, ConfigurationModeOpensTheDesignerForEveryMode) {
  g_ConfigMode = true;
  // The mode doubles as the index, so a PDF written by the mode 2 run would be 2.pdf, the file
  // checked below.
  for (int mode : {0, 1, 2, 7}) RunReport(nullptr, db_.get(), mode, mode, tpl_, "TEST");
  EXPECT_EQ(host_.designs, 4);
  EXPECT_EQ(preview_.runs + printUi_.asked, 0);
  EXPECT_TRUE(RecordedPartFiles().empty());
  EXPECT_FALSE(fs::exists(dir_.path() + "drive/我的工程/PDF/2.pdf"));
}

TEST_F(Runner, AFailingRunFreesItsReportBeforeTheErrorArrives) {
  TestReport::throwInFill = true;
  try {
    RunReport(nullptr, db_.get(), 2, 0, tpl_, "TEST");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "填充失败");
    // The counter is read inside the handler, when unwinding out of RunReport has finished but the
    // test has not moved on.
    EXPECT_EQ(TestReport::destroyed, 1) << "freed before the caller sees the error";
  }
  EXPECT_FALSE(fs::exists(PartFile(0)));
}

TEST_F(Runner, TheBaseReportFailsWhenItReachesFillData) {
  // "parent" in lower case reaches the base class registered as "PARENT", which has no data of its
  // own to fill.
  EXPECT_THROW(RunReport(nullptr, db_.get(), 2, 0, tpl_, "parent"), Error);
  EXPECT_FALSE(fs::exists(PartFile(0)));
}

TEST_F(Runner, BadTemplatesGiveClearErrorsAndWriteNoPart) {
  // The bytes replace the template while its side file from SetUp stays, so the key is still found
  // and the template is what fails. The last case nests 100000 brackets and expects an ordinary
  // error instead of an exhausted stack.
  struct Case {
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"not xml", "格式错误"},
      {"<Report><Page><Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\"><Text name=\"A\">[1/0]</Text></Band></Page></Report>",
       "报表对象[A]的表达式中除数为零！"},
      {"<Report><Page><Band kind=\"masterData\" height=\"7\" dataset=\"Nope\"/></Page></Report>", "[Nope]不存在！"},
      {"<Report><Page><Band kind=\"reportTitle\" height=\"7\"><Text name=\"B\">[" + std::string(100000, '(') + "1" +
           std::string(100000, ')') + "]</Text></Band></Page></Report>",
       "报表对象[B]的表达式嵌套过深！"},
  };
  int index = 0;
  for (const Case& c : cases) {
    testsupport::WriteBytes(tpl_, c.bytes);
    try {
      RunReport(nullptr, db_.get(), 2, index, tpl_, "TEST");
      ADD_FAILURE() << c.expected;
    } catch (const Error& e) {
      // A part of the message is enough, since the full text may also name the template or a line.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(PartFile(index)));
    ++index;
  }
  int files = 0;
  // Counts files in the whole drive tree, so leftovers under other names would show up as well as
  // numbered parts.
  for (auto& e : fs::recursive_directory_iterator(dir_.path() + "drive")) files += e.is_regular_file();
  EXPECT_EQ(files, 0);
}

}  // namespace
}  // namespace morvex::test
