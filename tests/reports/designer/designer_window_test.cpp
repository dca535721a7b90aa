// Widget tests of the designer's window (offscreen): the close question's answers on
// every way of closing, the undo keys, "保存" by its key with the saved template's
// export checked by qpdf and pdftotext, the preview tab after an edit, the insert, zoom
// and grid actions as the design view takes them, and bands dropped in the outline.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>

#include "reports/designer/commands.h"
#include "reports/designer/design_canvas.h"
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
  // The outline view and its model (null when missing).
  static QTreeView* OutlineView(DesignerWindow& w) { return w.findChild<QTreeView*>("tvReportTree"); }
  static rpt::design::OutlineItemModel* OutlineModel(DesignerWindow& w) {
    QTreeView* tree = OutlineView(w);
    return tree ? dynamic_cast<rpt::design::OutlineItemModel*>(tree->model()) : nullptr;
  }
  // The strip of `band` in the design view.
  static rpt::design::Strip StripOf(const rpt::design::DesignCanvas& canvas, const rpt::design::BandPath& band) {
    for (const rpt::design::Strip& s : canvas.strips())
      if (s.band == band) return s;
    return {};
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
    QTreeView* tree = OutlineView(w);
    rpt::design::OutlineItemModel* outline = OutlineModel(w);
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

// The outline's texts are whole (the column is as wide as the longest, scrolled
// sideways), and a selection made before the window shows is scrolled to once it
// shows, with its page and band above it in view.
TEST_F(DesignerWindowTest, TheOutlineShowsWholeTextsAndTheSelectionInPlace) {
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Document& doc = w.document();
    QTreeView* tree = OutlineView(w);
    rpt::design::OutlineItemModel* outline = OutlineModel(w);
    ASSERT_NE(outline, nullptr);
    const rpt::design::ObjectPath title = rpt::design::test::WithContent(doc.model(), "表2-01");
    doc.select(rpt::design::Selection::OfObjects({title}));
    Show(w);
    QApplication::processEvents();
    std::function<void(const QModelIndex&)> whole = [&](const QModelIndex& parent) {
      for (int r = 0; r < outline->rowCount(parent); ++r) {
        const QModelIndex i = outline->index(r, 0, parent);
        EXPECT_GE(tree->visualRect(i).width(), tree->sizeHintForIndex(i).width())
            << i.data().toString().toStdString() << " is cut short";
        whole(i);
      }
    };
    whole({});
    const int height = tree->viewport()->height();
    auto inView = [&](const QModelIndex& i) {
      const QRect r = tree->visualRect(i);
      return r.top() >= 0 && r.bottom() < height;
    };
    EXPECT_TRUE(inView(outline->indexOf(title))) << "the selection is in view";
    EXPECT_TRUE(inView(outline->index(0, 0))) << "and its page above it";
    w.reject();
  });
}

// The insert actions arm their tool in the design view, whose next click in a band
// places the object on the grid; the field tool takes the field chosen in the data tree.
TEST_F(DesignerWindowTest, InsertActionsArmTheDesignViewsTools) {
  using rpt::design::Tool;
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Show(w);
    Document& doc = w.document();
    auto* canvas = w.findChild<rpt::design::DesignCanvas*>("dsnCanvas");
    ASSERT_NE(canvas, nullptr);
    const rpt::design::BandPath master{0, {2}};
    ASSERT_EQ(rpt::design::FindBand(doc.model(), master)->kind, rpt::BandKind::kMasterData);
    const rpt::design::Strip strip = StripOf(*canvas, master);
    const double margin = doc.model().pages[0].marginLeft;
    // A click 20.3 mm right of the margin and 2.3 mm below the area's top: (20, 2) on the grid.
    const QPoint click = QPointF(rpt::design::ToPx(margin + 20.3, 1), rpt::design::ToPx(strip.areaTop + 2.3, 1)).toPoint();

    auto* dataTree = w.findChild<QTreeView*>("tvDataTree");
    ASSERT_NE(dataTree, nullptr);
    const QModelIndex sets = dataTree->model()->index(0, 0);
    ASSERT_EQ(sets.data().toString(), "数据集");
    QModelIndex dataset;
    for (int r = 0; r < dataTree->model()->rowCount(sets); ++r)
      if (dataTree->model()->index(r, 0, sets).data().toString() == "Dataset") dataset = dataTree->model()->index(r, 0, sets);
    ASSERT_TRUE(dataset.isValid());
    const QModelIndex field = dataTree->model()->index(0, 0, dataset);
    const std::string fieldName = field.data().toString().toStdString();
    ASSERT_FALSE(fieldName.empty());

    // Without a field chosen, "字段" arms nothing.
    dataTree->setCurrentIndex(dataset);
    w.action("actAddField").trigger();
    EXPECT_FALSE(canvas->armedTool());

    struct Case {
      const char* action;
      Tool tool;
      double width, height;
      std::string content;  // of a text
    } cases[] = {
        {"actAddText", Tool::kText, 30, 6, ""},
        {"actAddField", Tool::kField, 30, 6, "[Dataset.\"" + fieldName + "\"]"},
        {"actAddHLine", Tool::kHLine, 50, 0, ""},
        {"actAddVLine", Tool::kVLine, 0, 10, ""},
        {"actAddPicture", Tool::kPicture, 30, 30, ""},
        {"actAddRichText", Tool::kRichText, 100, 20, ""},
    };
    dataTree->setCurrentIndex(field);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.action);
      const std::size_t before = rpt::design::FindBand(doc.model(), master)->objects.size();
      w.action(c.action).trigger();
      ASSERT_EQ(canvas->armedTool(), c.tool);
      QTest::mouseClick(canvas, Qt::LeftButton, {}, click);
      EXPECT_FALSE(canvas->armedTool()) << "one click places one object";
      const std::vector<rpt::ReportObject>& objects = rpt::design::FindBand(doc.model(), master)->objects;
      ASSERT_EQ(objects.size(), before + 1);
      const rpt::RectMM& r = rpt::design::ObjectRect(objects.back());
      EXPECT_EQ((std::vector<double>{r.left, r.top, r.width, r.height}),
                (std::vector<double>{20, 2, c.width, c.height}));
      if (const auto* text = std::get_if<rpt::TextObject>(&objects.back())) EXPECT_EQ(text->content, c.content);
      doc.undoStack().undo();
    }
    // Esc in the design view lets an armed tool go and keeps the window open.
    w.action("actAddText").trigger();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_FALSE(canvas->armedTool());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(doc.isModified());
    w.reject();
  });
}

