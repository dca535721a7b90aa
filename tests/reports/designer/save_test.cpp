// Tests of the designer's "保存" and "另存为": canonical bytes, a new template, the
// question before replacing an unreadable file, failed writes that leave the old file,
// and the side file copied beside a template saved under another name.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <set>

#include "platform/fs/atomic_file.h"
#include "reports/designer/commands.h"
#include "reports/designer/save_document.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"
#include "tests/support/files.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace rpt::design {
namespace {

namespace fs = std::filesystem;
using morvex::kIdCancel;
using morvex::kIdOk;
using morvex::testsupport::ReadBytes;
using morvex::testsupport::TempDir;
using morvex::testsupport::WriteBytes;

// Runs SaveDocument and SaveDocumentAs against real files in a temporary directory, with a
// scripted interface that records what is asked or said and gives prepared answers. A test puts
// bytes on disk where it needs them, builds a Document over a path and saves it. It then compares
// the disk, the recorded calls and the document's own state. Answers have to be queued before the
// save that asks for them. An injected write failure outlives the call that sets it, so the
// fixture lifts it after each test.
class Save : public ::testing::Test {
 protected:
  void SetUp() override { rpt::test::EnsureGui(); }
  // Runs even after a failed ASSERT has left the test early, so an injected failure cannot reach
  // the writes of the next test.
  void TearDown() override { morvex::testing::SetAtomicWriteFailAfter(std::nullopt); }

  // Directory iteration has no fixed order. A set makes the result comparable as a whole, so that
  // one stray file is enough to fail the comparison.
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_.path())) out.insert(e.path().filename().string());
    return out;
  }
  // Pins a file's time far back, so that any write shows.
  static fs::file_time_type Age(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
    // Reads the time back instead of returning the one it set, because the file system may store
    // it more coarsely and an exact comparison would then fail.
    return fs::last_write_time(path);
  }

  TempDir dir_;
  morvex::testsupport::InstalledScriptedUi ui_;
};

TEST_F(Save, AnUneditedSaveOfAShippedTemplateWritesTheSameBytes) {
  const std::string path = dir_ / "表2-01 工程基本信息表.fr3";
  const std::string bytes = ReadBytes(test::ShippedPath(test::kJbxx));
  // Works on a copy, so the save cannot touch the shipped template itself.
  WriteBytes(path, bytes);
  Document d(ParseTemplate(bytes, path), path, true, false);
  ASSERT_TRUE(SaveDocument(d));
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_TRUE(ui_->Calls().empty()) << "nothing asked, nothing said";
}

TEST_F(Save, ANewTemplateIsMadeBySaving) {
  const std::string path = dir_ / "新模板.fr3";
  // The third argument says that no file exists yet. The save has to turn this around, which
  // fileExisted() shows at the end.
  Document d(TemplateModel::Empty(), path, false, false);
  TextObject t;
  t.rect = {0, 0, 30, 6};
  t.font = d.model().defaultFont;
  t.content = "标题";
  ASSERT_EQ(AddBand(d, 0, [] {
              Band b;
              b.kind = BandKind::kReportTitle;
              b.height = 10;
              return b;
            }()),
            "");
  // The path means page 0 and its first top-level band, the one just added, so the band has to go
  // in before the text.
  ASSERT_EQ(AddObject(d, BandPath{0, {0}}, t), "");
  ASSERT_TRUE(SaveDocument(d));
  const std::string bytes = ReadBytes(path);
  // The round trip shows that nothing is lost. The literal checks after it pin the written form,
  // which a round trip would miss if writer and reader changed together.
  EXPECT_TRUE(ParseTemplate(bytes, path) == d.model());
  EXPECT_NE(bytes.find("<Report version=\"1\" font=\"Arial\" fontSize=\"9.75\">"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<Text left=\"0\" top=\"0\" width=\"30\" height=\"6\">标题</Text>"), std::string::npos)
      << "a text in the default font names none";
  EXPECT_FALSE(d.isModified());
  EXPECT_TRUE(d.fileExisted());
}

