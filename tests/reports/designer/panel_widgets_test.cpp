// Widget tests of the property panel and the four dialogs (offscreen): entries reach
// the document as one step, refusals are shown and keep the old value, the dialogs
// stay open on a refusal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "reports/designer/band_dialog.h"
#include "reports/designer/expression_dialog.h"
#include "reports/designer/page_settings_dialog.h"
#include "reports/designer/property_panel.h"
#include "reports/designer/report_settings_dialog.h"
#include "reports/designer/tree_models.h"
#include "reports/engine/report.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"
#include "tests/support/scripted_ui_fixture.h"

namespace rpt::design {
namespace {

using morvex::testsupport::ScriptedUi;
using test::Named;
using test::WithContent;

// Drives the property panel and the dialogs as a user would, by keys, clicks and direct accept
// calls, and reads the result from the document's model and its undo stack. Message and colour
// dialogs go to the scripted ui, which records them and gives prepared answers. The tests run the
// event loop after a selection or an undo before they read the panel. The two band paths hold for
// the template in start_, whose band 1 is a header and band 2 the master data band.
const BandPath kHeader{0, {1}}, kMaster{0, {2}};

// Holds one report with two bound data sets. The sets are declared before report_, so they are
// destroyed after the report that was given their addresses.
class PanelWidgets : public morvex::testsupport::ScriptedUiTest {
 protected:
  void SetUp() override {
    rpt::test::EnsureGui();
    // The fields matter to the band dialog test: this set has ID but no PID, the detail set has
    // PID, and the proposed key fields depend on that.
    for (const char* f : {"ID", "序号", "项目名称", "内容", "备注"}) main_.addField(f, ReportFieldKind::kText);
    main_.addField("数量", ReportFieldKind::kFloat64);
    detail_.addField("PID", ReportFieldKind::kInt32);
    detail_.addField("材料名称", ReportFieldKind::kText);
    report_.bindDataSet("Dataset", &main_);
    report_.bindDataSet("frxDatasetDehl", &detail_);
  }
  // Types `text` into a line edit and ends the entry as Enter does.
  static void Enter(QLineEdit* edit, const QString& text) {
    // A failed ASSERT leaves this helper but not the calling test, so a caller goes on after a
    // missing editor.
    ASSERT_NE(edit, nullptr);
    // Selecting first makes the typed keys replace the old text instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // Lets queued updates run, so the caller reads the panel as it stands after the entry.
    QCoreApplication::processEvents();
  }
  std::vector<std::string> messages() const { return ui.Messages(); }

  ReportDataSet main_, detail_;
  Report report_;
  const TemplateModel start_ = test::Shipped(test::kJbxx);
};

// A row's editor is either the line edit itself or a widget that holds one beside a button. A null
// editor gives null, which the callers can assert on.
QLineEdit* LineOf(QWidget* editor) {
  if (auto* e = qobject_cast<QLineEdit*>(editor)) return e;
  return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

TEST_F(PanelWidgets, ThePanelFollowsTheSelectionAndSetsWhatIsTyped) {
  Document d(start_, "t.fr3", true, false);
  PropertyPanel panel(d, nullptr);
  panel.setReport(&report_);
  EXPECT_EQ(panel.objectName(), "tvProperties");
  EXPECT_EQ(panel.editor("宽"), nullptr) << "nothing selected";
  const ObjectPath code = WithContent(start_, "表2-01");
  d.select(Selection::OfObjects({code}));
  QCoreApplication::processEvents();
  ASSERT_NE(LineOf(panel.editor("宽")), nullptr);
  EXPECT_EQ(LineOf(panel.editor("宽"))->text(), "40");

  // A refusal is shown and the old value comes back.
  Enter(LineOf(panel.editor("宽")), "-1");
  // The exact list also proves that one entry gives one message, not a second one when the editor
  // loses focus.
  EXPECT_EQ(messages(), (std::vector<std::string>{"宽必须在0到1000之间！"}));
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kMessage).front().caption, "提示");
  EXPECT_EQ(LineOf(panel.editor("宽"))->text(), "40");
  EXPECT_EQ(d.undoStack().count(), 0);

