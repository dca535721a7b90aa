// Merge, split, page count, page move, save-as and page numbers through the exports' API.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "pdfops/api.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "pdfops/pdf_writer.h"
#include "platform/fs/held_temp.h"
#include "platform/text/gbk.h"
#include "tests/support/child_process.h"

namespace morvex::pdfops {
namespace {

using test::PageText;
using test::PdfinfoPages;
using test::QpdfCheck;
using testsupport::ChildProcess;

// Checks the exports that merge, split, count, move, re-save and number pages, on small files
// whose page texts name the pages. Reading those texts back in order, as the helper here does,
// shows which pages arrived and where. The fixtures write fresh input files for each test, and the
// outputs are checked from outside through page counts, page texts and a qpdf check. LastError is
// shared by all exports, so each test reads it right after the call it belongs to. Many tests also
// compare file bytes, to show what a failed call leaves alone and what it removes.
std::vector<std::string> PageTexts(const std::string& pdf) {
  std::vector<std::string> texts;
  int n = PdfinfoPages(pdf);
  for (int p = 1; p <= n; ++p) texts.push_back(PageText(pdf, p));
  return texts;
}

// Each test gets its own directory with a two-page `a` and a three-page `b`. The letter in a
// page's text tells which file it came from.
class DocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogFolder(dir / "log/");
    a = dir / "a.pdf";
    b = dir / "b.pdf";
    test::WriteTextPdf(a, {"A1", "A2"});
    test::WriteTextPdf(b, {"B1", "B2", "B3"});
  }
  // The log folder is a global setting and lies inside `dir`, which is deleted after this.
  void TearDown() override { SetLogFolder(""); }

  TempDir dir;
  std::string a, b;
};

using Texts = std::vector<std::string>;

TEST_F(DocumentsTest, MergeLeavesOutMissingFilesAndKeepsTheOrder) {
  std::string out = dir / "out.pdf";
  std::string missing = dir / "missing.pdf";
  const char* files[] = {a.c_str(), missing.c_str(), b.c_str()};
  // The 2 is the last index of the three entries. The missing one is skipped without an error,
  // leaving 2 + 3 = 5 pages.
  ASSERT_EQ(api::MergePDF(files, 2, out.c_str()), 1) << LastError();
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(PdfinfoPages(out), 5);
  EXPECT_EQ(PageTexts(out), (Texts{"A1", "A2", "B1", "B2", "B3"}));
  EXPECT_TRUE(QpdfCheck(out));
}

TEST_F(DocumentsTest, MergeOfOneFileRemovesAnOlderOutput) {
  std::string out = dir / "out.pdf";
  test::WriteTextPdf(out, {"OLD"});
  const char* files[] = {a.c_str()};
  // A last index of 0 means a single file, which is not merged. The call returns 0 with no error,
  // and the older output is removed so that it can't be taken for a new result.
  EXPECT_EQ(api::MergePDF(files, 0, out.c_str()), 0);
  EXPECT_EQ(LastError(), "");
  EXPECT_FALSE(Exists(out));
}

TEST_F(DocumentsTest, MergeIntoOneOfItsInputsNeverDeletesIt) {
  const std::string before = ReadBytes(a);
  const char* one[] = {a.c_str()};
  // The same one-file call as in the test before, but here the output is also the input, so the
  // usual removal must not happen.
  EXPECT_EQ(api::MergePDF(one, 0, a.c_str()), 0);
  EXPECT_EQ(ReadBytes(a), before);

  const char* both[] = {a.c_str(), b.c_str()};
  // The output replaces the first input, so that input must be read completely before the new file
  // takes its place.
  ASSERT_EQ(api::MergePDF(both, 1, a.c_str()), 1) << LastError();
  EXPECT_EQ(PageTexts(a), (Texts{"A1", "A2", "B1", "B2", "B3"}));
  EXPECT_TRUE(QpdfCheck(a));
}