// The zoom actions and their keys zoom the design view once each; the grid actions and
// the step box set what it shows and how its drags snap.
TEST_F(DesignerWindowTest, ZoomAndGridActionsSetTheDesignView) {
  Design(path_, "JBXX", [&](DesignerWindow& w) {
    Show(w);
    auto* canvas = w.findChild<rpt::design::DesignCanvas*>("dsnCanvas");
    ASSERT_NE(canvas, nullptr);
    canvas->setFocus();
    struct Step {
      const char* what;
      std::function<void()> act;
      double zoom;
    } steps[] = {
        {"actZoomIn", [&] { w.action("actZoomIn").trigger(); }, 1.25},
        {"Ctrl+= in the design view", [&] { QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier); }, 1.5625},
        {"actZoomOut", [&] { w.action("actZoomOut").trigger(); }, 1.25},
        {"Ctrl+- in the design view", [&] { QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier); }, 1},
        {"Ctrl+= in the window", [&] { QTest::keyClick(&w, Qt::Key_Equal, Qt::ControlModifier); }, 1.25},
        {"actZoom100", [&] { w.action("actZoom100").trigger(); }, 1},
        {"actZoomIn again", [&] { w.action("actZoomIn").trigger(); }, 1.25},
        {"Ctrl+0 in the design view", [&] { QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier); }, 1},
    };
    for (const Step& s : steps) {
      s.act();
      EXPECT_DOUBLE_EQ(canvas->zoom(), s.zoom) << s.what;
    }

    EXPECT_TRUE(canvas->showGrid());
    w.action("actShowGrid").trigger();
    EXPECT_FALSE(canvas->showGrid());
    EXPECT_FALSE(w.action("actShowGrid").isChecked());
    EXPECT_FALSE(canvas->showOverlay());
    w.action("actShowOverlay").trigger();
    EXPECT_TRUE(canvas->showOverlay());
    w.action("actShowOverlay").trigger();

    QComboBox* gridSteps = w.findChild<QToolBar*>("tbDesigner")->findChild<QComboBox*>();
    ASSERT_NE(gridSteps, nullptr);
    gridSteps->setCurrentIndex(gridSteps->findData(2.5));
    EXPECT_EQ(canvas->grid().step, 2.5);
    EXPECT_EQ(w.grid().step, 2.5);
    gridSteps->setCurrentIndex(gridSteps->findData(1.0));

    // A drag of "表2-01" by (+38, +19) px: on the 1 mm grid (10, 5), with snapping off
    // rounded to 0.1 mm (10.1, 5).
    Document& doc = w.document();
    const rpt::design::ObjectPath title = rpt::design::test::WithContent(doc.model(), "表2-01");
    const rpt::design::Strip strip = StripOf(*canvas, title.band);
    auto drag = [&] {
      const rpt::RectMM& r = rpt::design::ObjectRect(*rpt::design::FindObject(doc.model(), title));
      const QRectF v = rpt::design::ObjectViewRect(doc.model(), strip, r);
      const QPoint from = QPointF(rpt::design::ToPx(v.center().x(), 1), rpt::design::ToPx(v.center().y(), 1)).toPoint();
      QTest::mousePress(canvas, Qt::LeftButton, {}, from);
      QTest::mouseMove(canvas, from + QPoint(19, 9));
      QTest::mouseMove(canvas, from + QPoint(38, 19));
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(38, 19));
      const rpt::RectMM& after = rpt::design::ObjectRect(*rpt::design::FindObject(doc.model(), title));
      return std::vector<double>{after.left, after.top};
    };
    ASSERT_EQ(rpt::design::ObjectRect(*rpt::design::FindObject(doc.model(), title)).left, 0);
    EXPECT_EQ(drag(), (std::vector<double>{10, 5}));
    doc.undoStack().undo();
    w.action("actSnapToGrid").trigger();
    EXPECT_FALSE(canvas->grid().snap);
    EXPECT_FALSE(w.grid().snap);
    EXPECT_EQ(drag(), (std::vector<double>{10.1, 5}));
    doc.undoStack().undo();
    ui_->Answer(kIdNo);
    w.reject();
  });
}

