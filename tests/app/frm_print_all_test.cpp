// The report list dialog "批量打印设置" under the offscreen platform: its form (names,
// texts, sizes, fonts, the order on the bottom panel), the pages by side, the lists it
// shows and passes ticks and highlights on from, the swatch, the pop-up menu, preview and
// double-click, and every command refused while a batch runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/unhandled_error.h"
#include "app/ui/frm_print_all.h"
#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/text/gbk.h"
#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"
#include "platform/zip/zip_writer.h"
#include "reports/print_all/disc_locator.h"
#include "tests/support/files.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using Kind = testsupport::ScriptedUi::Call::Kind;
using Strings = std::vector<std::string>;

const std::string kGuid = "{9788D84E-9C63-447A-B44D-BB745ABD58DB}";

template <typename T>
T* Child(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The attributes file of a generated bid file: 2 bytes, then six texts of a 32-bit
// little-endian length and bytes, the fourth the status text, the sixth "True".
std::string GeneratedAttributes() {
  std::string bytes(2, '\0');
  for (const std::string& text : {std::string(), std::string(), std::string("工程"), kGuid,
                                  std::string(), std::string("True")}) {
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((text.size() >> (8 * b)) & 0xFF);
    bytes += text;
  }
  return bytes;
}

// Every command of the dialog that a batch disables, by name.
const char* const kCommands[] = {"btnOutPDF", "btnPreView",    "btnPrint",     "btnCancel",
                                 "cxpgcntrl1", "CheckListBox1", "CheckListBox2", "PrintColor"};

class FrmPrintAllTest : public testsupport::ScriptedUiTest {
 protected:
  FrmPrintAllTest() {
    InitGlobals(dir_.path() + "app/");
    g_PrjAttri = std::make_unique<TPrjAttri>();
    for (const char* folder : {"投标报表", "招标报表", "我的工程/Temp"})
      std::filesystem::create_directories(g_AppPath + folder);
    for (const char* file :
         {"投标报表/表2-02 b.fr3", "投标报表/表2-01 a.fr3", "投标报表/表2-03 c.fr3", "招标报表/表1-01 z.fr3"})
      testsupport::WriteBytes(g_AppPath + file, "");
  }
  ~FrmPrintAllTest() override {
    form_.reset();
    g_PrjAttri.reset();
  }

  // The dialog over a controller made now for the side set, shown as exec shows it.
  TfrmPrintAll& Show(IDiscLocator* disc = nullptr) {
    form_.reset();
    report_ = std::make_unique<TPrintReport>(nullptr, nullptr, 0, ui, disc);
    form_ = std::make_unique<TfrmPrintAll>(*report_);
    form_->show();
    return *form_;
  }
  // The names of the disabled commands and actions of the shown dialog.
  Strings Disabled() {
    Strings names;
    for (const char* name : kCommands)
      if (!Child<QWidget>(*form_, name)->isEnabled()) names.push_back(name);
    for (QAction* action : Child<QMenu>(*form_, "RightMenu")->actions())
      if (!action->isEnabled()) names.push_back(action->objectName().toStdString());
    return names;
  }
  // A side file with the report key `key` beside the template `name` of `folder`.
  void SideFile(const std::string& folder, const std::string& name, const std::string& key) {
    testsupport::WriteBytes(g_AppPath + folder + name + ".rpm", "[DataSet]\r\nToken=" + key + "\r\n");
  }

  testsupport::TempDir dir_;
  std::unique_ptr<TPrintReport> report_;
  std::unique_ptr<TfrmPrintAll> form_;
};

TEST_F(FrmPrintAllTest, FormNamesTextsSizesAndFonts) {
  g_IsOutPDF = true;
  g_PrjAttri->StatusText = kGuid;
  TfrmPrintAll& form = Show();
  g_IsOutPDF = false;
  EXPECT_EQ(form.objectName(), "PrintReport");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("批量打印设置"));
  EXPECT_EQ(form.size(), QSize(545, 373));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
  EXPECT_EQ(form.font().pixelSize(), 13);

  auto* caption = Child<QLabel>(form, "cxlblCaption");
  EXPECT_EQ(caption->text(), QStringLiteral("选择要打印的报表："));
  EXPECT_EQ(caption->font().pixelSize(), 15);
  EXPECT_EQ(caption->parentWidget()->objectName(), "pnl2");
  EXPECT_EQ(Child<QLabel>(form, "lbl1")->text(), QStringLiteral("水印\n颜色"));
  for (const char* list : {"CheckListBox1", "CheckListBox2"}) {
    const QFont font = Child<QListWidget>(form, list)->font();
    EXPECT_EQ(font.family(), QStringLiteral("宋体")) << list;
    EXPECT_EQ(font.pointSize(), 10) << list;
  }

  // The bottom panel: 45 high along the bottom, the swatch and its label at the left, the
  // buttons at the right in their order, the last one near the right edge.
  auto* bottom = Child<QFrame>(form, "pnl1");
  EXPECT_EQ(bottom->geometry(), QRect(0, 373 - 45, 545, 45));
  EXPECT_EQ(Child<QFrame>(form, "pnl2")->y(), 0);
  auto* swatch = Child<QFrame>(form, "PrintColor");
  EXPECT_EQ(swatch->size(), QSize(60, 23));
  auto* label = Child<QLabel>(form, "lbl1");
  EXPECT_EQ(swatch->parentWidget(), bottom);
  EXPECT_LT(swatch->x(), label->x());
  const std::pair<const char*, const char*> buttons[] = {
      {"btnOutPDF", "导出PDF"}, {"btnPreView", "报表预览"}, {"btnPrint", "打印"}, {"btnCancel", "退出"}};
  int left = label->geometry().right();
  for (const auto& [name, text] : buttons) {
    auto* button = Child<QPushButton>(form, name);
    EXPECT_EQ(button->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(button->parentWidget(), bottom) << name;
    EXPECT_TRUE(button->isVisible()) << name;
    EXPECT_GT(button->x(), left) << name;
    left = button->geometry().right();
  }
  EXPECT_GT(left, 545 - 20);

  auto* pages = Child<QTabWidget>(form, "cxpgcntrl1");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("招标报表"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("投标报表"));
  EXPECT_EQ(pages->widget(0)->objectName(), "cxtbshtZBReport");
  EXPECT_EQ(pages->widget(1)->objectName(), "cxtbshtTBReport");
  EXPECT_TRUE(pages->widget(0)->isAncestorOf(Child<QListWidget>(form, "CheckListBox1")));
  EXPECT_TRUE(pages->widget(1)->isAncestorOf(Child<QListWidget>(form, "CheckListBox2")));
  QStringList items;
  for (QAction* a : Child<QMenu>(form, "RightMenu")->actions()) items << a->objectName() + "=" + a->text();
  EXPECT_EQ(items, (QStringList{"N1=全部选中(&X)", "N2=全部不选(&Y)", "N3=反转选中(&Z)"}));
}

// The pages and lists by side, "导出PDF" only on the bid side with a generated bid file,
// the sorted and ticked lists as the controller fills them at each show.
TEST_F(FrmPrintAllTest, PagesAndListsBySide) {
  struct Case {
    const char* name;
    int side;
    bool generated;
    bool tenderTab;
    Strings tender;
    bool outPdf;
  };
  const Strings bid = {"表2-01 a", "表2-02 b", "表2-03 c"};
  const Case cases[] = {
      {"bid side, generated", 0, true, false, {}, true},
      {"bid side, not generated", 0, false, false, {}, false},
      {"tender side", 1, true, true, {"表1-01 z"}, false},
  };
  g_IsOutPDF = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SetInfo->MakSide = static_cast<std::uint8_t>(c.side);
    g_PrjAttri->StatusText = c.generated ? kGuid : "abc";
    TfrmPrintAll& form = Show();
    auto* pages = Child<QTabWidget>(form, "cxpgcntrl1");
    EXPECT_EQ(pages->isTabVisible(0), c.tenderTab);
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(Child<QPushButton>(form, "btnOutPDF")->isVisible(), c.outPdf);
    for (const auto& [list, expected] : {std::pair{"CheckListBox1", c.tender}, std::pair{"CheckListBox2", bid}}) {
      auto* widget = Child<QListWidget>(form, list);
      Strings shown;
      for (int i = 0; i < widget->count(); ++i) {
        shown.push_back(widget->item(i)->text().toStdString());
        EXPECT_EQ(widget->item(i)->checkState(), Qt::Checked) << list << " " << i;
      }
      EXPECT_EQ(shown, expected) << list;
      EXPECT_TRUE(widget->selectedItems().isEmpty()) << list;
    }
  }
  g_IsOutPDF = false;
  // A template added between two shows appears at the next.
  testsupport::WriteBytes(g_AppPath + "投标报表/表2-00 new.fr3", "");
  form_->hide();
  form_->show();
  EXPECT_EQ(Child<QListWidget>(*form_, "CheckListBox2")->item(0)->text(), "表2-00 new");
}