TEST_F(DocumentsTest, MergeOfANonPdfFailsWithoutOutput) {
  std::string text = dir / "notes.pdf";
  WriteBytes(text, "just some words\n");
  std::string out = dir / "out.pdf";
  // The bad file stands between two good ones. Unlike a missing file it is not skipped: the whole
  // merge fails and nothing is written.
  const char* files[] = {a.c_str(), text.c_str(), b.c_str()};
  EXPECT_EQ(api::MergePDF(files, 2, out.c_str()), 0);
  EXPECT_TRUE(StartsWith(LastError(), "合并PDF异常：")) << LastError();
  EXPECT_FALSE(Exists(out));
}

TEST_F(DocumentsTest, MergeReplacesASymlinkAtTheOutputInsteadOfFollowingIt) {
  std::string victim = dir / "victim.pdf";
  test::WriteTextPdf(victim, {"V1"});
  const std::string before = ReadBytes(victim);
  std::string out = dir / "link.pdf";
  ASSERT_EQ(::symlink(victim.c_str(), out.c_str()), 0);
  const char* files[] = {a.c_str(), b.c_str()};
  ASSERT_EQ(api::MergePDF(files, 1, out.c_str()), 1) << LastError();
  struct stat st {};
  // lstat looks at the entry itself. stat would follow a link and report a regular file even if
  // the link were still there.
  ASSERT_EQ(::lstat(out.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadBytes(victim), before);
  EXPECT_EQ(PdfinfoPages(out), 5);
}

TEST_F(DocumentsTest, MergeOfManyFilesKeepsFewFilesOpen) {
  // Past kOpenFilesLimit inputs the files are opened only while qpdf reads them, so many
  // inputs never exhaust the process's file handles.
  std::vector<std::string> paths;
  for (int i = 0; i < 205; ++i) {
    paths.push_back(dir / ("m" + msg::Int(i) + ".pdf"));
    test::WriteTextPdf(paths.back(), {"M" + msg::Int(i)});
  }
  // Collected only once `paths` is complete, because growing that vector can move its strings and
  // leave earlier c_str pointers dangling.
  std::vector<const char*> files;
  for (const std::string& p : paths) files.push_back(p.c_str());
  std::string out = dir / "many.pdf";
  // The merge runs with room for only a few more open files than the process holds now.
  int open = 0;
  // The count includes the handle that the iterator itself holds on this folder, so it is slightly
  // high.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++open;
  }
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  // Only the soft limit is lowered, so the test can raise it again afterwards. With 10 handles
  // open the limit becomes 42, far below the 205 inputs.
  tight.rlim_cur = static_cast<rlim_t>(open + 32);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // The result is kept and checked only after the limit is restored. A failing assertion here
  // would end the test with the tight limit still in force for everything that runs later.
  const int merged = api::MergePDF(files.data(), static_cast<int>(files.size()) - 1, out.c_str());
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  ASSERT_EQ(merged, 1) << LastError();
  EXPECT_EQ(PdfinfoPages(out), 205);
  EXPECT_EQ(PageText(out, 1), "M0");
  EXPECT_EQ(PageText(out, 205), "M204");
  EXPECT_TRUE(QpdfCheck(out));
}

TEST_F(DocumentsTest, MergeForCSharpTakesACountedArray) {
  std::string out = dir / "out.pdf";
  // The files are given in reverse, so the expected texts show that the order of the array counts,
  // not the names. The 2 is a count here, not a last index.
  const char* files[] = {b.c_str(), a.c_str()};
  ASSERT_EQ(api::MergePDFForCSharp(files, 2, out.c_str()), 1) << LastError();
  EXPECT_EQ(PageTexts(out), (Texts{"B1", "B2", "B3", "A1", "A2"}));
  std::string log = ReadBytes(CurrentLogFile());
  EXPECT_NE(log.find("MergePDFForCSharp.OutFileName"), std::string::npos);
}

