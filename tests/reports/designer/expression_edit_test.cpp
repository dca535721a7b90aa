// Tests of the expression dialog's logic: inserts, "检查" against the run's bindings
// with the lines of the file as saved, and the entry as one step.
#include <gtest/gtest.h>

#include <sstream>

#include "reports/designer/expression_edit.h"
#include "reports/engine/report.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

using test::kJbxx;
using test::Shipped;
using test::WithContent;

const BandPath kMaster{0, {2}};

// The line (from 1) of the first line of `bytes` holding `needle`.
int LineOf(const std::string& bytes, const std::string& needle) {
  std::istringstream in(bytes);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line.find(needle) != std::string::npos) return n;
  return 0;
}

class ExpressionEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    rpt::test::EnsureGui();
    for (const char* f : {"序号", "项目名称", "内容", "备注"}) set_.addField(f, ReportFieldKind::kText);
    set_.addField("数量", ReportFieldKind::kFloat64);
    // The report is given the address of the data set. The set is declared before the report and
    // therefore destroyed after it.
    report_.bindDataSet("Dataset", &set_);
    // The quote in the name makes the tests cover its doubling inside a string literal, as in
    // Var('a''b').
    report_.setVariable("a'b", Value(std::string("x")));
    // The declared signature is what expressions are compiled against; the body just hands back
    // its first argument and does no rounding.
    report_.addFunction("function RoundTo(value:Double;i:Integer):Variant;", "按位保留浮点数小数位位数", "",
                        [](const std::vector<Value>& a) { return a.empty() ? Value() : a[0]; });
  }
  ReportDataSet set_;
  Report report_;
  TemplateModel start_ = Shipped(kJbxx);
};

TEST_F(ExpressionEdit, InsertsAreWrappedOnlyInAContentOutsideBrackets) {
  CatalogNode field;
  field.kind = EntryKind::kField;
  field.text = "材料名称";
  field.dataset = "frxDatasetDehl";
  CatalogNode variable;
  variable.kind = EntryKind::kVariable;
  variable.text = "a'b";
  CatalogNode page;
  page.kind = EntryKind::kSystemVariable;
  page.text = "Page";
  // A content is plain text with expressions in brackets, so an insert outside them needs its own
  // pair. A filter is an expression as a whole and takes the bare name.
  const ExpressionTarget content = ExpressionTarget::Content(WithContent(start_, "表2-01"));
  const ExpressionTarget filter = ExpressionTarget::Filter(kMaster);
  struct Case {
    const ExpressionTarget& target;
    std::string expression;
    // The position counts bytes, not characters: "合计：[" is three characters of three UTF-8 bytes
    // plus the bracket, so the insert goes in at 10, inside the open bracket.
    std::size_t pos;
    const CatalogNode& entry;
    std::string inserts;
  } cases[] = {
      {content, "", 0, field, "[frxDatasetDehl.\"材料名称\"]"},
      {content, "合计：[]", std::string("合计：[").size(), variable, "Var('a''b')"},
      {content, "[IIF(1, 'a]', 2)]", 9, variable, "Var('a''b')"},
      {content, "[Page] 页", std::string("[Page] ").size(), page, "[Page]"},
      {filter, "", 0, page, "Page"},
      {filter, "Dataset.\"数量\" > ", 14, field, "frxDatasetDehl.\"材料名称\""},
  };
  // The result is the piece to insert, not the whole new expression. For "[Page] 页" the position
  // follows the closed bracket, so the piece is wrapped again.
  for (const Case& c : cases) EXPECT_EQ(InsertAt(c.target, c.expression, c.pos, c.entry), c.inserts) << c.expression;
}

