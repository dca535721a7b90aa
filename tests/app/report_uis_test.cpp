// The program's forms of the report preview's and the designer's file questions: what
// they ask of the program's save dialog, and its guard against paths too long.
#include <gtest/gtest.h>

#include "app/ui/qt_designer_ui.h"
#include "app/ui/qt_preview_ui.h"
#include "tests/support/scripted_ui_fixture.h"

namespace morvex {
namespace {

using ReportUis = testsupport::ScriptedUiTest;

TEST_F(ReportUis, FileQuestionsAskTheSaveDialogInTheFilesFolder) {
  struct Case {
    std::function<std::optional<std::string>()> ask;
    FileRequest expected;
  } cases[] = {
      {[] { return QtDesignerUi().askTemplateFile("/r/投标报表/表2-01 工程基本信息表.fr3"); },
       {"报表模板另存为", "报表模板(*.fr3)|*.fr3", "/r/投标报表", "fr3", "表2-01 工程基本信息表.fr3", false}},
      {[] { return QtPreviewUi().askPdfFileName("/r/投标报表/表2-01 工程基本信息表.pdf"); },
       {"导出PDF", "PDF文件(*.pdf)|*.pdf", "/r/投标报表", "pdf", "表2-01 工程基本信息表.pdf", false}},
  };
  for (const Case& c : cases) {
    ui.ClearCalls();
    ui.AnswerText("/tmp/x");
    EXPECT_EQ(c.ask(), std::optional<std::string>("/tmp/x"));
    ui.AnswerCancel();
    EXPECT_EQ(c.ask(), std::nullopt);
    ui.AnswerText("/tmp/" + std::string(300, 'a'));
    EXPECT_EQ(c.ask(), std::nullopt) << "a path too long is refused";
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"文件保存的路径过长，请选择较短目录保存"});
    const std::vector<testsupport::ScriptedUi::Call> calls = ui.CallsOf(testsupport::ScriptedUi::Call::kSaveFile);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, c.expected);
  }
}

}  // namespace
}  // namespace morvex
