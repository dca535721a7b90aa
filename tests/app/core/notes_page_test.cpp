// Tests of a notes page's open and save items: the requests, the content replaced or kept,
// the two open failures, the focus after every outcome, the saved bytes and a failed save.
#include "app/core/notes_page.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTextCursor>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/rtf/rtf.h"
#include "platform/text/gbk.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::ScriptedUi;
using testsupport::TempDir;
using testsupport::WriteBytes;

std::string Fixture(const std::string& name) {
  // The directory macro has to end with a slash, as none is added before "rtf/".
  return ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/" + name);
}

class NotesPageTest : public testsupport::ScriptedUiTest {
 protected:
  // Qt allows one application object per process and keeps referring to argc and argv for its
  // whole life. So the arguments are static, an existing instance is reused, and the object is not
  // deleted.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "app_core_notes_page_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  }
  // Each test starts with a page that has content, so that replaced and kept content can be told
  // apart.
  void SetUp() override { notes_.load(Fixture("basic.rtf")); }

  // Opens with the next queued answer and counts the focus calls.
  bool Open() {
    return OpenNotesFile(notes_, [this] { ++focused_; }, ui);
  }

  TempDir dir_;
  NotesDocument notes_;
  // Counts over the whole test, so a test that opens several times has to reset it.
  int focused_ = 0;
};

TEST_F(NotesPageTest, OpenReplacesTheContentAndFocusesTheEditor) {
  const std::string other = Fixture("table_picture.rtf");
  WriteBytes(dir_ / "其他.rtf", other);
  ui.AnswerText(dir_ / "其他.rtf");
  EXPECT_TRUE(Open());
  // An unedited page saves the very bytes it was loaded from, so comparing with the fixture proves
  // that the content was replaced.
  EXPECT_EQ(notes_.save(), other);
  EXPECT_FALSE(notes_.isModified());
  EXPECT_EQ(focused_, 1);
  EXPECT_TRUE(ui.Messages().empty());

  const auto requests = ui.CallsOf(ScriptedUi::Call::kOpenFile);
  ASSERT_EQ(requests.size(), 1u);
  // The whole request is compared, so fields not named here must have their defaults.
  EXPECT_EQ(requests[0].file, (FileRequest{.title = "请选择要打开的文件...",
                                           .filter = "*.rtf|*.rtf",
                                           .mustExist = true}));
}

TEST_F(NotesPageTest, AFailedOpenKeepsThePageAndStillFocusesTheEditor) {
  const std::string before = notes_.save();
  // A file of 64 MiB and one byte, a folder, a file without read permission.
  const std::string big = dir_ / "big.rtf";
  WriteBytes(big, std::string(kRtfMaxInput + 1, 'a'));
  const std::string unreadable = dir_ / "locked.rtf";
  WriteBytes(unreadable, "{\\rtf1 x}");
  ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
  // Permission bits do not stop root from reading, so the file mode alone cannot be relied on to
  // make the open fail.
  const bool root = ::access(unreadable.c_str(), R_OK) == 0;  // root reads it anyway

  struct Case {
    std::optional<std::string> chosen;  // nothing: Cancel
    std::string message;                // empty: none
  } const cases[] = {
      {std::nullopt, ""},
      {dir_ / "gone.rtf", ""},
      {big, "打开文件失败：文件[" + big + "]过大（超过64MB）"},
      {dir_.path() + ".", "打开文件失败：无法读取文件[" + dir_.path() + ".]：" + std::strerror(EISDIR)},
      {unreadable, root ? "" : "打开文件失败：无法读取文件[" + unreadable + "]：" + std::strerror(EACCES)},
  };
  for (const Case& c : cases) {
    // For root this open would succeed and replace the page, which would also spoil the comparison
    // with `before` in any later case.
    if (c.chosen == unreadable && root) continue;
    const std::string what = c.chosen.value_or("Cancel");
    ui.ClearCalls();
    focused_ = 0;
    if (c.chosen) ui.AnswerText(*c.chosen);
    else ui.AnswerCancel();
    EXPECT_FALSE(Open()) << what;
    EXPECT_EQ(notes_.save(), before) << what;
    // The editor gets the focus exactly once per call, after Cancel and after a failure too.
    EXPECT_EQ(focused_, 1) << what;
    const auto messages = ui.CallsOf(ScriptedUi::Call::kMessage);
    // Cancel and a file that is gone end silently; the other failures show exactly one message.
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty()) << what;
    } else {
      ASSERT_EQ(messages.size(), 1u) << what;
      EXPECT_EQ(messages[0].text, c.message);
      EXPECT_EQ(messages[0].caption, "提示");
    }
  }
}