TEST_F(Save, ReplacingAnUnreadableFileAsksFirst) {
  const std::string path = dir_ / "坏.fr3";
  WriteBytes(path, "<Report version=\"2\"/>");
  const auto time = Age(path);
  // Nothing here parses the file. The empty model and the last flag tell the document that the
  // bytes on disk could not be read.
  Document d(TemplateModel::Empty(), path, true, true);
  ui_->Answer(kIdCancel);
  EXPECT_FALSE(SaveDocument(d));
  ASSERT_EQ(ui_->Calls().size(), 1u);
  EXPECT_EQ(ui_->Calls()[0].text, "模板文件[" + path + "]无法读取，保存后将被替换，是否继续？");
  EXPECT_EQ(ui_->Calls()[0].msgKind, morvex::MsgKind::kOkCancel);
  EXPECT_EQ(ui_->Calls()[0].caption, "提示");
  EXPECT_EQ(ReadBytes(path), "<Report version=\"2\"/>");
  // With the time set 48 hours back, even a rewrite with identical bytes would show here.
  EXPECT_EQ(fs::last_write_time(path), time);
  ui_->Answer(kIdOk);
  EXPECT_TRUE(SaveDocument(d));
  EXPECT_EQ(ReadBytes(path), SerializeTemplate(TemplateModel::Empty()));
  // Forgets the earlier questions, so the empty list below speaks for the third save alone.
  ui_->ClearCalls();
  EXPECT_TRUE(SaveDocument(d)) << "once saved, it is asked no more";
  EXPECT_TRUE(ui_->Calls().empty());
}

TEST_F(Save, AFailedWriteLeavesTheOldFileAndTheDocumentModified) {
  const std::string path = dir_ / "模板.fr3";
  const std::string bytes = ReadBytes(test::ShippedPath(test::kJbxx));
  WriteBytes(path, bytes);
  Document d(ParseTemplate(bytes, path), path, true, false);
  d.select(Selection::OfObjects({test::WithContent(d.model(), "表2-01")}));
  // Makes the model differ from the file. Without an edit the modified flag would have nothing to
  // show after the failure, and the later save would bring no new bytes.
  KeyMove(d, Arrow::kRight, false, Grid{});
  // From here on the write fails with the system's text for EIO, until nullopt lifts it.
  morvex::testing::SetAtomicWriteFailAfter(0);
  EXPECT_FALSE(SaveDocument(d));
  EXPECT_EQ(ui_->Messages(), std::vector<std::string>{"保存报表模板失败：无法写入文件“" + path + "”：Input/output error"});
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(Files(), std::set<std::string>{"模板.fr3"}) << "no temporary stays";
  EXPECT_TRUE(d.isModified());
  morvex::testing::SetAtomicWriteFailAfter(std::nullopt);
  // The same document must save once writing works again, so the failed attempt may leave nothing
  // behind that blocks a retry.
  EXPECT_TRUE(SaveDocument(d));
  EXPECT_EQ(ReadBytes(path), SerializeTemplate(d.model()));
  EXPECT_FALSE(d.isModified());
}