TEST_F(DocumentsTest, MergesDeclareTheHighestVersionOfTheirInputs) {
  // Each input: the version of its header, of its catalog's /Version ("" for none), and
  // whether it uses transparency while declaring 1.3.
  struct Input {
    const char* header;
    const char* catalog = "";
    bool transparent = false;
  };
  struct Case {
    std::vector<Input> inputs;
    const char* version;
  } cases[] = {
      {{{"1.3"}, {"1.5"}}, "1.5"},
      {{{"1.5"}, {"1.3"}, {"1.4"}}, "1.5"},
      {{{"1.3"}, {"1.3"}}, "1.3"},
      {{{"1.3"}, {"1.3", "1.6"}}, "1.6"},
      {{{"1.3"}, {"1.3", "", true}}, "1.4"},
      {{{"1.7"}, {"1.3", "", true}}, "1.7"},
  };
  std::string out = dir / "out.pdf";
  for (const Case& c : cases) {
    // The names v0, v1 and so on are used again by each case, so every case overwrites the files
    // of the one before.
    std::vector<std::string> paths;
    for (const Input& input : c.inputs) {
      paths.push_back(dir / ("v" + msg::Int(static_cast<long long>(paths.size())) + ".pdf"));
      // For a transparent input the header and catalog values of the case are not used, as that
      // writer sets its own version. Transparency counts as 1.4, so it raises a merge of 1.3 files
      // to 1.4 but leaves one with a 1.7 input at 1.7.
      if (input.transparent)
        test::WriteUnderdeclaredTransparentPdf(paths.back(), {"T"});
      else
        test::WriteVersionedPdf(paths.back(), {"V"}, input.header, input.catalog);
    }
    std::vector<const char*> files;
    for (const std::string& p : paths) files.push_back(p.c_str());
    SCOPED_TRACE(c.version);
    ASSERT_EQ(api::MergePDF(files.data(), static_cast<int>(files.size()) - 1, out.c_str()), 1)
        << LastError();
    EXPECT_EQ(test::PdfinfoVersion(out), c.version);
    // Each input has one page, so the page count equals the number of inputs.
    EXPECT_EQ(PdfinfoPages(out), static_cast<int>(c.inputs.size()));
    EXPECT_TRUE(QpdfCheck(out));
  }
}

TEST_F(DocumentsTest, RewritesOfAFileThatUsesTransparencyDeclareAtLeast14) {
  std::string source = dir / "t.pdf";
  test::WriteUnderdeclaredTransparentPdf(source, {"T1", "T2"});
  // Makes sure that the source really declares too low a version, as the checks below would prove
  // nothing otherwise.
  ASSERT_EQ(test::PdfinfoVersion(source), "1.3");
  std::string copy = dir / "copy.pdf", part = dir / "part.pdf";
  ASSERT_EQ(api::SaveAs(source.c_str(), copy.c_str()), 1) << LastError();
  ASSERT_EQ(api::SplitPDF(source.c_str(), "2", part.c_str()), 1) << LastError();
  // This changes the source in place, so it comes after the two calls that read the source as it
  // was written.
  ASSERT_EQ(api::AddPageNumberPDF(source.c_str(), 1), 1) << LastError();
  for (const std::string& pdf : {copy, part, source}) {
    EXPECT_EQ(test::PdfinfoVersion(pdf), "1.4") << pdf;
    EXPECT_TRUE(QpdfCheck(pdf)) << pdf;
  }
  // A file without transparency keeps its version.
  ASSERT_EQ(api::SaveAs(a.c_str(), copy.c_str()), 1) << LastError();
  EXPECT_EQ(test::PdfinfoVersion(copy), "1.3");
}