TEST_F(NotesPageTest, AFileOfExactlyTheLimitOpens) {
  const std::string path = dir_ / "limit.txt";
  // The limit is inclusive: exactly kRtfMaxInput bytes open, one more is refused as in the test
  // above. Neither the ".txt" name nor content without an RTF header prevents opening.
  WriteBytes(path, std::string(kRtfMaxInput, 'a'));
  ui.AnswerText(path);
  EXPECT_TRUE(Open());
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NotesPageTest, SaveWritesThePageUnderTheNameAsChosen) {
  const std::string loaded = notes_.save();
  // No suffix is added: "说明" is written as "说明".
  ui.AnswerText(dir_ / "说明");
  EXPECT_TRUE(SaveNotesFile(notes_, ui));
  EXPECT_EQ(ReadBytes(dir_ / "说明"), loaded);
  // The only entry is the chosen name, so saving leaves no temporary file behind.
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"说明"}));
  const auto requests = ui.CallsOf(ScriptedUi::Call::kSaveFile);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].file, (FileRequest{.title = "请选择要保存的文件...", .filter = "*.rtf|*.rtf"}));

  // An edited page writes the writer's form and stays modified (the project is not saved).
  QTextCursor cursor(&notes_.document());
  // The cursor starts at the beginning of the document, so the text goes before the loaded
  // content.
  cursor.insertText("新");
  ui.AnswerText(dir_ / "说明");
  EXPECT_TRUE(SaveNotesFile(notes_, ui));
  // After an edit the loaded bytes no longer serve; the file is written anew from the document and
  // replaces the one saved above.
  EXPECT_EQ(ReadBytes(dir_ / "说明"), writeRtf(notes_.document()));
  EXPECT_TRUE(notes_.isModified());

  ui.AnswerCancel();
  EXPECT_FALSE(SaveNotesFile(notes_, ui));
  // No calls were cleared in this test, so this covers both saves as well as the Cancel.
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NotesPageTest, AFailedSaveShowsTheWritersMessageAndKeepsTheFile) {
  WriteBytes(dir_ / "old.rtf", "old");
  // Makes the atomic writer fail partway. The setting outlives this call, so the result is kept in
  // a variable and the fault is switched off before anything is checked.
  testing::SetAtomicWriteFailAfter(3);
  ui.AnswerText(dir_ / "old.rtf");
  const bool saved = SaveNotesFile(notes_, ui);
  testing::SetAtomicWriteFailAfter(std::nullopt);
  EXPECT_FALSE(saved);
  // The old file is replaced only by a complete write, so its content survives the failure.
  EXPECT_EQ(ReadBytes(dir_ / "old.rtf"), "old");
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"保存文件失败：无法写入文件“" + (dir_ / "old.rtf") +
                                                     "”：" + std::strerror(EIO)}));

  // A folder that does not exist.
  ui.ClearCalls();
  ui.AnswerText(dir_ / "missing/x.rtf");
  EXPECT_FALSE(SaveNotesFile(notes_, ui));
  ASSERT_EQ(ui.Messages().size(), 1u);
  // rfind from position 0 matches only at the start, so this checks the beginning of the message
  // and leaves the system's reason after the colon open.
  EXPECT_EQ(ui.Messages()[0].rfind("保存文件失败：无法写入文件“" + (dir_ / "missing/x.rtf") + "”：", 0), 0u);
}

}  // namespace
}  // namespace morvex