// Ticks and highlights reach the controller; the pop-up menu's commands show their result
// on the page shown; "Check" keeps its item unticked.
TEST_F(FrmPrintAllTest, TicksHighlightsAndThePopUpMenu) {
  testsupport::WriteBytes(g_AppPath + "Config.ini", ToGbk("[Other]\r\nCheck=表2-03 c\r\n"));
  g_SetInfo->MakSide = 1;
  TfrmPrintAll& form = Show();
  auto* bid = Child<QListWidget>(form, "CheckListBox2");
  auto* tender = Child<QListWidget>(form, "CheckListBox1");
  const auto ticks = [](QListWidget* list) {
    std::string marks;
    for (int i = 0; i < list->count(); ++i) marks += list->item(i)->checkState() == Qt::Checked ? 'x' : '.';
    return marks;
  };
  EXPECT_EQ(ticks(bid), "xx.");
  bid->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(report_->List(ReportPage::kBid).checked, (std::vector<bool>{true, false, false}));
  bid->setCurrentRow(2);
  EXPECT_EQ(report_->List(ReportPage::kBid).current, 2);

  QMenu* menu = Child<QMenu>(form, "RightMenu");
  const auto trigger = [menu](const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) a->trigger();
  };
  trigger("N3");
  EXPECT_EQ(ticks(bid), ".xx");
  EXPECT_EQ(bid->currentRow(), 2) << "the highlight stays";
  trigger("N2");
  EXPECT_EQ(ticks(bid), "...");
  trigger("N1");
  EXPECT_EQ(ticks(bid), "xx.");
  // On the tender page the menu acts on the tender list only.
  Child<QTabWidget>(form, "cxpgcntrl1")->setCurrentIndex(0);
  trigger("N2");
  EXPECT_EQ(ticks(tender), ".");
  EXPECT_EQ(ticks(bid), "xx.");
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(FrmPrintAllTest, SwatchOpensTheColourDialogAndShowsTheChoice) {
  g_WaterColor = 0x00808080;
  TfrmPrintAll& form = Show();
  auto* swatch = Child<QFrame>(form, "PrintColor");
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
  ui.AnswerCancel();
  QTest::mouseClick(swatch, Qt::LeftButton);
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
  ui.AnswerColor(0x000000FF);
  QTest::mouseClick(swatch, Qt::LeftButton);
  const auto asked = ui.CallsOf(Kind::kChooseColor);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].color, 0x00808080u);
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(g_WaterColor, 0x000000FFu);
  // The next dialog opens red.
  TfrmPrintAll& next = Show();
  EXPECT_EQ(Child<QFrame>(next, "PrintColor")->palette().color(QPalette::Window), QColor(255, 0, 0));
}

