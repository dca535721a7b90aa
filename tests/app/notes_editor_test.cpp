// The notes page editor under the offscreen platform: its toolbar items in order with
// their names, captions and icons, what each item does to a selection, the toolbar
// following the cursor without touching the document, the clipboard, undo and redo, the
// read-only state and the open and save items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontComboBox>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/notes_editor.h"
#include "platform/rtf/notes_document.h"
#include "platform/rtf/rtf.h"
#include "tests/support/files.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::WriteBytes;

std::string Fixture(const std::string& name) {
  return ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/" + name);
}

class NotesEditorTest : public testsupport::ScriptedUiTest {
 protected:
  NotesEditorTest() {
    editor_ = std::make_unique<NotesEditor>(notes_, kTenderNotesNames);
    editor_->resize(1400, 500);
    editor_->show();
    editor_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  }
  ~NotesEditorTest() override { editor_.reset(); }

  QTextEdit& Edit() { return editor_->Editor(); }
  // A person's click on the item's tool button.
  void Click(NotesItem item) {
    QWidget* button = editor_->ToolBar().widgetForAction(&editor_->Action(item));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  bool Checked(NotesItem item) { return editor_->Action(item).isChecked(); }
  // Replaces the content with "abc def ghi" and selects "def".
  void SelectMiddleWord() {
    Edit().setPlainText(QStringLiteral("abc def ghi"));
    QTextCursor cursor(&notes_.document());
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    Edit().setTextCursor(cursor);
  }
  // The character format of the character at `position`.
  QTextCharFormat FormatAt(int position) {
    QTextCursor cursor(&notes_.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
  }

  testsupport::TempDir dir_;
  NotesDocument notes_;
  std::unique_ptr<NotesEditor> editor_;
};

// The editor edits the document itself, 宋体 9 pt by default, leaving it unmodified. The
// toolbar holds the items in order, named as the page's names give them, each action
// showing its caption as text and tooltip and an icon; the boxes are a font box and a
// size box of 1 to 1638 that acts only when its value is set.
TEST_F(NotesEditorTest, ToolbarItemsInOrder) {
  for (const NotesEditorNames* names : {&kTenderNotesNames, &kBidNotesNames}) {
    NotesDocument notes;
    notes.load(Fixture("basic.rtf"));
    NotesEditor editor(notes, *names);
    EXPECT_EQ(editor.Editor().document(), &notes.document());
    EXPECT_FALSE(notes.isModified());
    EXPECT_EQ(notes.document().defaultFont().family().toStdString(), "宋体");
    EXPECT_EQ(notes.document().defaultFont().pointSize(), 9);
    EXPECT_EQ(editor.Editor().objectName(), names->editor);
    EXPECT_TRUE(editor.objectName().isEmpty());
    std::vector<std::string> shown;
    for (QAction* action : editor.ToolBar().actions()) {
      QWidget* widget = editor.ToolBar().widgetForAction(action);
      shown.push_back(qobject_cast<QToolButton*>(widget) != nullptr
                          ? action->objectName().toStdString()
                          : widget->objectName().toStdString());
    }
    EXPECT_THAT(shown, ElementsAreArray(names->items));
  }
  const struct {
    NotesItem item;
    const char* caption;
  } captions[] = {{NotesItem::kOpen, "打开"},      {NotesItem::kSave, "保存"},
                  {NotesItem::kUndo, "撤消"},      {NotesItem::kRedo, "恢复"},
                  {NotesItem::kCut, "剪切"},       {NotesItem::kCopy, "复制"},
                  {NotesItem::kPaste, "粘贴"},     {NotesItem::kBold, "加粗"},
                  {NotesItem::kItalic, "斜体"},    {NotesItem::kUnderline, "下划线"},
                  {NotesItem::kColor, "颜色"},     {NotesItem::kLeft, "左对齐"},
                  {NotesItem::kCenter, "居中"},    {NotesItem::kRight, "右对齐"}};
  for (const auto& c : captions) {
    QAction& action = editor_->Action(c.item);
    EXPECT_EQ(action.text().toStdString(), c.caption);
    EXPECT_EQ(action.toolTip().toStdString(), c.caption);
    EXPECT_FALSE(action.icon().isNull()) << c.caption;
  }
  EXPECT_EQ(editor_->SizeBox().minimum(), 1);
  EXPECT_EQ(editor_->SizeBox().maximum(), 1638);
  EXPECT_FALSE(editor_->SizeBox().keyboardTracking());
  EXPECT_GT(editor_->FontBox().count(), 0);
}

// Beside the navigation tree of the main window at its restored 1024 px the page is
// about 848 px wide: every item still stands on the toolbar, none behind its overflow
// button.
TEST_F(NotesEditorTest, TheWholeToolbarFitsBesideTheNavigationTree) {
  editor_->resize(840, 500);
  QApplication::processEvents();
  for (int i = 0; i < kNotesItemCount; ++i) {
    QWidget* button = editor_->ToolBar().widgetForAction(&editor_->Action(static_cast<NotesItem>(i)));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_TRUE(button->isVisible()) << "item " << i << " is behind the overflow button";
  }
}

// Bold, italic and underline each set their attribute on the selection, leave the text
// around it alone and a second click clears it.
TEST_F(NotesEditorTest, CharacterItemsToggleTheSelection) {
  const struct {
    NotesItem item;
    std::function<bool(const QTextCharFormat&)> has;
  } cases[] = {
      {NotesItem::kBold, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
      {NotesItem::kItalic, [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {NotesItem::kUnderline, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(editor_->Action(c.item).text().toStdString());
    SelectMiddleWord();
    Click(c.item);
    EXPECT_TRUE(Checked(c.item));
    EXPECT_TRUE(c.has(FormatAt(4)));
    EXPECT_TRUE(c.has(FormatAt(6)));
    EXPECT_FALSE(c.has(FormatAt(2)));
    EXPECT_FALSE(c.has(FormatAt(8)));
    Click(c.item);
    EXPECT_FALSE(Checked(c.item));
    EXPECT_FALSE(c.has(FormatAt(5)));
  }
}

// A font picked in the box becomes the selection's family; a size set in the box (Enter)
// its size, and the box takes no letters.
TEST_F(NotesEditorTest, FontAndSizeBoxesSetTheSelection) {
  SelectMiddleWord();
  QFontComboBox& fonts = editor_->FontBox();
  const int pick = fonts.count() - 1;
  const QString family = fonts.itemText(pick);
  fonts.setCurrentIndex(pick);
  emit fonts.textActivated(family);  // the signal of a person's pick in the list
  EXPECT_EQ(FormatAt(5).fontFamilies().toStringList(), QStringList{family});
  EXPECT_TRUE(FormatAt(1).fontFamilies().toStringList().isEmpty());

  QSpinBox& size = editor_->SizeBox();
  size.setFocus();
  size.selectAll();
  QTest::keyClicks(&size, QStringLiteral("14"));
  EXPECT_NE(FormatAt(5).fontPointSize(), 14) << "no change at every key";
  QTest::keyClick(&size, Qt::Key_Return);
  EXPECT_EQ(FormatAt(5).fontPointSize(), 14);
  EXPECT_EQ(FormatAt(1).fontPointSize(), 0);

  size.selectAll();
  QTest::keyClicks(&size, QStringLiteral("abc"));
  QTest::keyClick(&size, Qt::Key_Return);
  EXPECT_EQ(size.value(), 14);
  EXPECT_EQ(FormatAt(5).fontPointSize(), 14);
}

// "颜色" asks for a colour starting at the last one, colours the selection and shows the
// swatch; Cancel keeps the colour.
TEST_F(NotesEditorTest, ColorItemColoursTheSelection) {
  SelectMiddleWord();
  ui.AnswerColor(0x0000FFu);  // red, 0x00BBGGRR
  Click(NotesItem::kColor);
  EXPECT_EQ(FormatAt(5).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(editor_->LastColor(), 0x0000FFu);
  const QImage swatch = editor_->Action(NotesItem::kColor).icon().pixmap(16, 16).toImage();
  EXPECT_EQ(swatch.pixelColor(8, 8), QColor(255, 0, 0));

  ui.AnswerCancel();
  Click(NotesItem::kColor);
  EXPECT_EQ(FormatAt(5).foreground().color(), QColor(255, 0, 0));
  const std::vector<ScriptedUi::Call> asked = ui.CallsOf(ScriptedUi::Call::kChooseColor);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].color, 0u);
  EXPECT_EQ(asked[1].color, 0x0000FFu);
}

// Each alignment item sets its paragraph's alignment and is the only one checked, also
// when clicked again; the cursor in justified text checks none.
TEST_F(NotesEditorTest, AlignmentItemsCheckOnlyThemselves) {
  SelectMiddleWord();
  const struct {
    NotesItem item;
    Qt::Alignment alignment;
  } cases[] = {{NotesItem::kCenter, Qt::AlignHCenter},
               {NotesItem::kCenter, Qt::AlignHCenter},
               {NotesItem::kRight, Qt::AlignRight},
               {NotesItem::kLeft, Qt::AlignLeft}};
  for (const auto& c : cases) {
    Click(c.item);
    EXPECT_EQ(notes_.document().firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              c.alignment);
    for (NotesItem item : {NotesItem::kLeft, NotesItem::kCenter, NotesItem::kRight})
      EXPECT_EQ(Checked(item), item == c.item);
  }
  QTextCursor cursor(&notes_.document());
  cursor.movePosition(QTextCursor::End);
  QTextBlockFormat justified;
  justified.setAlignment(Qt::AlignJustify);
  cursor.insertBlock(justified);
  cursor.insertText(QStringLiteral("两端对齐"));
  Edit().setTextCursor(cursor);
  EXPECT_FALSE(Checked(NotesItem::kLeft) || Checked(NotesItem::kCenter) ||
               Checked(NotesItem::kRight));
}

// The toolbar follows the cursor: in bold 12 pt 黑体 centred text (a font that may not
// be installed) bold is checked, the boxes show 12 and 黑体 and only "居中" is checked; in
// plain text the defaults show, 宋体 9 pt. Moving through the document and selecting all
// leave it unmodified.
TEST_F(NotesEditorTest, ToolbarFollowsTheCursorWithoutChangingTheDocument) {
  QTextCursor cursor(&notes_.document());
  cursor.insertText(QStringLiteral("普通"));
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.insertBlock(centred);
  QTextCharFormat heavy;
  heavy.setFontWeight(QFont::Bold);
  heavy.setFontPointSize(12);
  heavy.setFontFamilies({QStringLiteral("黑体")});
  cursor.insertText(QStringLiteral("标题文字"), heavy);
  notes_.setModified(false);

  QTextCursor at(&notes_.document());
  at.setPosition(5);
  Edit().setTextCursor(at);
  EXPECT_TRUE(Checked(NotesItem::kBold));
  EXPECT_FALSE(Checked(NotesItem::kItalic));
  EXPECT_EQ(editor_->SizeBox().value(), 12);
  EXPECT_EQ(editor_->FontBox().currentText().toStdString(), "黑体");
  EXPECT_FALSE(Checked(NotesItem::kLeft));
  EXPECT_TRUE(Checked(NotesItem::kCenter));
  EXPECT_FALSE(Checked(NotesItem::kRight));

  at.setPosition(1);
  Edit().setTextCursor(at);
  EXPECT_FALSE(Checked(NotesItem::kBold));
  EXPECT_EQ(editor_->SizeBox().value(), 9);
  EXPECT_EQ(editor_->FontBox().currentText().toStdString(), "宋体");
  EXPECT_TRUE(Checked(NotesItem::kLeft));

  Edit().setFocus();
  for (int i = 0; i < 8; ++i) QTest::keyClick(&Edit(), Qt::Key_Right);
  QTest::keyClick(&Edit(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&Edit(), Qt::Key_End, Qt::ControlModifier);
  // A selection over both kinds of text, its cursor in the plain one.
  QTest::keyClick(&Edit(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_->SizeBox().value(), 9);
  QTest::keyClick(&Edit(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(notes_.isModified());
}

// Cut, copy and paste go through the clipboard; a paste keeps the copied formats and
// leaves pictures out.
TEST_F(NotesEditorTest, ClipboardKeepsFormatsWithoutPictures) {
  QTextCursor cursor(&notes_.document());
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText(QStringLiteral("粗体"), bold);
  cursor.insertText(QStringLiteral("普通"), QTextCharFormat());
  cursor.setPosition(0);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  Edit().setTextCursor(cursor);
  Click(NotesItem::kCopy);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "粗体");

  cursor.movePosition(QTextCursor::End);
  Edit().setTextCursor(cursor);
  Click(NotesItem::kPaste);
  EXPECT_EQ(Edit().toPlainText().toStdString(), "粗体普通粗体");
  EXPECT_GE(FormatAt(5).fontWeight(), QFont::Bold);

  cursor.setPosition(2);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  Edit().setTextCursor(cursor);
  Click(NotesItem::kCut);
  EXPECT_EQ(Edit().toPlainText().toStdString(), "粗体粗体");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "普通");

  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<p>图<img src=\"data:image/png;base64,iVBORw0KGgo=\">片</p>"));
  QApplication::clipboard()->setMimeData(mime);
  Edit().moveCursor(QTextCursor::End);
  Click(NotesItem::kPaste);
  EXPECT_EQ(Edit().toPlainText().toStdString(), "粗体粗体图片");
  for (QTextBlock b = notes_.document().begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      EXPECT_FALSE(it.fragment().charFormat().isImageFormat());

  auto* picture = new QMimeData;
  picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QApplication::clipboard()->setMimeData(picture);
  Click(NotesItem::kPaste);
  EXPECT_EQ(Edit().toPlainText().toStdString(), "粗体粗体图片");
}

// "撤消" undoes an edit and "恢复" redoes it.
TEST_F(NotesEditorTest, UndoThenRedoRestoresTheEdit) {
  Edit().setFocus();
  QTest::keyClicks(&Edit(), QStringLiteral("abc"));
  Click(NotesItem::kUndo);
  EXPECT_EQ(Edit().toPlainText().toStdString(), "");
  Click(NotesItem::kRedo);
  EXPECT_EQ(Edit().toPlainText().toStdString(), "abc");
}

// Read-only: typing changes nothing, the content-changing items are disabled, 保存 and 复制
// stay enabled and work; writable again enables everything.
TEST_F(NotesEditorTest, ReadOnlyDisablesTheContentChangingItems) {
  notes_.load(Fixture("basic.rtf"));
  const std::string loaded = notes_.save();
  editor_->SetReadOnly(true);
  Edit().setFocus();
  QTest::keyClicks(&Edit(), QStringLiteral("xyz"));
  EXPECT_FALSE(notes_.isModified());
  for (int i = 0; i < kNotesItemCount; ++i) {
    const auto item = static_cast<NotesItem>(i);
    const bool stays = item == NotesItem::kSave || item == NotesItem::kCopy;
    EXPECT_EQ(editor_->Action(item).isEnabled(), stays) << i;
  }
  EXPECT_FALSE(editor_->FontBox().isEnabled());
  EXPECT_FALSE(editor_->SizeBox().isEnabled());

  Edit().selectAll();
  Click(NotesItem::kCopy);
  EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
  const std::string path = dir_ / "只读.rtf";
  ui.AnswerText(path);
  Click(NotesItem::kSave);
  EXPECT_EQ(ReadBytes(path), loaded);

  editor_->SetReadOnly(false);
  for (int i = 0; i < kNotesItemCount; ++i)
    EXPECT_TRUE(editor_->Action(static_cast<NotesItem>(i)).isEnabled()) << i;
  EXPECT_FALSE(Edit().isReadOnly());
}

// "打开" replaces the content with the chosen file and the editor has the focus after it,
// and after Cancel; "保存" writes the page under the name as chosen.
TEST_F(NotesEditorTest, OpenAndSaveItems) {
  const std::string file = dir_ / "说明.rtf";
  WriteBytes(file, Fixture("basic.rtf"));
  editor_->FontBox().setFocus();
  ui.AnswerText(file);
  Click(NotesItem::kOpen);
  EXPECT_EQ(notes_.save(), Fixture("basic.rtf"));
  EXPECT_TRUE(Edit().hasFocus());
  const std::vector<ScriptedUi::Call> asked = ui.CallsOf(ScriptedUi::Call::kOpenFile);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].file.filter, "*.rtf|*.rtf");
  EXPECT_EQ(asked[0].file.title, "请选择要打开的文件...");
  EXPECT_TRUE(asked[0].file.mustExist);

  editor_->FontBox().setFocus();
  ui.AnswerCancel();
  Click(NotesItem::kOpen);
  EXPECT_TRUE(Edit().hasFocus());
  EXPECT_EQ(notes_.save(), Fixture("basic.rtf"));

  const std::string saved = dir_ / "说明";
  ui.AnswerText(saved);
  Click(NotesItem::kSave);
  EXPECT_EQ(ReadBytes(saved), Fixture("basic.rtf"));
  EXPECT_THAT(ui.Messages(), ElementsAre());
}

}  // namespace
}  // namespace morvex
