// QtUi's dialogs under the offscreen platform, each answered as a person would: the
// file, folder, text, password and colour dialogs, the desktop's opening of addresses
// and files, and the busy cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ui/frm_input.h"
#include "app/ui/qt_ui.h"
#include "tests/app/when_modal.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::TempDir;
using testsupport::WhenModal;

// Stands in for the desktop's browser and file opener: keeps every URL it is given.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Kept in order of arrival, so a test can match each entry to the call that caused it.
  std::vector<QUrl> urls;

 public slots:
  // The desktop handler is registered with the name "Open" as a string, and Qt looks the slot up
  // through the meta-object at run time. It has to stay a slot taking one QUrl; a rename here
  // alone would still compile.
  void Open(const QUrl& url) { urls.push_back(url); }
};

// What a test saw of a file dialog.
struct SeenFileDialog {
  std::string title;
  std::vector<std::string> filters;
  std::string selectedFilter;
  std::string folder;
  std::string nameText;
  std::string acceptText;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  // This and nativeDialog start as true, the value the tests reject, so an EXPECT_FALSE on them
  // also fails when Record() did not run.
  bool confirmsOverwrite = true;
  bool nativeDialog = true;
};

// Types `text` into `edit` as a person would: Latin letters as keys, Chinese through
// the input method, which commits them as a whole.
void Type(QLineEdit* edit, const QString& text) {
  QString keys;
  // Sends the Latin letters gathered so far and empties the buffer, so calling it with nothing
  // pending types nothing.
  auto flushKeys = [&] {
    QTest::keyClicks(edit, keys);
    keys.clear();
  };
  // Walks UTF-16 units, each of which is a whole character for the Chinese used here. "乙 工程"
  // becomes a commit of 乙, a key press for the space, then commits of 工 and 程.
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      keys += c;
      continue;
    }
    // Pending keys go first, or a Chinese character would overtake the Latin letters written
    // before it.
    flushKeys();
    QInputMethodEvent commit;
    commit.setCommitString(QString(c));
    QApplication::sendEvent(edit, &commit);
  }
  // Text that ends in Latin letters still has them in the buffer here.
  flushKeys();
}