// "报表预览" takes the highlighted item, not a ticked one; a double-click previews its
// item; a raising preview reaches the general error box and every command is enabled
// after it, as after every batch.
TEST_F(FrmPrintAllTest, PreviewAndDoubleClickRunTheHighlightedItem) {
  SideFile("投标报表/", "表2-02 b", "NOSUCH");
  SideFile("投标报表/", "表2-03 c", "NOSUCH");
  TfrmPrintAll& form = Show();
  auto* bid = Child<QListWidget>(form, "CheckListBox2");
  auto* preview = Child<QPushButton>(form, "btnPreView");
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(ui.Messages(), Strings{"请选择需要预览的报表"});
  // A list taking the focus from the keyboard makes its first item current without
  // selecting it: nothing is highlighted yet.
  ui.ClearCalls();
  QApplication::setActiveWindow(&form);
  bid->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(bid->hasFocus());
  ASSERT_EQ(bid->currentRow(), 0);
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(ui.Messages(), Strings{"请选择需要预览的报表"});

  ui.ClearCalls();
  bid->item(1)->setCheckState(Qt::Unchecked);
  bid->setCurrentRow(1);
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(ui.Messages(), Strings{"表2-02 b.fr3报表数据集不存在！"});
  EXPECT_EQ(ui.CallsOf(Kind::kMessage)[0].caption, "报表");

  ui.ClearCalls();
  const QRect item = bid->visualItemRect(bid->item(2));
  // A press and release, then the double click (QTest sends the double click alone).
  QTest::mouseClick(bid->viewport(), Qt::LeftButton, {}, item.center());
  QTest::mouseDClick(bid->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_EQ(ui.Messages(), Strings{"表2-03 c.fr3报表数据集不存在！"});
  EXPECT_TRUE(Disabled().empty());

  ui.ClearCalls();
  ui.OnProcessEvents(1, [] { throw Error("预览失败"); });
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(ui.Messages(), Strings{std::string(kUnhandledErrorText)});
  EXPECT_TRUE(Disabled().empty());
  EXPECT_TRUE(form.isVisible());
}

// While the print loop runs (at its pump of pending events) every command is disabled and
// nothing it offers starts anything: no export, no preview, no close; afterwards all are
// enabled again.
TEST_F(FrmPrintAllTest, DuringABatchNothingStartsAndNothingCloses) {
  const std::string disc = dir_.path() + "disc/";
  std::filesystem::create_directories(disc);
  {
    MemoryZipOutput out;
    ZipWriter writer(out, kPackageSignatures);
    writer.AddBytes("ATemp.arr", GeneratedAttributes(), 1700000000);
    writer.Finish();
    testsupport::WriteBytes(disc + "投标文件.SL", out.Bytes());
  }
  testsupport::WriteBytes(g_TempDir + "ATemp.arr", GeneratedAttributes());
  g_IsOutPDF = true;
  g_PrjAttri->StatusText = kGuid;
  FolderDiscLocator locator({{"sr0", disc}});
  TfrmPrintAll& form = Show(&locator);
  g_IsOutPDF = false;
  Child<QListWidget>(form, "CheckListBox2")->setCurrentRow(0);
  Strings disabled;
  bool pumped = false;
  ui.OnProcessEvents(1, [&] {
    pumped = true;
    disabled = Disabled();
    QTest::mouseClick(Child<QPushButton>(form, "btnOutPDF"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "btnPreView"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(form, "btnCancel"), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_Escape);
    form.close();
  });
  QTest::mouseClick(Child<QPushButton>(form, "btnPrint"), Qt::LeftButton);
  ASSERT_TRUE(pumped);
  EXPECT_EQ(disabled, (Strings{"btnOutPDF", "btnPreView", "btnPrint", "btnCancel", "cxpgcntrl1",
                               "CheckListBox1", "CheckListBox2", "PrintColor", "N1", "N2", "N3"}));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(ui.CallsOf(Kind::kSaveFile).empty());
  EXPECT_TRUE(ui.Messages().empty());
  // The loop went through the three ticked reports.
  EXPECT_EQ(ui.CallsOf(Kind::kStepProgress).size(), 3u);
  EXPECT_TRUE(Disabled().empty());

  // Enabled, Escape closes.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace morvex