  Enter(LineOf(panel.editor("宽")), "45");
  EXPECT_EQ(ObjectRect(*FindObject(d.model(), code)).width, 45);
  EXPECT_EQ(d.undoStack().count(), 1);
  // Leaving an untouched editor records nothing.
  LineOf(panel.editor("高"))->setFocus();
  // Return ends the entry even though nothing was typed; the count stays at the 1 from the width.
  QTest::keyClick(LineOf(panel.editor("高")), Qt::Key_Return);
  EXPECT_EQ(d.undoStack().count(), 1);

  auto* bold = qobject_cast<QCheckBox*>(panel.editor("粗体"));
  ASSERT_NE(bold, nullptr);
  bold->click();
  EXPECT_TRUE(std::get<TextObject>(*FindObject(d.model(), code)).font.bold);

  auto* align = qobject_cast<QComboBox*>(panel.editor("水平对齐"));
  ASSERT_NE(align, nullptr);
  align->setCurrentIndex(align->findText("居中"));
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it itself.
  emit align->activated(align->currentIndex());
  EXPECT_EQ(std::get<TextObject>(*FindObject(d.model(), code)).align, HAlign::kCenter);

  // The colour dialog answers in 0x00BBGGRR.
  ui.AnswerColor(0x0000FF);
  // The answer has to be prepared before this click, because the colour is asked for while the
  // click is handled.
  panel.editor("颜色")->findChild<QToolButton*>()->click();
  // The dialog has red in the low byte and the model has it in the high one, so the answer
  // 0x0000FF is stored as 0xFF0000. Black is 0 in both orders.
  EXPECT_EQ(std::get<TextObject>(*FindObject(d.model(), code)).color, 0xFF0000u);
  EXPECT_EQ(ui.CallsOf(ScriptedUi::Call::kChooseColor).back().color, 0u) << "black as 0x00BBGGRR";
  QCoreApplication::processEvents();
  EXPECT_EQ(LineOf(panel.editor("颜色"))->text(), "#FF0000");

  // The frame's four sides.
  const QList<QCheckBox*> sides = panel.editor("边框")->findChildren<QCheckBox*>();
  ASSERT_EQ(sides.size(), 4);
  // The boxes are found by position: index 1 is the top side, and the check that left stayed off
  // catches a shifted order.
  sides[1]->click();  // 上
  EXPECT_TRUE(std::get<TextObject>(*FindObject(d.model(), code)).frame.top);
  EXPECT_FALSE(std::get<TextObject>(*FindObject(d.model(), code)).frame.left);

  // Undo shows the earlier value.
  d.undoStack().undo();
  QCoreApplication::processEvents();
  // The box found before the undo is read again, so the panel must refresh its existing editors
  // here; replacing them would leave this pointer dangling.
  EXPECT_FALSE(sides[1]->isChecked());
}

TEST_F(PanelWidgets, AnEntryLeftOpenWhenThePanelGoesSetsNothing) {
  Document d(start_, "t.fr3", true, false);
  d.select(Selection::OfObjects({WithContent(start_, "表2-01")}));
  for (const char* label : {"宽", "颜色"}) {  // a bare line edit, and one beside a button
    SCOPED_TRACE(label);
    QWidget window;
    auto* panel = new PropertyPanel(d, &window);
    window.show();
    // The window has to be on screen before the edit can take the focus as it would in use.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLineEdit* edit = LineOf(panel->editor(label));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "5");
    // Deleting a focused line edit can end its entry on the way out. That late signal must neither
    // change the document nor show a message. The panel leaves its parent when deleted, so the
    // window does not delete it again.
    delete panel;
    QCoreApplication::processEvents();
    EXPECT_EQ(d.undoStack().count(), 0);
    EXPECT_TRUE(messages().empty());
  }
}

TEST_F(PanelWidgets, SeveralTextsShowWhatTheyShare) {
  TemplateModel sizes = start_;
  const ObjectPath seq = WithContent(start_, "序号"), name = WithContent(start_, "项目名称");
  // Gives one of the two texts another size, so that the size is mixed while bold is still shared.
  std::get<TextObject>(*FindObject(sizes, name)).font.size = 10;
  Document d(sizes, "t.fr3", true, false);
  PropertyPanel panel(d, nullptr);
  d.select(Selection::OfObjects({seq, name}));
  QCoreApplication::processEvents();
  // A mixed value shows as empty text; it is not the value of the first object.
  EXPECT_EQ(LineOf(panel.editor("字号"))->text(), "");
  EXPECT_EQ(qobject_cast<QCheckBox*>(panel.editor("粗体"))->checkState(), Qt::Checked) << "both bold";
  // One entry sets both texts and makes a single undo step.
  Enter(LineOf(panel.editor("字号")), "12");
  EXPECT_EQ(d.undoStack().count(), 1);
  for (const ObjectPath& p : {seq, name}) EXPECT_EQ(std::get<TextObject>(*FindObject(d.model(), p)).font.size, 12);
  EXPECT_EQ(LineOf(panel.editor("字号"))->text(), "12");
}

TEST_F(PanelWidgets, BandRowsOfferTheBoundDataSets) {
  Document d(start_, "t.fr3", true, false);
  PropertyPanel panel(d, nullptr);
  panel.setReport(&report_);
  d.select(Selection::OfBand(kMaster));
  QCoreApplication::processEvents();
  auto* sets = qobject_cast<QComboBox*>(panel.editor("数据集"));
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->isEditable());
  ASSERT_EQ(sets->count(), 2);
  EXPECT_EQ(sets->itemText(0), "Dataset");
  EXPECT_EQ(sets->itemText(1), "frxDatasetDehl");
  EXPECT_EQ(sets->currentText(), "Dataset");
  // Bands and objects share one set of names: Picture1 belongs to an object, and the band is still
  // refused it.
  Enter(LineOf(panel.editor("名称")), "Picture1");
  EXPECT_EQ(messages(), (std::vector<std::string>{"名称[Picture1]已被使用！"}));
  EXPECT_EQ(LineOf(panel.editor("名称"))->text(), "Master");
  EXPECT_TRUE(panel.editor("过滤条件")->findChild<QToolButton*>()->isEnabled());