TEST_F(ExpressionEdit, TheCheckCompilesTheEntryAloneAgainstTheBindings) {
  const ExpressionTarget target = ExpressionTarget::Content(WithContent(start_, "序号"));
  // A bad expression elsewhere is not this entry's problem.
  TemplateModel model = start_;
  // This field is not in the bound data set, so a check that compiled the whole template would
  // fail every case expected to be correct.
  std::get<TextObject>(*FindObject(model, WithContent(start_, "项目名称"))).content = "[Dataset.\"别处\"]";
  // A two-line text above the entry moves it one line down in the saved file.
  std::get<TextObject>(*FindObject(model, WithContent(start_, "工程基本信息表"))).content = "工程\n基本信息表";
  const std::string saved = SerializeTemplate(model);
  // The angle brackets in the needle tie the match to an element whose whole content is 序号, not to
  // a longer text that contains it.
  const int line = LineOf(saved, ">序号<");
  // The line break in the title is written as a real line break, so the entry lies one line lower
  // than in the unchanged template. The expected message below uses this shifted number.
  ASSERT_EQ(line, LineOf(SerializeTemplate(start_), ">序号<") + 1);
  ASSERT_GT(line, 0);

  struct Case {
    ExpressionTarget target;
    std::string expression;
    std::string says;
  } cases[] = {
      {target, "[RoundTo(Dataset.\"数量\", -3)]", "表达式正确。"},
      {target, "第[Page]页 [Var('a''b')] [IIF(Dataset.\"数量\" > 0, 'x', 'y')]", "表达式正确。"},
      {target, "[Dataset.\"无\"]",
       "报表对象[文本(第" + std::to_string(line) + "行)]中的名称[Dataset.\"无\"]不存在！"},
      {ExpressionTarget::Filter(kMaster), "Dataset.\"数量\" > 1", "表达式正确。"},
  };
  // The expression is passed beside the model and not stored in it, so an entry can be checked
  // before it is accepted.
  for (const Case& c : cases) EXPECT_EQ(CheckExpression(report_, model, c.target, c.expression), c.says) << c.expression;
  // For a filter with an unknown name and for a broken call, just the absence of the success
  // message is required; the wording is left open.
  EXPECT_NE(CheckExpression(report_, model, ExpressionTarget::Filter(kMaster), "Dataset.\"无\" > 1"), "表达式正确。");
  EXPECT_NE(CheckExpression(report_, model, target, "[RoundTo(]"), "表达式正确。");
}

TEST_F(ExpressionEdit, TheEntryIsOneStep) {
  Document d(start_, "t.fr3", true, false);
  const ExpressionTarget target = ExpressionTarget::Content(WithContent(start_, "表2-01"));
  EXPECT_EQ(ExpressionOf(d.model(), target), "表2-01");
  // Setting the text it already has must not push a command, or confirming the dialog without an
  // edit would leave an empty undo step.
  SetExpression(d, target, "表2-01");
  EXPECT_EQ(d.undoStack().count(), 0) << "unchanged";
  SetExpression(d, target, "[Page]");
  SetExpression(d, ExpressionTarget::Filter(kMaster), "Dataset.\"数量\" > 1");
  EXPECT_EQ(d.undoStack().count(), 2);
  // The target found by its old text still resolves after the text has changed, because it holds a
  // path of indices and not the content.
  EXPECT_EQ(ExpressionOf(d.model(), target), "[Page]");
  EXPECT_EQ(ExpressionOf(d.model(), ExpressionTarget::Filter(kMaster)), "Dataset.\"数量\" > 1");
  // A search that finds nothing still gives a path, and the target made from it must be reported
  // as absent. The picture below does exist but has no text content to edit.
  EXPECT_FALSE(TargetExists(d.model(), ExpressionTarget::Content(WithContent(start_, "无此文本"))));
  EXPECT_FALSE(TargetExists(d.model(), ExpressionTarget::Content(test::Named(start_, "Picture1"))));
  d.undoStack().undo();
  d.undoStack().undo();
  EXPECT_TRUE(d.model() == start_);
}

}  // namespace
}  // namespace rpt::design