// A band dragged in the outline and dropped on a sibling, or between siblings, takes
// that place as one step through the document; dropped on an object it is refused. The
// drop is never taken as a move by the view, so the dragging view removes no rows after
// it: the rebuilt outline holds every band and object once.
TEST_F(DesignerWindowTest, BandsDroppedInTheOutlineMoveOnceAndNothingIsLost) {
  using rpt::BandKind;
  using rpt::design::OutlineItemModel;
  const rpt::design::BandPath kOverlay{0, {0}}, kHeader{0, {1}}, kFooter{0, {3}};
  enum class Where { kOn, kAbove };
  struct Case {
    const char* what;
    rpt::design::BandPath dragged;
    std::function<QModelIndex(const OutlineItemModel&, const rpt::TemplateModel&)> target;
    Where where;
    bool drops;
    std::vector<BandKind> kinds;  // the page's bands after
  } cases[] = {
      {"the footer on the header", kFooter, [&](const OutlineItemModel& m, auto&) { return m.indexOf(kHeader); },
       Where::kOn, true, {BandKind::kOverlay, BandKind::kPageFooter, BandKind::kPageHeader, BandKind::kMasterData}},
      {"the overlay above the footer", kOverlay, [&](const OutlineItemModel& m, auto&) { return m.indexOf(kFooter); },
       Where::kAbove, true, {BandKind::kPageHeader, BandKind::kMasterData, BandKind::kOverlay, BandKind::kPageFooter}},
      {"the header on a text", kHeader,
       [](const OutlineItemModel& m, const rpt::TemplateModel& t) {
         return m.indexOf(rpt::design::test::WithContent(t, "序号"));
       },
       Where::kOn, false, {BandKind::kOverlay, BandKind::kPageHeader, BandKind::kMasterData, BandKind::kPageFooter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design(path_, "JBXX", [&](DesignerWindow& w) {
      Show(w);
      Document& doc = w.document();
      QTreeView* tree = OutlineView(w);
      OutlineItemModel* outline = OutlineModel(w);
      ASSERT_NE(outline, nullptr);
      auto items = [&] {
        std::vector<std::string> texts;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
          for (int r = 0; r < outline->rowCount(parent); ++r) {
            const QModelIndex i = outline->index(r, 0, parent);
            texts.push_back(i.data().toString().toStdString());
            walk(i);
          }
        };
        walk({});
        std::sort(texts.begin(), texts.end());
        return texts;
      };
      const std::vector<std::string> before = items();
      ASSERT_EQ(before.size(), 1 + 4 + rpt::design::PageObjects(doc.model(), 0).size());
      const QModelIndex targetIndex = c.target(*outline, doc.model());
      ASSERT_TRUE(targetIndex.isValid());

      // The press on the dragged band selects it, as a drag's start does.
      tree->setCurrentIndex(outline->indexOf(c.dragged));
      ASSERT_EQ(doc.selection(), rpt::design::Selection::OfBand(c.dragged));
      std::unique_ptr<QMimeData> mime(outline->mimeData({outline->indexOf(c.dragged)}));
      ASSERT_TRUE(mime);
      tree->scrollTo(targetIndex);
      const QRect target = tree->visualRect(targetIndex);
      const QPoint at = c.where == Where::kOn ? target.center() : QPoint(target.center().x(), target.top() + 1);
      QWidget* viewport = tree->viewport();
      QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &enter);
      QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
      EXPECT_EQ(move.isAccepted(), c.drops);
      QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &drop);
      EXPECT_FALSE(drop.isAccepted() && drop.dropAction() == Qt::MoveAction)
          << "a drop taken as a move makes the dragging view remove its selected rows";

      std::vector<BandKind> kinds;
      for (const rpt::Band& b : doc.model().pages[0].bands) kinds.push_back(b.kind);
      EXPECT_EQ(kinds, c.kinds);
      EXPECT_EQ(doc.undoStack().count(), c.drops ? 1 : 0);
      EXPECT_EQ(items(), before) << "every band and object once";
      if (doc.selection().band())
        EXPECT_EQ(tree->currentIndex(), outline->indexOf(*doc.selection().band())) << "the outline shows the selection";
      doc.undoStack().undo();
      EXPECT_EQ(rpt::SerializeTemplate(doc.model()), bytes_);
      w.reject();
    });
  }
}

}  // namespace
}  // namespace morvex::kindstest