// A separator is matched as a whole: "||" splits once, while ";" applied to ";;" gives an empty
// name in between. Line breaks split even when the separator is empty, "\r\n" counts as one break,
// and a break at the very end adds no empty name.
TEST(SplitFileListTest, SeparatorsBecomeLineBreaks) {
  struct Case {
    const char* list;
    const char* separator;
    std::vector<std::string> files;
  } cases[] = {
      {"a.pdf|b.pdf", "|", {"a.pdf", "b.pdf"}},
      {"a.pdf||b.pdf", "||", {"a.pdf", "b.pdf"}},
      {"a.pdf|b.pdf", "", {"a.pdf|b.pdf"}},
      {"a.pdf\r\nb.pdf\nc.pdf\r", "", {"a.pdf", "b.pdf", "c.pdf"}},
      {"a.pdf;;b.pdf", ";", {"a.pdf", "", "b.pdf"}},
      {"", "|", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(api::SplitFileList(c.list, c.separator), c.files) << c.list << " / " << c.separator;
}

TEST_F(DocumentsTest, MergeBySplitStringLogsThreeLines) {
  std::string out = dir / "out";
  std::string list = a + "|" + b;
  // The log's file name can change with the hour, so it is noted before the call and compared
  // afterwards.
  const std::string logFile = CurrentLogFile();
  // The log may not exist yet, in which case everything found later was added by this call.
  const std::string before = testsupport::ReadBytesIfAny(logFile).value_or("");
  ASSERT_EQ(api::MergePDFForCSharpBySplitString(list.c_str(), "|", out.c_str()), 1)
      << LastError();
  EXPECT_EQ(PdfinfoPages(out), 5);
  if (CurrentLogFile() != logFile) GTEST_SKIP() << "the hour changed during the test";
  std::string added = ReadBytes(logFile).substr(before.size());
  std::vector<std::string> lines;
  // Cuts the new text at each line feed. A last piece without one would be left out, and the count
  // of three would then fail.
  for (std::size_t start = 0, end; (end = added.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(added.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u) << added;
  // yyyy-mm-dd hh:nn:ss.zzz, then the message, in GBK.
  auto message = [](const std::string& line) { return line.substr(24); };
  // The time stamp has 23 characters and a space follows, so the message starts at 24. Index 4 is
  // the dash after the year and index 19 the point before the milliseconds.
  EXPECT_EQ(lines[0][4], '-');
  EXPECT_EQ(lines[0][19], '.');
  EXPECT_EQ(message(lines[0]), ToGbk("MergePDFForCSharpBySplitString.Files[0]：" + a + ";"));
  EXPECT_EQ(message(lines[1]), ToGbk("MergePDFForCSharpBySplitString.Files[1]：" + b + ";"));
  EXPECT_EQ(message(lines[2]), ToGbk("MergePDFForCSharpBySplitString.OutFileName：" + out + ";"));
}

class FiveTest : public DocumentsTest {
 protected:
  // The override hides the base version, so it is called by hand. Without it the log folder, `a`
  // and `b` would not be set up.
  void SetUp() override {
    DocumentsTest::SetUp();
    five = dir / "five.pdf";
    test::WriteTextPdf(five, {"P1", "P2", "P3", "P4", "P5"});
  }
  std::string five;
};

TEST_F(FiveTest, SplitKeepsTheNamedPagesInOrder) {
  std::string out = dir / "part.pdf";
  ASSERT_EQ(api::SplitPDF(five.c_str(), "4,1-2", out.c_str()), 1) << LastError();
  // Pages come out in document order, not in the order named: "4,1-2" gives 1, 2, 4.
  EXPECT_EQ(PageTexts(out), (Texts{"P1", "P2", "P4"}));
  EXPECT_TRUE(QpdfCheck(out));
}

TEST_F(FiveTest, SplitRejectsBadRanges) {
  struct Case {
    const char* ranges;
    const char* message;  // after the prefix, "" for qpdf's own
  } cases[] = {
      {"x-", ""},
      {"1-9", "页码[9]超出范围，文档共[5]页"},
      {"0", "页码[0]超出范围，文档共[5]页"},
      {"", ""},
  };
  std::string out = dir / "part.pdf";
  for (const Case& c : cases) {
    // Written again for each case, because a failed split removes the older output, and the check
    // below needs one to be there beforehand.
    test::WriteTextPdf(out, {"OLD"});
    EXPECT_EQ(api::SplitPDF(five.c_str(), c.ranges, out.c_str()), 0) << c.ranges;
    EXPECT_TRUE(StartsWith(LastError(), "拆分PDF异常：")) << LastError();
    // An empty expected message means that the wording is not fixed, so only the prefix is checked
    // for that case.
    if (*c.message) {
      EXPECT_EQ(LastError(), std::string("拆分PDF异常：") + c.message);
    }
    EXPECT_FALSE(Exists(out)) << c.ranges;
  }
}

TEST_F(FiveTest, SplitOntoItsOwnSourceReplacesItWhole) {
  // Source and target are the same file, so the pages must be read before the file is replaced.
  ASSERT_EQ(api::SplitPDF(five.c_str(), "2-3", five.c_str()), 1) << LastError();
  EXPECT_EQ(PageTexts(five), (Texts{"P2", "P3"}));
  EXPECT_TRUE(QpdfCheck(five));
}

TEST_F(DocumentsTest, PageCount) {
  EXPECT_EQ(api::GetPDFPageCount(b.c_str()), 3);
  EXPECT_EQ(LastError(), "");
  // A missing file and a null name give 0 with an empty error, while an unreadable file gives 0
  // with a message. The error is what tells the two kinds apart.
  EXPECT_EQ(api::GetPDFPageCount((dir / "missing.pdf").c_str()), 0);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(api::GetPDFPageCount(nullptr), 0);
  EXPECT_EQ(LastError(), "");
  std::string noise = dir / "noise.pdf";
  test::WriteRandomBytes(noise, 100);
  EXPECT_EQ(api::GetPDFPageCount(noise.c_str()), 0);
  EXPECT_TRUE(StartsWith(LastError(), "取页数异常：")) << LastError();
}

TEST_F(DocumentsTest, MovePage) {
  // The destination is the page's final position. Moving 1 to 3 takes it out, leaving 2 and 3, and
  // puts it last: 2, 3, 1. Moving 2 to 2 still succeeds and keeps the order.
  struct Case {
    int source, destination;
    std::vector<std::string> order;
  } cases[] = {
      {3, 1, {"3", "1", "2"}}, {1, 3, {"2", "3", "1"}}, {2, 2, {"1", "2", "3"}},
      {1, 2, {"2", "1", "3"}}, {3, 2, {"1", "3", "2"}},
  };
  std::string p = dir / "p.pdf";
  for (const Case& c : cases) {
    // The move works in place, so each case needs the original order back.
    test::WriteTextPdf(p, {"1", "2", "3"});
    ASSERT_EQ(api::MovePagePDF(p.c_str(), c.source, c.destination), 1) << LastError();
    EXPECT_EQ(PageTexts(p), c.order) << c.source << " -> " << c.destination;
    EXPECT_TRUE(QpdfCheck(p));
  }
}

TEST_F(DocumentsTest, MovePageOutsideTheDocumentLeavesTheFile) {
  std::string p = dir / "p.pdf";
  test::WriteTextPdf(p, {"1", "2", "3"});
  const std::string before = ReadBytes(p);
  struct Case {
    // `bad` is the number the message must name, either the source or the destination, whichever
    // lies outside 1 to 3.
    int source, destination, bad;
  } cases[] = {{0, 1, 0}, {4, 1, 4}, {1, 0, 0}, {1, 4, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(api::MovePagePDF(p.c_str(), c.source, c.destination), 0);
    EXPECT_EQ(LastError(), "移动页面失败：页码[" + msg::Int(c.bad) + "]超出范围，文档共[3]页");
    EXPECT_EQ(ReadBytes(p), before);
  }
  // Here a missing file is an error with a message, unlike in GetPDFPageCount and
  // AddPageNumberPDF, which leave the error empty.
  EXPECT_EQ(api::MovePagePDF((dir / "missing.pdf").c_str(), 1, 2), 0);
  EXPECT_TRUE(StartsWith(LastError(), "移动页面失败：")) << LastError();
}

TEST_F(DocumentsTest, SaveAsOntoItselfLeavesAValidFile) {
  ASSERT_EQ(api::SaveAs(a.c_str(), a.c_str()), 1) << LastError();
  EXPECT_TRUE(QpdfCheck(a));
  EXPECT_EQ(PageTexts(a), (Texts{"A1", "A2"}));
  std::string copy = dir / "copy.pdf";
  ASSERT_EQ(api::SaveAs(b.c_str(), copy.c_str()), 1) << LastError();
  EXPECT_EQ(PageTexts(copy), (Texts{"B1", "B2", "B3"}));
  // SaveAs lets the error through without a prefix.
  EXPECT_EQ(api::SaveAs((dir / "missing.pdf").c_str(), copy.c_str()), 0);
  EXPECT_NE(LastError(), "");
  EXPECT_FALSE(StartsWith(LastError(), "另存"));
}

TEST_F(DocumentsTest, InPlaceWritesKeepPermissionsAndFollowSymlinks) {
  ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
  std::string link = dir / "link.pdf";
  ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
  ASSERT_EQ(api::AddPageNumberPDF(link.c_str(), 1), 1) << LastError();
  struct stat st {};
  // lstat shows that the link is still a link, so the write went through it. A merge treats its
  // output the other way and replaces the link.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type, which st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The text reads "A1" followed by the new page number 1.
  EXPECT_EQ(PageText(a, 1), "A11");
}

TEST_F(DocumentsTest, AFailedWriteLeavesTheTargetByteIdentical) {
  const std::string before = ReadBytes(a);
  // Makes the next write fail, so the export gets as far as saving. It is armed again for the page
  // move, as one call covers one failure.
  testing::FailNextWrites(1);
  EXPECT_EQ(api::AddPageNumberPDF(a.c_str(), 1), 0);
  EXPECT_TRUE(StartsWith(LastError(), "增加页码异常：保存文件[")) << LastError();
  EXPECT_EQ(ReadBytes(a), before);
  testing::FailNextWrites(1);
  EXPECT_EQ(api::MovePagePDF(a.c_str(), 1, 2), 0);
  EXPECT_EQ(ReadBytes(a), before);
  // Disarms the switch, so that no failure is carried over into a later test.
  testing::FailNextWrites(0);
  // No temporary file is left behind.
  EXPECT_EQ(
      RunShell("ls -A " + ShellQuote(dir.path()) + " | grep -c '^\\.'", StandardError::kDropped)
          .output,
      "0\n");
}

// A writer killed part-way leaves its temporary file; the next write of the same file
// removes it, but never one that a live writer holds.
TEST_F(DocumentsTest, AWriteRemovesTheTemporariesOfKilledWritersOfItsFile) {
  // Runs in the child process. The temporary stays held while the child is paused, and killing the
  // child there gives it no chance to clean up.
  auto holder = [this](ChildProcess& self) {
    const HeldTemporary temp = CreateHeldTemporary(a);
    self.Pause();
  };
  // Counts only the temporaries that belong to a.pdf. The result is compared as text, including
  // the line feed that grep prints.
  auto temporaries = [this] {
    return RunShell("ls -A " + ShellQuote(dir.path()) + " | grep -c '^\\.a\\.pdf\\.tmp-'",
                    StandardError::kDropped)
        .output;
  };
  // Held temporaries do not remove others: one killed holder and one live.
  {
    ChildProcess killed(holder);
    ASSERT_TRUE(killed.WaitForPause());
    killed.Kill();
  }
  // Has to stay in scope until the last count, because the file it holds is the one that must
  // survive.
  ChildProcess live(holder);
  ASSERT_TRUE(live.WaitForPause());
  // Both files must be there before the export runs, or the drop to one would not show that it
  // removed anything.
  ASSERT_EQ(temporaries(), "2\n");
  ASSERT_EQ(api::AddPageNumberPDF(a.c_str(), 1), 1) << LastError();
  EXPECT_EQ(PageText(a, 1), "A11");
  EXPECT_EQ(temporaries(), "1\n");
}

TEST_F(DocumentsTest, PageNumbersSitAtTheMiddleOfTheLowerEdge) {
  std::string p = dir / "p.pdf";
  test::WriteTextPdf(p, {"X", "Y", "Z"});
  // With 0 the first page gets no number and counting starts on the second page, so three pages
  // carry nothing, 1 and 2.
  ASSERT_EQ(api::AddPageNumberPDF(p.c_str(), 0), 1) << LastError();
  EXPECT_TRUE(QpdfCheck(p));
  CommandResult bbox = RunShell("pdftotext -bbox " + ShellQuote(p) + " -", StandardError::kDropped);
  ASSERT_EQ(bbox.exitCode, 0);
  // One <page> element per page, each with its <word> elements.
  std::vector<std::vector<std::string>> words;
  std::vector<std::vector<double>> boxes;
  // Moving `at` forward by one makes the next search pass the tag just found. The closing tag does
  // not match, because of its slash.
  for (std::size_t at = 0; (at = bbox.output.find("<page", at)) != std::string::npos; ++at) {
    std::size_t end = bbox.output.find("</page>", at);
    std::string page = bbox.output.substr(at, end - at);
    words.emplace_back();
    boxes.emplace_back();
    for (std::size_t w = 0; (w = page.find("<word", w)) != std::string::npos; ++w) {
      auto attr = [&](const char* name) {
        // The search starts at the current word, so it finds that word's attribute and not an
        // earlier one. The 2 skips the equals sign and the quote, and atof stops at the closing
        // quote.
        std::size_t q = page.find(std::string(name) + "=\"", w) + std::string(name).size() + 2;
        return std::atof(page.c_str() + q);
      };
      std::size_t text = page.find('>', w) + 1;
      words.back().push_back(page.substr(text, page.find('<', text) - text));
      // A word of a single digit is taken as the page number. That is why the pages of this file
      // have letters as their text.
      if (words.back().back().size() == 1 && words.back().back()[0] >= '0' &&
          words.back().back()[0] <= '9')
        boxes.back() = {attr("xMin"), attr("yMin"), attr("yMax")};
    }
  }
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], (Texts{"X"}));
  EXPECT_EQ(words[1], (Texts{"Y", "1"}));
  EXPECT_EQ(words[2], (Texts{"Z", "2"}));
  // These are indexes, so they stand for the second and third page. The first has no number and
  // its box stays empty.
  for (int page : {1, 2}) {
    ASSERT_EQ(boxes[page].size(), 3u);
    // 297.5 is half of 595, and it is compared with the left edge, so the number starts at the
    // middle and is not centred on it.
    EXPECT_NEAR(boxes[page][0], 297.5, 0.5);
    // Heights are measured downward from the top of the page here, so the box has to begin above
    // 827 and end below it.
    EXPECT_LT(boxes[page][1], 827);
    EXPECT_GT(boxes[page][2], 827);
  }
}

TEST_F(DocumentsTest, PageNumbersOnOnePageWithoutTheFirstSaveTheFileAgain) {
  std::string p = dir / "one.pdf";
  test::WriteTextPdf(p, {"ONE"});
  // The only page is the one left without a number, so nothing is drawn, but the call still
  // succeeds and leaves a valid file.
  ASSERT_EQ(api::AddPageNumberPDF(p.c_str(), 0), 1) << LastError();
  EXPECT_EQ(PageText(p, 1), "ONE");
  EXPECT_TRUE(QpdfCheck(p));
  // A missing file returns 0 without any message, so the caller can't learn the reason from
  // LastError.
  EXPECT_EQ(api::AddPageNumberPDF((dir / "missing.pdf").c_str(), 1), 0);
  EXPECT_EQ(LastError(), "");
}

}  // namespace
}  // namespace morvex::pdfops