  // "…" edits the filter in the expression dialog, one step.
  QTimer::singleShot(0, [] {
    auto* shown = qobject_cast<ExpressionDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    shown->editor()->setPlainText("Dataset.\"数量\" > 0");
    shown->accept();
  });
  panel.editor("过滤条件")->findChild<QToolButton*>()->click();
  EXPECT_EQ(FindBand(d.model(), kMaster)->filter, "Dataset.\"数量\" > 0");
  EXPECT_EQ(d.undoStack().count(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(LineOf(panel.editor("过滤条件"))->text(), "Dataset.\"数量\" > 0");

  // Without the run's report there is no tree to edit with.
  PropertyPanel bare(d, nullptr);
  EXPECT_FALSE(bare.editor("过滤条件")->findChild<QToolButton*>()->isEnabled());
}

TEST_F(PanelWidgets, PageSettingsRefuseMarginsBeyondThePaper) {
  Document d(start_, "t.fr3", true, false);
  PageSettingsDialog dialog(nullptr, d, 0);
  EXPECT_EQ(dialog.objectName(), "dlgPageSettings");
  EXPECT_EQ(dialog.paper()->currentText(), "A4");
  EXPECT_FALSE(dialog.field(0)->isEnabled()) << "the width only for 自定义";
  // Fields 2 and 4 are opposite margins. 150 + 70 = 220 is more than the 210 mm width of A4, so
  // accept refuses; with 10 in place of 70 the sum is 160 and fits.
  dialog.field(2)->setValue(150);
  dialog.field(4)->setValue(70);
  // Without this the dialog would be hidden from the start, and isVisible could not tell a refusal
  // from a close.
  dialog.show();
  dialog.accept();
  EXPECT_EQ(messages(), (std::vector<std::string>{"页边距超出了纸张！"}));
  EXPECT_TRUE(dialog.isVisible()) << "stays open";
  EXPECT_EQ(d.undoStack().count(), 0);

  dialog.field(4)->setValue(10);
  dialog.paper()->setCurrentIndex(dialog.paper()->findText("自定义"));
  EXPECT_TRUE(dialog.field(0)->isEnabled());
  dialog.field(0)->setValue(300);
  dialog.field(1)->setValue(400);
  // Landscape goes with a width of 300 and a height of 400: the two numbers are stored as entered,
  // not swapped.
  dialog.orientation()->setCurrentIndex(1);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  const PageSpec& p = d.model().pages[0];
  EXPECT_EQ(p.paper, "Custom");
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.height, 400);
  EXPECT_EQ(p.orientation, Orientation::kLandscape);
  EXPECT_EQ(p.marginLeft, 150);
  // The dialog edits the page's own settings and must carry its bands over unchanged.
  EXPECT_EQ(p.bands, start_.pages[0].bands);
  EXPECT_EQ(d.undoStack().count(), 1);
}

TEST_F(PanelWidgets, ReportSettingsChangeTheTextsAtTheOldDefaultFont) {
  Document d(start_, "t.fr3", true, false);
  ReportSettingsDialog dialog(nullptr, d);
  EXPECT_EQ(dialog.objectName(), "dlgReportSettings");
  EXPECT_EQ(dialog.title()->text(), "工程基本信息表");
  EXPECT_EQ(dialog.fontFamily()->currentText(), "宋体");
  EXPECT_EQ(dialog.fontSize()->value(), 9);
  // Two variables exist already, so the row added below has index 2.
  ASSERT_EQ(dialog.variables()->rowCount(), 2);
  dialog.show();

  dialog.addVariable();
  // The new row has no name yet, which gives the first message. Naming it like an existing
  // variable gives the second.
  dialog.accept();
  dialog.variables()->item(2, 0)->setText("jbxx_gcsx_gcmc");
  dialog.accept();
  EXPECT_EQ(messages(), (std::vector<std::string>{"变量名不能为空！", "变量[jbxx_gcsx_gcmc]已存在！"}));
  EXPECT_TRUE(dialog.isVisible());
  dialog.variables()->setCurrentCell(2, 0);
  // Takes the faulty row out again; otherwise the accept below would be refused too.
  dialog.removeVariable();

  std::vector<ObjectPath> atDefault;
  for (const ObjectPath& p : PageObjects(start_, 0))
    if (const auto* t = std::get_if<TextObject>(FindObject(start_, p)); t && t->font.size == 9) atDefault.push_back(p);
  // Makes sure that some text has the old size 9, so the loop at the end really tests a change.
  ASSERT_FALSE(atDefault.empty());
  dialog.fontSize()->setValue(10);
  dialog.printDialog()->setCurrentIndex(dialog.printDialog()->findText("不显示"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(d.undoStack().count(), 1);
  EXPECT_EQ(d.model().defaultFont.size, 10);
  EXPECT_EQ(d.model().printDialog, PrintDialogMode::kNo);
  for (const ObjectPath& p : PageObjects(start_, 0)) {
    const auto* before = std::get_if<TextObject>(FindObject(start_, p));
    if (!before) continue;
    const auto& after = std::get<TextObject>(*FindObject(d.model(), p));
    // Texts at the old default of 9 move to 10 with it; a text with another size keeps its own.
    EXPECT_EQ(after.font.size, before->font.size == 9 ? 10 : before->font.size) << before->content;
  }
}

TEST_F(PanelWidgets, TheBandDialogOffersValidKindsAndDetailDefaults) {
  Document d(start_, "t.fr3", true, false);
  // The selected master band is what makes the nested kinds available and becomes the parent of
  // the new band.
  d.select(Selection::OfBand(kMaster));
  BandDialog dialog(nullptr, d, 0, report_);
  EXPECT_EQ(dialog.objectName(), "dlgBand");
  EXPECT_GE(dialog.kind()->findText("明细数据"), 0);
  dialog.kind()->setCurrentIndex(dialog.kind()->findText("明细数据"));
  EXPECT_EQ(dialog.height()->text(), "10");
  EXPECT_EQ(dialog.dataset()->currentText(), "Dataset");
  EXPECT_EQ(dialog.keyField()->text(), "") << "Dataset has no PID";
  dialog.dataset()->setCurrentIndex(dialog.dataset()->findText("frxDatasetDehl"));
  // The key field is proposed from the chosen set: Dataset has no PID and leaves it empty,
  // frxDatasetDehl has one and gets PID with ID as the master field.
  EXPECT_EQ(dialog.keyField()->text(), "PID");
  EXPECT_EQ(dialog.masterField()->text(), "ID");
  dialog.show();
  dialog.name()->setText("Master");
  dialog.accept();
  EXPECT_EQ(messages(), (std::vector<std::string>{"名称[Master]已被使用！"}));
  EXPECT_TRUE(dialog.isVisible());
  dialog.name()->setText("Lines");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  // The path {2, 0} is the first child of band 2, so the band was added inside the selected one
  // and not beside it.
  const Band* added = FindBand(d.model(), BandPath{0, {2, 0}});
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "Lines");
  EXPECT_EQ(added->dataset, "frxDatasetDehl");
  EXPECT_EQ(added->keyField, "PID");
  EXPECT_EQ(added->masterField, "ID");

  // Without a data band selected, the nested kinds are not offered.
  Document top(start_, "t.fr3", true, false);
  top.select(Selection::OfBand(kHeader));
  BandDialog topDialog(nullptr, top, 0, report_);
  // findText gives -1 for an entry that is not in the list.
  EXPECT_LT(topDialog.kind()->findText("明细数据"), 0);
  topDialog.kind()->setCurrentIndex(topDialog.kind()->findText("背景"));
  EXPECT_EQ(topDialog.height()->text(), "0");
  // A background band takes no data, so there is no set to choose.
  EXPECT_FALSE(topDialog.dataset()->isEnabled());
}

TEST_F(PanelWidgets, TheExpressionDialogInsertsChecksAndSetsInOneStep) {
  Document d(start_, "t.fr3", true, false);
  const ObjectPath code = WithContent(start_, "表2-01");
  ExpressionDialog dialog(nullptr, d, ExpressionTarget::Content(code), report_);
  EXPECT_EQ(dialog.objectName(), "dlgExpression");
  EXPECT_EQ(dialog.windowTitle(), "表达式编辑");
  EXPECT_EQ(dialog.editor()->toPlainText(), "表2-01");
  auto* model = qobject_cast<DataTreeModel*>(dialog.tree()->model());
  ASSERT_NE(model, nullptr);
  // Row 1 of the first group is the second bound set, and row 1 below it that set's second field.
  // The asserts on the texts stop the test if the tree's order changes.
  const QModelIndex dehl = model->index(1, 0, model->index(0, 0));
  ASSERT_EQ(dehl.data().toString(), "frxDatasetDehl");
  const QModelIndex material = model->index(1, 0, dehl);
  ASSERT_EQ(material.data().toString(), "材料名称");

  dialog.editor()->setPlainText("");
  dialog.insertEntry(material);
  // Outside brackets the entry brings its own pair.
  EXPECT_EQ(dialog.editor()->toPlainText(), "[frxDatasetDehl.\"材料名称\"]");
  // Inside the brackets (after a Chinese character, counted in bytes) it goes in bare.
  dialog.editor()->setPlainText("合计[]");
  QTextCursor cursor = dialog.editor()->textCursor();
  // Position 3 lies between the brackets, as the cursor counts 合, 计 and [ as one each. In UTF-8
  // the same place is byte 3 + 3 + 1 = 7, so the dialog has to convert before it looks for the
  // bracket.
  cursor.setPosition(3);
  dialog.editor()->setTextCursor(cursor);
  const QModelIndex pageEntry = model->index(0, 0, model->index(3, 0));
  ASSERT_EQ(pageEntry.data().toString(), "Page");
  dialog.insertEntry(pageEntry);
  EXPECT_EQ(dialog.editor()->toPlainText(), "合计[Page]");

  // Checks the text left by the insertion above, which is valid; the next check has an unknown
  // field.
  dialog.check();
  dialog.editor()->setPlainText("[Dataset.\"无\"]");
  dialog.check();
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], "表达式正确。");
  EXPECT_NE(messages()[1].find("名称[Dataset.\"无\"]不存在！"), std::string::npos) << messages()[1];
  EXPECT_EQ(d.undoStack().count(), 0) << "checking changes nothing";

  // The entry function runs the dialog modally; "确定" sets the entry as one step.
  QTimer::singleShot(0, [] {
    auto* shown = qobject_cast<ExpressionDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    shown->editor()->setPlainText("第[Page]页");
    shown->accept();
  });
  EXPECT_TRUE(RunExpressionDialog(nullptr, d, ExpressionTarget::Content(code), report_));
  EXPECT_EQ(d.undoStack().count(), 1);
  EXPECT_EQ(std::get<TextObject>(*FindObject(d.model(), code)).content, "第[Page]页");
  // No timer is set for this call: it has to return false without opening a dialog, since an open
  // one would wait for input.
  EXPECT_FALSE(RunExpressionDialog(nullptr, d, ExpressionTarget::Content(Named(start_, "Picture1")), report_))
      << "a picture has no expression";
}

}  // namespace
}  // namespace rpt::design
