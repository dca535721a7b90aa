// Tests of the designer's document: what it copies from a design run, the run-time
// content that feeds only the preview, and its save state.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "reports/designer/commands.h"
#include "reports/designer/design_request.h"
#include "reports/designer/document.h"
#include "reports/engine/errors.h"
#include "reports/engine/report.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

// Picture1, Notes and Rich1 each have a counterpart in the run's content, while Same stays as
// parsed and is the control for content that must not be collected.
const char kTemplate[] =
    "<Report version=\"1\" font=\"宋体\" fontSize=\"9\"><Page>"
    "<Band kind=\"overlay\" height=\"0\"><Picture name=\"Picture1\" left=\"0\" top=\"0\" width=\"210\" height=\"297\"/></Band>"
    "<Band kind=\"reportTitle\" height=\"20\">"
    "<Text name=\"Notes\" left=\"0\" top=\"0\" width=\"100\" height=\"10\">[Dataset.\"x\"]</Text>"
    "<Text name=\"Same\" left=\"0\" top=\"10\" width=\"100\" height=\"10\">不变</Text>"
    "<RichText name=\"Rich1\" left=\"100\" top=\"0\" width=\"90\" height=\"10\"/>"
    "</Band></Page></Report>";

// A report as a design run leaves it: the watermark, notes in a text and a rich text.
void RunTimeContent(Report& r) {
  // Loading comes first because the lookups by name below need the parsed objects, and because it
  // leaves the loaded template that the test later compares with the document.
  r.loadFromBytes(kTemplate, "/p/说明.fr3");
  QImage mark(8, 8, QImage::Format_RGB32);
  mark.fill(Qt::gray);
  r.findPicture("Picture1")->image = mark;
  r.findText("Notes")->content = "项目的说明\r\n";
  r.findText("Notes")->literal = true;
  auto doc = std::make_shared<QTextDocument>();
  doc->setPlainText("富文本说明");
  r.findRichText("Rich1")->document = doc;
}

TEST(DesignDocument, EditsTheTemplateAsReadAndKeepsTheRunsContentForThePreview) {
  rpt::test::EnsureGui();
  Report r;
  RunTimeContent(r);
  // The report goes in after its live model was changed, so a document that copied that model
  // instead of the loaded template would fail the first comparison.
  DesignRequest request{r, "/p/说明.fr3", true, "", ""};
  Document d(request);
  EXPECT_TRUE(d.model() == r.loadedTemplate());
  EXPECT_EQ(SerializeTemplate(d.model()), SerializeTemplate(ParseTemplate(kTemplate, "x")));
  EXPECT_EQ(d.path(), "/p/说明.fr3");
  EXPECT_TRUE(d.fileExisted());
  EXPECT_FALSE(d.unreadable());
  EXPECT_FALSE(d.isModified());

  const RuntimeContent& content = d.runtimeContent();
  EXPECT_EQ(content.images.size(), 1u);
  EXPECT_EQ(content.documents.size(), 1u);
  // This is an ASSERT because the lookup of Notes below throws when the key is missing. Same still
  // equals its template text and so adds no entry.
  ASSERT_EQ(content.texts.size(), 1u) << "only the text the run changed";
  EXPECT_EQ(content.texts.at("Notes").content, "项目的说明\r\n");

  // The preview copy: parsed from the bytes a save writes, with the content by name.
  const std::string saved = SerializeTemplate(d.model());
  TemplateModel copy = ParseTemplate(saved, d.path());
  ApplyRuntimeContent(content, copy);
  Report preview;
  preview.model() = copy;
  EXPECT_FALSE(preview.findPicture("Picture1")->image.isNull());
  EXPECT_EQ(preview.findRichText("Rich1")->document->toPlainText(), "富文本说明");
  EXPECT_EQ(preview.findText("Notes")->content, "项目的说明\r\n");
  EXPECT_TRUE(preview.findText("Notes")->literal);
  EXPECT_EQ(preview.findText("Same")->content, "不变");
  // The string was taken before the content was applied to the copy, so equality shows that
  // nothing flowed back into the document.
  EXPECT_EQ(SerializeTemplate(d.model()), saved) << "the document itself never holds the run's content";
}

TEST(DesignDocument, AnUnreadableFileOpensEmptyUntilSaved) {
  rpt::test::EnsureGui();
  Report r;
  EXPECT_THROW(r.loadFromBytes("<Report version=\"2\"/>", "/p/坏.fr3"), rpt::TemplateError);
  // The non-empty error text is what differs from the readable case above, where the same argument
  // is empty. The document then starts from the empty template and takes no content from the
  // report.
  DesignRequest request{r, "/p/坏.fr3", true, "报表模板[/p/坏.fr3]第1行格式错误：模板格式版本[2]高于本软件支持的版本", ""};
  Document d(request);
  EXPECT_TRUE(d.model() == TemplateModel::Empty());
  EXPECT_TRUE(d.unreadable());
  EXPECT_TRUE(d.runtimeContent().empty());
  d.markSaved("/p/坏.fr3");
  EXPECT_FALSE(d.unreadable());
  EXPECT_TRUE(d.fileExisted());
}

TEST(DesignDocument, TellsItsViewsOfEveryChangeOfModelAndSelection) {
  rpt::test::EnsureGui();
  Document doc(TemplateModel::Empty(), "/p/新.fr3", false, false);
  int models = 0, selections = 0;
  QObject::connect(&doc.events(), &DocumentEvents::modelChanged, [&] { ++models; });
  QObject::connect(&doc.events(), &DocumentEvents::selectionChanged, [&] { ++selections; });
  // An empty string means the command succeeded; the counters were connected after construction,
  // so they start from this edit.
  ASSERT_EQ(AddPage(doc), "");
  EXPECT_EQ(models, 1);
  doc.undoStack().undo();
  doc.undoStack().redo();
  // The edit, its undo and its redo each report one model change, 1 + 1 + 1 = 3.
  EXPECT_EQ(models, 3);
  // Adding a page and undoing it may also move the selection, so the test checks the difference
  // from here and not a fixed total.
  const int before = selections;
  doc.select({});
  EXPECT_EQ(selections, before + 1);
  EXPECT_EQ(models, 3);
}

}  // namespace
}  // namespace rpt::design