TEST_F(Save, BytesTheReaderRefusesAreNeverWritten) {
  const std::string path = dir_ / "模板.fr3";
  TemplateModel m = test::Shipped(test::kJbxx);
  ObjectRect(*FindObject(m, test::WithContent(m, "表2-01"))).left = 2e6;  // beyond what the reader takes
  Document d(m, path, false, false);
  EXPECT_FALSE(SaveDocument(d));
  ASSERT_EQ(ui_->Messages().size(), 1u);
  // rfind with position 0 tests for a prefix. The reader's own reason follows it and is left open.
  EXPECT_EQ(ui_->Messages()[0].rfind("报表模板无法保存：报表模板[" + path + "]", 0), 0u) << ui_->Messages()[0];
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(Save, SaveAsWritesTheNewFileAndCopiesTheSideFile) {
  const std::string original = dir_ / "表2-01 工程基本信息表.fr3", side = dir_ / "表2-01 工程基本信息表.rpm";
  const std::string bytes = ReadBytes(test::ShippedPath(test::kJbxx));
  WriteBytes(original, bytes);
  WriteBytes(side, "[DataSet]\r\nToken=JBXX\r\n[Other]\r\nIsVPrint=0\r\n");
  Document d(ParseTemplate(bytes, original), original, true, false);
  // The file question's answers, in order (nothing: cancelled), and what it was asked.
  std::deque<std::optional<std::string>> answers = {dir_ / "副本"};
  std::vector<std::string> asked;
  auto ask = [&](const std::string& current) {
    asked.push_back(current);
    // front() on an empty deque is undefined, so each file question a test provokes needs an
    // answer queued beforehand.
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  };
  ASSERT_TRUE(SaveDocumentAs(d, ask));
  EXPECT_EQ(asked, std::vector<std::string>{original});
  // The answer had no extension. The save adds ".fr3" for the template and uses the same stem for
  // the side file, which gives "副本.fr3" and "副本.rpm".
  EXPECT_EQ(ReadBytes(dir_ / "副本.fr3"), bytes);
  EXPECT_EQ(ReadBytes(dir_ / "副本.rpm"), ReadBytes(side));
  EXPECT_EQ(d.path(), dir_ / "副本.fr3");
  EXPECT_EQ(ReadBytes(original), bytes);

  // An existing target asks; Cancel keeps it, OK replaces it and keeps its side file.
  const std::string other = dir_ / "其他.FR3";
  WriteBytes(other, "旧内容");
  WriteBytes(dir_ / "其他.rpm", "自己的");
  d.select(Selection::OfObjects({test::WithContent(d.model(), "表2-01")}));
  KeyMove(d, Arrow::kRight, false, Grid{});
  ui_->ClearCalls();
  // One answer for each of the three calls below: the overwrite is declined, then accepted, and at
  // last the file question itself is cancelled.
  answers = {other, other, std::nullopt};
  ui_->Answer(kIdCancel);
  EXPECT_FALSE(SaveDocumentAs(d, ask));
  EXPECT_EQ(ui_->Calls().back().text, "文件已存在,是否覆盖【" + other + "】文件?");
  EXPECT_EQ(ReadBytes(other), "旧内容");
  EXPECT_TRUE(d.isModified());
  ui_->Answer(kIdOk);
  EXPECT_TRUE(SaveDocumentAs(d, ask));
  EXPECT_EQ(ReadBytes(other), SerializeTemplate(d.model())) << "\".FR3\" is kept as it is";
  EXPECT_EQ(ReadBytes(dir_ / "其他.rpm"), "自己的");
  EXPECT_FALSE(d.isModified());
  // A cancelled question writes nothing.
  EXPECT_FALSE(SaveDocumentAs(d, ask));
}

TEST_F(Save, AFailedSideFileCopyKeepsTheTemplateSaved) {
  const std::string original = dir_ / "a.fr3";
  WriteBytes(original, SerializeTemplate(TemplateModel::Empty()));
  // A directory in the file's place fails to read whatever rights the test runs with, while
  // permission bits would not stop root.
  fs::create_directory(dir_ / "a.rpm");  // a side file that cannot be read
  Document d(TemplateModel::Empty(), original, true, false);
  // The result speaks for the template alone: the failed copy is reported in a message, yet the
  // document takes the new path and counts as unmodified.
  EXPECT_TRUE(SaveDocumentAs(d, [&](const std::string&) { return std::optional<std::string>(dir_ / "b"); }));
  EXPECT_EQ(ReadBytes(dir_ / "b.fr3"), SerializeTemplate(TemplateModel::Empty()));
  EXPECT_EQ(ui_->Messages(),
            std::vector<std::string>{"复制报表配置文件[" + (dir_ / "b.rpm") + "]失败：无法读取文件“" + (dir_ / "a.rpm") + "”"});
  EXPECT_FALSE(fs::exists(dir_ / "b.rpm"));
  EXPECT_EQ(d.path(), dir_ / "b.fr3");
  EXPECT_FALSE(d.isModified());
}

}  // namespace
}  // namespace rpt::design
