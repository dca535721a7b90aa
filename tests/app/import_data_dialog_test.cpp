// The spreadsheet import dialog ImportData under the offscreen platform: its names and
// captions, the row-number fields, the sheet list, and a click in the preview.
#include "import/ui/import_data_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <string>

#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/sheets/sheet_files.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

// Finds a descendant of any depth by its object name. EXPECT_NE is used because ASSERT_NE cannot
// stand in a function that returns a value, so a missing child is reported by name and comes back
// as null.
template <class T = QWidget>
T* Child(const QWidget& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// GoogleTest builds a new fixture for each test, so a mapping set in one test does not reach the
// next. A dialog is local to the test body and goes away before the logic it refers to.
class ImportDataDialogTest : public testsupport::ScriptedUiTest {
 protected:
  ImportDataDialogTest() {
    testsupport::WriteSheet(dir / "in.xlsx", {{"编码", "类别", "名称"}, {"500101001001", "8", "土方"}});
    // The workbook is opened before a test makes its dialog, which therefore starts with the path,
    // the sheet and the preview rows already there.
    EXPECT_TRUE(logic.OpenPath(dir / "in.xlsx"));
  }
  testsupport::TempDir dir;
  ImportDataLogic logic{ui, nullptr, nullptr, nullptr, 0, true};
};

TEST_F(ImportDataDialogTest, NamesAndCaptions) {
  ImportData dialog(logic);
  EXPECT_EQ(dialog.objectName(), "ImportData");
  EXPECT_EQ(dialog.windowTitle(), "导入Excel");
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"文件路径：", "工  作 表：", "起始行：", "末尾行：", "字段对应设置"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  EXPECT_EQ(Child<QGroupBox>(dialog, "grpset")->title(), "参数设置");
  EXPECT_EQ(Child<QCheckBox>(dialog, "chkfb")->text(), "分部");
  EXPECT_EQ(Child<QCheckBox>(dialog, "chkqd")->text(), "清单");
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkfb")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkqd")->isChecked());
  EXPECT_EQ(Child<QPushButton>(dialog, "btnOpen")->text(), "打开");
  EXPECT_EQ(Child<QPushButton>(dialog, "btnOk")->text(), "确定");
  EXPECT_EQ(Child<QPushButton>(dialog, "btnCancel")->text(), "取消");
  EXPECT_TRUE(Child<QLineEdit>(dialog, "edtPath")->isReadOnly());
  EXPECT_EQ(Child<QLineEdit>(dialog, "edtPath")->text().toStdString(), dir / "in.xlsx");
  EXPECT_EQ(Child<QLineEdit>(dialog, "edtStart")->text(), "2");
  EXPECT_EQ(Child<QLineEdit>(dialog, "edtEnd")->text(), "0");
  auto* mapping = Child<QTreeWidget>(dialog, "CxColumn");
  EXPECT_EQ(mapping->headerItem()->text(0), "名称");
  EXPECT_EQ(mapping->headerItem()->text(1), "对应列");
  // Stops the test here if rows are missing, since topLevelItem(6) would then be null.
  ASSERT_EQ(mapping->topLevelItemCount(), 7);
  EXPECT_EQ(mapping->topLevelItem(0)->text(0), "项目编码");
  EXPECT_EQ(mapping->topLevelItem(6)->text(0), "备注");
  auto* preview = Child<QTableView>(dialog, "CxSheet");
  EXPECT_FALSE(preview->isSortingEnabled());
  QAbstractItemModel& model = *preview->model();
  // Model column 0 holds the row numbers under an empty header, so the three sheet columns A to C
  // are model columns 1 to 3. Rows are shifted as well: model row 1 is sheet row 2.
  ASSERT_EQ(model.columnCount(), 4);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "C");
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.index(1, 0).data().toString(), "2");
  EXPECT_EQ(model.index(1, 1).data().toString(), "500101001001");
}

TEST_F(ImportDataDialogTest, RowNumberFieldsTakeNineDigitsAndNoLetters) {
  ImportData dialog(logic);
  for (const char* name : {"edtStart", "edtEnd"}) {
    SCOPED_TRACE(name);
    auto* edit = Child<QLineEdit>(dialog, name);
    // The initial "2" or "0" would otherwise count towards the nine digits.
    edit->clear();
    // Typed key by key, because setText would bypass a validator. Dropping a and b from the eleven
    // characters leaves exactly nine digits, so the next key tests the limit.
    QTest::keyClicks(edit, QStringLiteral("1a2b3456789"));
    EXPECT_EQ(edit->text(), "123456789");
    QTest::keyClicks(edit, QStringLiteral("0"));
    EXPECT_EQ(edit->text(), "123456789") << "no tenth digit";
  }
}

TEST_F(ImportDataDialogTest, TheSheetListTakesNoTyping) {
  ImportData dialog(logic);
  auto* sheets = Child<QComboBox>(dialog, "cbbsheet");
  EXPECT_FALSE(sheets->isEditable());
  ASSERT_EQ(sheets->count(), 1);
  EXPECT_EQ(sheets->currentText(), "Sheet1");
}

TEST_F(ImportDataDialogTest, AClickInPreviewColumnCFillsTheFocusedMappingRow) {
  ImportData dialog(logic);
  // The view needs its real layout before visualRect can give the place to click.
  dialog.show();
  auto* mapping = Child<QTreeWidget>(dialog, "CxColumn");
  // The click writes to the current mapping row, so this row must be chosen first.
  mapping->setCurrentItem(mapping->topLevelItem(2));
  auto* preview = Child<QTableView>(dialog, "CxSheet");
  const QRect cell = preview->visualRect(preview->model()->index(0, 3));
  // Item views take mouse events on their viewport, and visualRect uses its coordinates.
  QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(mapping->topLevelItem(2)->text(1), "C");
  EXPECT_EQ(logic.mapping[2], "C");
  const QRect number = preview->visualRect(preview->model()->index(0, 0));
  // Row 2 already holds "C"; the still empty row 3 would reveal any text written by this click.
  mapping->setCurrentItem(mapping->topLevelItem(3));
  QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, number.center());
  EXPECT_EQ(mapping->topLevelItem(3)->text(1), "") << "the row-number column does nothing";
}

TEST_F(ImportDataDialogTest, OkRunsTheChecksAndCancelRejects) {
  ImportData dialog(logic);
  QTest::mouseClick(Child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
  // Nothing is mapped yet, so the check stops at the first mapping row. Comparing the whole list
  // also shows that no second message follows.
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"请指定【项目编码】对应的列！"});
  // A dialog that was never finished also reports Rejected, so this shows that OK did not accept
  // it.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  QTest::mouseClick(Child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace morvex
