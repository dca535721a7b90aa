// Widget tests of the designer's window (offscreen): the close question's answers on
// every way of closing, the undo keys, "保存" by its key with the saved template's
// export checked by qpdf and pdftotext, and the preview tab after an edit.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <regex>

#include "reports/designer/commands.h"
#include "reports/designer/document.h"
#include "reports/designer/tree_models.h"
#include "reports/engine/template_xml.h"
#include "reports/preview/preview_pane.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/designer/designer_run_fixture.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"

namespace morvex::kindstest {
namespace {

namespace fs = std::filesystem;
using rpt::DesignerWindow;
using rpt::design::Document;
using testsupport::ReadBytes;

class DesignerWindowTest : public DesignerRun {
 protected:
  // The template file the tests edit: a copy of the basic-information template.
  void SetUp() override {
    DesignerRun::SetUp();
    path_ = g_AppPath + "投标报表/表2-01 副本.fr3";
    fs::copy_file(g_AppPath + kJbxx, path_);
    fs::copy_file(g_AppPath + "投标报表/表2-01 工程基本信息表.rpm", g_AppPath + "投标报表/表2-01 副本.rpm");
    bytes_ = ReadBytes(path_);
  }
  // Shows the window and makes it active, so that its shortcuts take keys.
  static void Show(DesignerWindow& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  // Moves the text "表2-01" right by `mm` as one step.
  static void MoveTitle(Document& doc, double mm) {
    const rpt::design::ObjectPath title = rpt::design::test::WithContent(doc.model(), "表2-01");
    ASSERT_EQ(rpt::design::MoveObjects(doc, {title}, mm, 0), "");
  }
  // The left edge (pt) of the word `word` on the first page of a PDF (pdftotext -bbox).
  static double LeftOf(const std::string& pdf, const std::string& word) {
    const std::string xml = testsupport::ShellOutput("pdftotext -bbox -f 1 -l 1 " + testsupport::ShellQuote(pdf) + " -");
    std::smatch m;
    const std::regex re("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    if (!std::regex_search(xml, m, re)) return -1;
    return std::stod(m[1]);
  }

  std::string path_, bytes_;
};

// Every way of closing a modified template asks; Yes saves and closes, No closes
// without writing, Cancel stays. A Yes whose save fails stays open.
TEST_F(DesignerWindowTest, TheCloseQuestionsAnswers) {
  struct Route {
    const char* name;
    std::function<void(DesignerWindow&)> close;
  } routes[] = {
      {"Esc", [](DesignerWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"close button", [](DesignerWindow& w) { w.close(); }},
      {"关闭", [](DesignerWindow& w) { w.action("actClose").trigger(); }},
  };
  struct Answer {
    int button;
    bool failSave;
    bool closes, writes;
  } answers[] = {
      {kIdYes, false, true, true},
      {kIdNo, false, true, false},
      {kIdCancel, false, false, false},
      {kIdYes, true, false, false},
  };
  for (const Route& route : routes) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(route.name) + " " + std::to_string(a.button) + (a.failSave ? " failing" : ""));
      testsupport::WriteBytes(path_, bytes_);
      ui_->ClearCalls();
      Design(path_, "JBXX", [&](DesignerWindow& w) {
        Show(w);
        route.close(w);
        EXPECT_FALSE(w.isVisible()) << "unmodified, it closes without asking";
        EXPECT_TRUE(ui_->Messages().empty());
        Show(w);
        MoveTitle(w.document(), 10);
        ui_->Answer(a.button);
        if (a.failSave) testing::SetAtomicWriteFailAfter(0);
        route.close(w);
        testing::SetAtomicWriteFailAfter(std::nullopt);
        EXPECT_EQ(w.isVisible(), !a.closes);
        ASSERT_GE(ui_->Messages().size(), 1u);
        EXPECT_EQ(ui_->Messages()[0], "报表模板已修改，是否保存？");
        EXPECT_EQ(ui_->CallsOf(testsupport::ScriptedUi::Call::kMessage)[0].msgKind, MsgKind::kYesNoCancel);
        w.hide();
      });
      EXPECT_EQ(ReadBytes(path_) != bytes_, a.writes);
    }
  }
}

TEST_F(DesignerWindowTest, UndoAndRedoKeys) {
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Show(w);
    Document& doc = w.document();
    const rpt::TemplateModel before = doc.model();
    MoveTitle(doc, 5);
    const rpt::TemplateModel after = doc.model();
    EXPECT_TRUE(w.windowTitle().endsWith(" *"));
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.model(), before);
    EXPECT_FALSE(w.windowTitle().endsWith(" *"));
    EXPECT_FALSE(w.action("actUndo").isEnabled());
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc.model(), after);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc.model(), after);
    ui_->Answer(kIdNo);
    w.reject();
  });
  EXPECT_EQ(ReadBytes(path_), bytes_);
}

