// Tests of the preview's copy: the document as it will be saved, with the run's
// content and bindings; the template check and preview messages name the saved lines.
#include <gtest/gtest.h>

#include <sstream>

#include "reports/designer/commands.h"
#include "reports/designer/design_request.h"
#include "reports/designer/preview_copy.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/gui_env.h"
#include "tests/reports/report_fixtures.h"

namespace rpt::design {
namespace {

using rpt::test::Joined;
using rpt::test::Page;
using rpt::test::Text;

// The line of `bytes` (from 1) that holds `part`, 0 when none does.
int LineOf(const std::string& bytes, const std::string& part) {
  std::istringstream in(bytes);
  std::string line;
  // Counts from 1, as the line numbers in the messages do.
  for (int n = 1; std::getline(in, line); ++n)
    if (line.find(part) != std::string::npos) return n;
  return 0;
}

// Loads a template into the run's report, then gives the run data, a variable, a function and
// replaced text, so a preview can be told apart from the bare template.
class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    rpt::test::EnsureGui();
    run_.loadFromBytes(Page("<Band kind=\"masterData\" height=\"7\" dataset=\"Dataset\">" +
                            Text("[Dataset.\"名称\"]/[Var('XMMC')]/[Twice(2)]") + "</Band>"
                            "<Band kind=\"pageFooter\" height=\"8\">" +
                            Text("原文", "name=\"Rich1\" left=\"0\" top=\"0\" width=\"100\" height=\"7\"") + "</Band>"),
                       "/p/模板.fr3");
    rows_.addField("名称", ReportFieldKind::kText, 50);
    for (const char* name : {"甲", "乙"}) {
      rows_.append();
      rows_.setValue("名称", Value(std::string(name)));
      rows_.post();
    }
    run_.bindDataSet("Dataset", &rows_);
    run_.setVariable("XMMC", Value(std::string("某水库")));
    // Joins the display text of its argument to itself, so Twice(2) gives the text 22 and not the
    // number 4.
    run_.addFunction("function Twice(v:Double):Variant;", "测试", "",
                     [](const std::vector<Value>& a) { return Value(a[0].toDisplayText() + a[0].toDisplayText()); });
    // Replaces the loaded text 原文 after loading, so the new content belongs to the run and not to
    // the template's bytes.
    run_.findText("Rich1")->content = "项目的说明\r\n";
    run_.findText("Rich1")->literal = true;
  }

  Report run_;
  ReportDataSet rows_;
  // Has to stand after run_, because members are initialized in this order and this one is built
  // from it.
  DesignRequest request_{run_, "/p/模板.fr3", true, "", ""};
};

TEST_F(Preview, TheCopyShowsTheRunsDataOverTheDocument) {
  Document doc(request_);
  PreviewCopy copy(request_);
  EXPECT_EQ(copy.check(doc), "");
  ASSERT_EQ(copy.prepare(doc), "");
  const PreparedReport& pages = copy.report().prepared();
  ASSERT_EQ(pages.pages.size(), 1u);
  // Two rows give two texts, each with the variable and the function's result, and the footer's
  // text comes last. The line break at the end of the run's content does not show.
  EXPECT_EQ(Joined(pages.pages[0]), "甲/某水库/22|乙/某水库/22|项目的说明");
  EXPECT_EQ(SerializeTemplate(doc.model()).find("项目的说明"), std::string::npos) << "never in what is saved";
  // An edit shows in the next copy.
  doc.select(Selection::OfBand(BandPath{0, {0}}));
  TextObject added;
  added.rect = {110, 0, 30, 6};
  added.font = doc.model().defaultFont;
  added.content = "新加";
  ASSERT_EQ(AddObject(doc, BandPath{0, {0}}, added), "");
  // The same copy is prepared again and has to pick up the document as it is now.
  ASSERT_EQ(copy.prepare(doc), "");
  EXPECT_NE(Joined(copy.report().prepared().pages[0]).find("新加"), std::string::npos);
}

TEST_F(Preview, MessagesNameTheLineAsItWillBeSaved) {
  Document doc(request_);
  PreviewCopy copy(request_);
  TextObject wrong;
  wrong.rect = {0, 0, 30, 6};
  wrong.font = doc.model().defaultFont;
  wrong.content = "[Dataset.\"无此字段\"]";
  ASSERT_EQ(AddObject(doc, BandPath{0, {1}}, wrong), "");
  // The line is looked up in the serialized model after the object was added, because the loaded
  // bytes have neither the object nor the same line layout.
  const int line = LineOf(SerializeTemplate(doc.model()), "无此字段");
  // LineOf gives 0 when the text is missing, so this also catches a failed search.
  ASSERT_GT(line, 1);
  const std::string message =
      "报表对象[文本(第" + std::to_string(line) + "行)]中的名称[Dataset.\"无此字段\"]不存在！";
  EXPECT_EQ(copy.check(doc), "模板问题：" + message);
  EXPECT_EQ(copy.prepare(doc), "无法预览：" + message);
  // A failed prepare must leave no pages behind that could be shown as the preview.
  EXPECT_FALSE(copy.report().isPrepared());
  doc.undoStack().undo();
  EXPECT_EQ(copy.check(doc), "");
}

}  // namespace
}  // namespace rpt::design