// "fileNameEdit" is the object name inside Qt's own file dialog, so this depends on the non-native
// dialog; without such a child the result is null.
QLineEdit* NameEdit(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Reads the dialog as it stands, so call it before typing anything. Filters are appended, not
// replaced, so use a fresh SeenFileDialog for each dialog.
void Record(QFileDialog* dialog, SeenFileDialog& seen) {
  seen.title = dialog->windowTitle().toStdString();
  for (const QString& f : dialog->nameFilters()) seen.filters.push_back(f.toStdString());
  seen.selectedFilter = dialog->selectedNameFilter().toStdString();
  seen.folder = dialog->directory().absolutePath().toStdString();
  seen.nameText = NameEdit(dialog) != nullptr ? NameEdit(dialog)->text().toStdString() : "<none>";
  seen.acceptText = dialog->labelText(QFileDialog::Accept).toStdString();
  seen.mode = dialog->fileMode();
  seen.acceptMode = dialog->acceptMode();
  // Qt's options are negative ("don't confirm", "don't use native"), hence the inversion here and
  // on the next line.
  seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
  seen.nativeDialog = !dialog->testOption(QFileDialog::DontUseNativeDialog);
}

// Types `name` into the dialog's name box (replacing what it holds) and presses Enter.
void TypeNameAndEnter(QFileDialog* dialog, const QString& name) {
  QLineEdit* edit = NameEdit(dialog);
  // ASSERT_* returns from the enclosing function, which must therefore return void; it ends this
  // helper but not the test that called it.
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  Type(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
}

// Finds the button by its standard role, so the translated caption does not matter.
void ClickButton(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->button(which), nullptr);
  QTest::mouseClick(box->button(which), Qt::LeftButton);
}

class QtUiDialogTest : public ::testing::Test {
 protected:
  // The folder as the dialogs show it: absolute, without the trailing "/".
  std::string Folder() const { return dir.path().substr(0, dir.path().size() - 1); }

  TempDir dir;
  QtUi ui;
};

// The typed name has no suffix, and the dialog is in existing-file mode, so it can only accept
// once ".SL" has been added and matches the file written below.
TEST_F(QtUiDialogTest, OpenFileShowsTheRequestAndAddsTheDefaultSuffix) {
  testsupport::WriteBytes(dir / "甲工程.SL", "x");
  testsupport::WriteBytes(dir / "notes.txt", "x");
  SeenFileDialog seen;
  WhenModal<QFileDialog> answer([&](QFileDialog* d) {
    Record(d, seen);
    TypeNameAndEnter(d, QString::fromUtf8("甲工程"));
  });
  // The filter is a list of label|patterns pairs, with patterns separated by ";". Each pair is
  // expected as one Qt filter: the label unchanged, then the patterns in brackets separated by
  // spaces, so "*.xlsx;*.xls" becomes "(*.xlsx *.xls)".
  const std::optional<std::string> chosen =
      ui.OpenFile({.title = "打开工程",
                   .filter = "水利文件（*.SL）|*.SL|Excel(*.xlsx;*.xls)|*.xlsx;*.xls",
                   .initialFolder = dir.path(),
                   .defaultSuffix = ".SL",
                   .mustExist = true});
  ASSERT_TRUE(answer.Seen());
  EXPECT_EQ(chosen, dir / "甲工程.SL");
  EXPECT_EQ(seen.title, "打开工程");
  EXPECT_EQ(seen.filters, (std::vector<std::string>{"水利文件（*.SL） (*.SL)",
                                                    "Excel(*.xlsx;*.xls) (*.xlsx *.xls)"}));
  EXPECT_EQ(seen.selectedFilter, "水利文件（*.SL） (*.SL)");
  EXPECT_EQ(seen.folder, Folder());
  EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
  EXPECT_EQ(seen.acceptText, "打开(&O)");
  EXPECT_FALSE(seen.nativeDialog);
}

// With title and mustExist left out, the dialog is expected to fall back to the title "打开" and to
// accept a name that no file has.
TEST_F(QtUiDialogTest, OpenFileThatMayBeMissingTakesAnyNameAndCancelGivesNothing) {
  SeenFileDialog seen;
  {
    // The inner scope ends this answer before the cancelling one is created, so the two cannot
    // compete for a dialog.
    WhenModal<QFileDialog> answer([&](QFileDialog* d) {
      Record(d, seen);
      TypeNameAndEnter(d, "new.rtf");
    });
    EXPECT_EQ(ui.OpenFile({.filter = "*.rtf|*.rtf", .initialFolder = dir.path()}), dir / "new.rtf");
  }
  EXPECT_EQ(seen.title, "打开");
  EXPECT_EQ(seen.mode, QFileDialog::AnyFile);
  EXPECT_EQ(seen.filters, (std::vector<std::string>{"*.rtf (*.rtf)"}));

  WhenModal<QFileDialog> cancel([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(ui.OpenFile({.initialFolder = dir.path()}), std::nullopt);
  EXPECT_TRUE(cancel.Seen());
}

TEST_F(QtUiDialogTest, SaveFileProposesTheNameAndAsksNothingAboutAnExistingFile) {
  testsupport::WriteBytes(dir / "[招标文件]乙工程.SL", "old");
  SeenFileDialog seen;
  bool asked = false;  // a question of the dialog's own about the existing file
  // Declared outside the answer so that it outlives the key press and can still catch a question
  // that comes up later in the test.
  std::unique_ptr<WhenModal<QMessageBox>> question;
  WhenModal<QFileDialog> answer([&](QFileDialog* d) {
    Record(d, seen);
    // Armed before Enter is pressed, because a question box would run its own event loop inside
    // that key press. It clicks Yes so that an unexpected question fails the test through `asked`
    // rather than blocking it.
    question = std::make_unique<WhenModal<QMessageBox>>([&](QMessageBox* box) {
      asked = true;
      box->button(QMessageBox::Yes)->click();
    });
    QTest::keyClick(NameEdit(d), Qt::Key_Return);  // the proposed name as it stands
  });
  // The proposed name already ends in .SL, so the default suffix must not be added a second time.
  const std::optional<std::string> chosen = ui.SaveFile({.title = "生成招标文件",
                                                         .filter = "水利文件（*.SL）|*.SL",
                                                         .initialFolder = dir.path(),
                                                         .defaultSuffix = "SL",
                                                         .proposedName = "[招标文件]乙工程.SL"});
  ASSERT_TRUE(answer.Seen());
  EXPECT_EQ(chosen, dir / "[招标文件]乙工程.SL");
  EXPECT_EQ(seen.title, "生成招标文件");
  EXPECT_EQ(seen.nameText, "[招标文件]乙工程.SL");
  EXPECT_EQ(seen.folder, Folder());
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
  EXPECT_FALSE(seen.confirmsOverwrite);
  EXPECT_FALSE(asked);
  EXPECT_EQ(seen.acceptText, "保存(&S)");
  EXPECT_EQ(testsupport::ReadBytes(dir / "[招标文件]乙工程.SL"), "old")
      << "the dialog writes nothing";
}

// The suffix is given here as "*.pdf"; the tests above pass ".SL" and "SL". All three spellings
// have to end up as one dot and the extension, so 报表 gives 报表.pdf.
TEST_F(QtUiDialogTest, SaveFileAddsTheDefaultSuffixToATypedName) {
  WhenModal<QFileDialog> answer([](QFileDialog* d) { TypeNameAndEnter(d, "报表"); });
  EXPECT_EQ(ui.SaveFile(
                {.filter = "PDF文件|*.pdf", .initialFolder = dir.path(), .defaultSuffix = "*.pdf"}),
            dir / "报表.pdf");
}

TEST_F(QtUiDialogTest, ChooseFolderGivesTheFolderWithATrailingSlash) {
  // Directory mode accepts an existing folder, so it has to be there before its name is typed.
  std::filesystem::create_directory(dir / "刻录");
  SeenFileDialog seen;
  WhenModal<QFileDialog> answer([&](QFileDialog* d) {
    Record(d, seen);
    TypeNameAndEnter(d, QString::fromUtf8("刻录"));
  });
  EXPECT_EQ(ui.ChooseFolder({.title = "选择文件夹", .initialFolder = dir.path()}), dir / "刻录/");
  EXPECT_EQ(seen.title, "选择文件夹");
  EXPECT_EQ(seen.mode, QFileDialog::Directory);
  EXPECT_EQ(seen.folder, Folder());
}

// What a test saw of a text prompt.
struct SeenPrompt {
  std::string title, label, text, okText, cancelText;
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  // What the box displays rather than what it holds; the two differ when the echo mode masks the
  // text.
  std::string shownAfterTyping;
};

// Records the prompt, types `typed` after clearing the box, then clicks `button`.
std::function<void(QInputDialog*)> AnswerPrompt(SeenPrompt* seen, QString typed,
                                                const char* button) {
  // Captures by copy, because the function runs after AnswerPrompt has returned. `seen` and
  // `button` are copied as pointers, so what they point to must live until the prompt is answered.
  return [=](QInputDialog* d) {
    seen->title = d->windowTitle().toStdString();
    seen->label = d->labelText().toStdString();
    // Read before the box is cleared, so this is the initial text that the caller asked for.
    seen->text = d->textValue().toStdString();
    seen->echo = d->textEchoMode();
    auto* box = d->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    seen->okText = box->button(QDialogButtonBox::Ok)->text().toStdString();
    seen->cancelText = box->button(QDialogButtonBox::Cancel)->text().toStdString();
    QLineEdit* edit = d->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // Deletes the selection by key, which clears the box even when `typed` is empty and Type()
    // sends nothing.
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, typed);
    seen->shownAfterTyping = edit->displayText().toStdString();
    // Buttons are matched by their full caption; if none has it, nothing is clicked and the prompt
    // stays open.
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QString::fromUtf8(button)) QTest::mouseClick(b, Qt::LeftButton);
  };
}

// The typed name has a space between Chinese characters, so it goes through both input paths of
// Type() and must come back unchanged.
TEST_F(QtUiDialogTest, PromptTextShowsTheRequestAndReturnsWhatWasTyped) {
  SeenPrompt seen;
  WhenModal<QInputDialog> answer(AnswerPrompt(&seen, QString::fromUtf8("乙 工程"), "确定"));
  EXPECT_EQ(ui.PromptText({.title = "提示", .label = "请输入工程名称：", .initialText = "甲"}),
            "乙 工程");
  EXPECT_EQ(seen.title, "提示");
  EXPECT_EQ(seen.label, "请输入工程名称：");
  EXPECT_EQ(seen.text, "甲");
  EXPECT_EQ(seen.echo, QLineEdit::Normal);
  EXPECT_EQ(seen.okText, "确定");
  EXPECT_EQ(seen.cancelText, "取消");
  EXPECT_EQ(seen.shownAfterTyping, "乙 工程");
}

TEST_F(QtUiDialogTest, PromptPasswordShowsThePasswordPromptAndTellsCancelFromAnEmptyPassword) {
  // Types `typed` into the prompt's edit, then clicks the button named `button`.
  const auto answer = [](std::string* shown, QString typed, const char* button) {
    // Assigns `*shown` afresh for each prompt and then appends, giving "title|initial text|display
    // after typing". One string can therefore serve all three prompts.
    return [=](TfrmInput* d) {
      *shown = d->windowTitle().toStdString() + "|" + d->Edit()->text().toStdString();
      d->Edit()->clear();
      Type(d->Edit(), typed);
      shown->append("|" + d->Edit()->displayText().toStdString());
      // These buttons are found by object name, unlike those in AnswerPrompt, which are found by
      // caption.
      QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
    };
  };
  std::string shown;
  {
    WhenModal<TfrmInput> when(answer(&shown, "a b*1", "btnok"));
    EXPECT_EQ(ui.PromptPassword({.title = "提示", .label = "请输入密码：", .initialText = "x"}),
              "a b*1");
  }
  // The initial "x" appears because it is read with text(), which ignores masking. The five
  // characters of "a b*1" display as five asterisks.
  EXPECT_EQ(shown, "提示|x|*****");
  {
    WhenModal<TfrmInput> when(answer(&shown, "", "btnok"));
    // OK on an empty box gives an empty string, which a caller must be able to tell from the
    // nullopt of a cancel.
    EXPECT_EQ(ui.PromptPassword({.label = "请输入密码："}), "");
  }
  // Something is typed before cancelling, to show that the text is dropped and not returned.
  WhenModal<TfrmInput> when(answer(&shown, "secret", "btncancel"));
  EXPECT_EQ(ui.PromptPassword({.label = "请输入密码："}), std::nullopt);
}

TEST_F(QtUiDialogTest, ChooseColorStartsAtTheColourGivenAndReturnsItInBgrOrder) {
  std::string initial, title, okText;
  WhenModal<QColorDialog> answer([&](QColorDialog* d) {
    initial = d->currentColor().name().toStdString();
    title = d->windowTitle().toStdString();
    okText = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text().toStdString();
    // The "HTML:" box is the one that shows the colour as #rrggbb.
    for (QLineEdit* edit : d->findChildren<QLineEdit*>()) {
      // The dialog has other line edits too; only the one whose text equals the current colour's
      // "#rrggbb" name is changed.
      if (edit->text() != d->currentColor().name()) continue;
      edit->selectAll();
      QTest::keyClicks(edit, "#123456");
      QTest::keyClick(edit, Qt::Key_Tab);
    }
    ClickButton(d, QDialogButtonBox::Ok);
  });
  // The value is laid out as 0x00BBGGRR. 0x00808000 has blue 80, green 80 and red 00, so Qt shows
  // #008080; the typed #123456 has red 12, green 34 and blue 56, which gives 0x00563412.
  EXPECT_EQ(ui.ChooseColor(0x00808000), 0x00563412u);  // grey-blue in, #123456 out
  EXPECT_EQ(initial, "#008080");
  EXPECT_EQ(title, "颜色");
  EXPECT_EQ(okText, "确定");

  WhenModal<QColorDialog> cancel([](QColorDialog* d) { ClickButton(d, QDialogButtonBox::Cancel); });
  EXPECT_EQ(ui.ChooseColor(0x00808080), std::nullopt);
}

TEST_F(QtUiDialogTest, OpenUrlAndOpenLocalFileHandTheDesktopTheirUrls) {
  // Receives the URLs in place of real programs, so nothing is launched and the PDF named below
  // need not exist.
  UrlRecorder recorder;
  for (const char* scheme : {"http", "https", "file"})
    QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
  EXPECT_TRUE(ui.OpenUrl("https://example.com/水利?a=1"));
  EXPECT_TRUE(ui.OpenUrl("www.example.com"));
  EXPECT_TRUE(ui.OpenLocalFile(dir / "说明 1.pdf"));
  // Removed before the first ASSERT, since a failed one leaves the test at once and would keep the
  // handlers registered for later tests.
  for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(recorder.urls.size(), 3u);
  EXPECT_EQ(recorder.urls[0], QUrl(QString::fromUtf8("https://example.com/水利?a=1")));
  EXPECT_EQ(recorder.urls[1], QUrl("http://www.example.com"));
  EXPECT_TRUE(recorder.urls[2].isLocalFile());
  // The path has a space and Chinese characters, so this checks that it survives the trip into a
  // URL and back.
  EXPECT_EQ(recorder.urls[2].toLocalFile().toStdString(), dir / "说明 1.pdf");
}

TEST(QtUiBusyCursorTest, TheGuardShowsTheWaitCursorUntilTheLastGuardGoes) {
  QtUi ui;
  // Qt keeps override cursors on a stack and returns null when it is empty. A cursor left over
  // from an earlier test would spoil the checks below, so stop here.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    BusyCursor outer(ui);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      BusyCursor inner(ui);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // The inner guard is gone but the outer one still holds, so the wait cursor must remain.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Leaving by exception must restore the cursor too, which the guard's destructor does while the
  // stack unwinds.
  try {
    BusyCursor guard(ui);
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace morvex

#include "qt_ui_dialogs_test.moc"