// Ctrl+S writes the edited template; its export passes qpdf and shows the moved title
// 10 mm (28.35 pt) right of the original's.
TEST_F(DesignerWindowTest, CtrlSSavesWhatTheNextRunPrints) {
  const double original = LeftOf(ExportPart(path_, "JBXX", 0), "表2-01");
  ASSERT_GT(original, 0);
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Show(w);
    MoveTitle(w.document(), 10);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.document().isModified());
    EXPECT_EQ(w.statusText(), "已保存");
    w.reject();
  });
  EXPECT_TRUE(ui_->Messages().empty());
  EXPECT_EQ(rpt::SerializeTemplate(rpt::ParseTemplate(ReadBytes(path_), path_)), ReadBytes(path_));
  const std::string part = ExportPart(path_, "JBXX", 1);
  EXPECT_TRUE(QpdfCheck(part));
  EXPECT_NEAR(LeftOf(part, "表2-01") - original, 28.35, 0.5);
}

// The preview tab shows the run's pages until an edit, then the edited template's,
// prepared under the progress window and the busy cursor; a failing preparation shows
// its message and keeps the designer open.
TEST_F(DesignerWindowTest, ThePreviewTabShowsTheEditedPages) {
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Show(w);
    w.showPreviewTab();
    const QImage run = w.previewPane().renderCurrentPage();
    EXPECT_EQ(&*w.previewPane().report(), &w.request().report) << "no second preparation";
    EXPECT_TRUE(ui_->CallsOf(testsupport::ScriptedUi::Call::kShowProgress).empty());
    w.showDesignTab();
    MoveTitle(w.document(), 10);
    w.showPreviewTab();
    EXPECT_NE(w.previewPane().report(), &w.request().report);
    EXPECT_GT(w.previewPane().pageCount(), 0);
    EXPECT_NE(w.previewPane().renderCurrentPage(), run);
    const auto shown = ui_->CallsOf(testsupport::ScriptedUi::Call::kShowProgress);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "正在生成预览...");
    EXPECT_EQ(ui_->CallsOf(testsupport::ScriptedUi::Call::kCloseProgress).size(), 1u);
    EXPECT_EQ(ui_->CallsOf(testsupport::ScriptedUi::Call::kBeginBusyCursor).size(),
              ui_->CallsOf(testsupport::ScriptedUi::Call::kEndBusyCursor).size());
    // An undo while the preview tab shows prepares it again, back to the run's look.
    w.document().undoStack().undo();
    EXPECT_EQ(w.previewPane().renderCurrentPage(), run);

    Document& doc = w.document();
    const rpt::design::ObjectPath title = rpt::design::test::WithContent(doc.model(), "表2-01");
    ASSERT_TRUE(rpt::design::Apply(doc, "内容", [&](rpt::TemplateModel& m) {
      std::get<rpt::TextObject>(*rpt::design::FindObject(m, title)).content = "[Dataset.\"无\"]";
    }));
    EXPECT_EQ(w.previewPane().message().toStdString().rfind("无法预览：报表对象[", 0), 0u)
        << w.previewPane().message().toStdString();
    EXPECT_EQ(ui_->CallsOf(testsupport::ScriptedUi::Call::kShowProgress).size(),
              ui_->CallsOf(testsupport::ScriptedUi::Call::kCloseProgress).size());
    EXPECT_TRUE(w.isVisible());
    ui_->Answer(kIdNo);
    w.reject();
  });
}

// The outline shows the selection, and choosing a node in it selects; "编辑表达式" is
// offered for one text or a data band.
TEST_F(DesignerWindowTest, TheOutlineAndTheSelectionFollowEachOther) {
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Document& doc = w.document();
    auto* tree = w.findChild<QTreeView*>("tvReportTree");
    ASSERT_NE(tree, nullptr);
    auto* outline = dynamic_cast<rpt::design::OutlineItemModel*>(tree->model());
    ASSERT_NE(outline, nullptr);
    const rpt::design::ObjectPath title = rpt::design::test::WithContent(doc.model(), "表2-01");
    doc.select(rpt::design::Selection::OfObjects({title}));
    EXPECT_EQ(tree->currentIndex(), outline->indexOf(title));
    EXPECT_TRUE(w.action("actEditExpression").isEnabled());
    const rpt::design::BandPath master = [&] {
      for (const rpt::design::BandPath& b : rpt::design::StackedBands(doc.model(), 0))
        if (rpt::design::FindBand(doc.model(), b)->kind == rpt::BandKind::kMasterData) return b;
      return rpt::design::BandPath{};
    }();
    ASSERT_TRUE(master.valid());
    tree->setCurrentIndex(outline->indexOf(master));
    EXPECT_EQ(doc.selection(), rpt::design::Selection::OfBand(master));
    EXPECT_TRUE(w.action("actEditExpression").isEnabled()) << "a data band's filter";
    EXPECT_TRUE(w.action("actBandUp").isEnabled());
    // An edit rebuilds the outline; it still shows the selection.
    ASSERT_EQ(rpt::design::SetBandHeight(doc, master, 9), "");
    EXPECT_EQ(tree->currentIndex(), outline->indexOf(master));
    doc.select({});
    EXPECT_FALSE(w.action("actEditExpression").isEnabled());
    EXPECT_FALSE(w.action("actDelete").isEnabled());
    ui_->Answer(kIdNo);
    w.reject();
  });
}

}  // namespace
}  // namespace morvex::kindstest
