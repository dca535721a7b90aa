// Every export that reads a file, over damaged, encrypted and hostile inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "pdfops/api.h"
#include "pdfops/fonts.h"
#include "pdfops/log.h"

namespace morvex::pdfops {
namespace {


// Runs each operation of one table over each file of another, where most files are damaged,
// encrypted or oddly built, and checks that a call either succeeds with a valid result or fails
// without side effects. The flags in the two tables choose the checks: a readable file must
// succeed, an unreadable one must fail, and the operation says where its output lands. Each pair
// gets a freshly written input, while the good second file, the font alias setting and the log
// folder are shared by the whole run. The last error is also shared state, so it has to be read
// before another export is called.
struct Input {
  const char* name;
  std::function<void(const std::string&)> make;
  bool readable;     // qpdf reads it (perhaps after repairing it)
  bool ownerOnly;    // encrypted with an owner password only
};

// Built once and kept for the whole run. The test compares the name "user password" literally, so
// renaming that entry would silently drop the check of its error text.
const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = {
      {"text file", [](const std::string& p) { WriteBytes(p, "Dear reader,\nno PDF here.\n"); }, false, false},
      {"100 random bytes", [](const std::string& p) { test::WriteRandomBytes(p, 100); }, false, false},
      {"cut in half", [](const std::string& p) { test::WriteTruncatedPdf(p); }, false, false},
      {"every xref offset wrong", [](const std::string& p) { test::WriteBadXrefPdf(p, {"X1", "X2"}); }, true, false},
      {"user password", [](const std::string& p) { test::WriteEncryptedPdf(p, {"U1"}, "user", "owner"); }, false, false},
      {"owner password only", [](const std::string& p) { test::WriteEncryptedPdf(p, {"O1", "O2"}, "", "owner"); }, true, true},
      {"looping /Next", [](const std::string& p) { test::WriteLoopingOutlinePdf(p); }, true, false},
      {"outlines 10000 deep", [](const std::string& p) { test::WriteDeepOutlinePdf(p, 10000); }, true, false},
  };
  return inputs;
}

// One export run on `in` (with a good file `good` and an output path `out`).
struct Operation {
  // A name beginning with "bookmarks" turns off the general check of the error prefix, because
  // those sequences compare their errors inside `run`.
  const char* name;
  const char* errorPrefix;  // what the last error begins with on failure ("": any)
  bool inPlace;             // the input is the target
  bool writes;              // a success writes the target
  // Returns true for success. The test reads the last error after this returns, so `run` must not
  // end with an unrelated export call that could change it.
  std::function<bool(const std::string& in, const std::string& good, const std::string& out)> run;
};

std::vector<Operation> Operations() {
  return {
      {"MergePDF", "合并PDF异常：", false, true,
       [](auto& in, auto& good, auto& out) {
         // The number passed to MergePDF is the last index, so 1 covers both files.
         // MergePDFForCSharp below takes a count and gets 2 for the same pair.
         const char* files[] = {in.c_str(), good.c_str()};
         return api::MergePDF(files, 1, out.c_str()) == 1;
       }},
      {"MergePDFForCSharp", "合并PDF异常：", false, true,
       [](auto& in, auto& good, auto& out) {
         // The bad file comes second here, so the failure has to be handled with a good file
         // already ahead of it in the list.
         const char* files[] = {good.c_str(), in.c_str()};
         return api::MergePDFForCSharp(files, 2, out.c_str()) == 1;
       }},
      {"MergePDFForCSharpBySplitString", "合并PDF异常：", false, true,
       [](auto& in, auto& good, auto& out) {
         std::string list = in + "|" + good;
         return api::MergePDFForCSharpBySplitString(list.c_str(), "|", out.c_str()) == 1;
       }},
      {"SplitPDF", "拆分PDF异常：", false, true,
       [](auto& in, auto&, auto& out) { return api::SplitPDF(in.c_str(), "1", out.c_str()) == 1; }},
      {"AddWatermarkPDF", "增加水印异常：", true, true,
       [](auto& in, auto&, auto&) { return api::AddWatermarkPDF(in.c_str(), "测试", 20, 70) == 1; }},
      {"AddWatermarkPDFEx", "增加水印异常：", true, true,
       [](auto& in, auto&, auto&) { return api::AddWatermarkPDFEx(in.c_str(), "测试", 20, 70, 255) == 1; }},
      {"AddWatermarkPDFExEx", "增加水印异常：", true, true,
       [](auto& in, auto&, auto&) { return api::AddWatermarkPDFExEx(in.c_str(), "测试", 20, 70, 255) == 1; }},
      {"AddMultiLineWatermarkPDF", "增加水印异常：", true, true,
       [](auto& in, auto&, auto&) {
         const char* lines[] = {"测试", "工程"};
         return api::AddMultiLineWatermarkPDF(in.c_str(), lines, 1, 20, 70, 255) == 1;
       }},
      {"AddMultiLineWatermarkPDFEx", "增加水印异常：", true, true,
       [](auto& in, auto&, auto&) {
         const char* lines[] = {"测试", "工程"};
         return api::AddMultiLineWatermarkPDFEx(in.c_str(), lines, 1, 20, 70, 255, 9, 1) == 1;
       }},
      {"AddPageNumberPDF", "增加页码异常：", true, true,
       [](auto& in, auto&, auto&) { return api::AddPageNumberPDF(in.c_str(), 1) == 1; }},
      {"GetPDFPageCount", "取页数异常：", true, false,
       [](auto& in, auto&, auto&) { return api::GetPDFPageCount(in.c_str()) > 0; }},
      {"MovePagePDF", "移动页面失败：", true, true,
       [](auto& in, auto&, auto&) { return api::MovePagePDF(in.c_str(), 1, 1) == 1; }},
      {"SaveAs", "", false, true,
       [](auto& in, auto&, auto& out) { return api::SaveAs(in.c_str(), out.c_str()) == 1; }},
      {"SaveAs onto a good file", "", false, true,
       [](auto& in, auto& good, auto& out) {
         // copy_file throws when the target exists. This works because the test removes `out`
         // before each run.
         std::filesystem::copy_file(good, out);
         const std::string before = ReadBytes(out);
         bool ok = api::SaveAs(in.c_str(), out.c_str()) == 1;
         if (!ok) {
           // The good target is untouched; the table then checks that no output is left.
           EXPECT_EQ(ReadBytes(out), before);
           std::filesystem::remove(out);
         }
         return ok;
       }},
      {"SaveAs onto itself", "", true, true,
       [](auto& in, auto&, auto&) { return api::SaveAs(in.c_str(), in.c_str()) == 1; }},
      {"bookmarks written", "添加第[1]页书签：[X]失败:", true, true,
       [](auto& in, auto&, auto&) {
         // The result of Begin is ignored on purpose: it can report success on a damaged file, and
         // Clear is the step that shows whether the file could be read.
         api::BeginBookMark(in.c_str());
         bool cleared = api::ClearBookMark() == 1;
         int id = api::AddBookMark("X", 0, 1);
         // Taken before SaveBookMark, since a save resets the last error even when it fails.
         std::string error = api::PelorinLastError();
         bool saved = api::SaveBookMark(in.c_str()) == 1;
         // A failed Clear has to make Save fail too. Otherwise a document that was never loaded
         // could be written over the input.
         EXPECT_EQ(cleared, saved);
         if (!saved) {
           EXPECT_EQ(error, "添加第[1]页书签：[X]失败:");
         }
         return cleared && id == 1 && saved;
       }},
      {"bookmarks read", "", true, false,
       [](auto& in, auto&, auto&) {
         // The error is copied at once, before the calls below can change it. Every collected item
         // is then fetched with null outputs, which runs the lookup over the looping and deep
         // trees as well.
         bool ok = api::InitBookMark(in.c_str()) == 1;
         std::string error = api::PelorinLastError();
         int count = api::GetBookCount();
         for (int i = 0; i < count; ++i) api::GetBookMark(i, nullptr, nullptr, nullptr);
         api::FinBookMark();
         if (!ok) {
           EXPECT_NE(error, "");
         }
         return ok;
       }},
  };
}

// Goes through 8 inputs times 17 operations, 136 pairs. SCOPED_TRACE adds the pair's names to each
// failure message, because the assertion lines are the same for all of them.
TEST(BadInputTest, EveryExportSucceedsOrFailsCleanly) {
  TempDir dir;
  SetLogFolder(dir / "log/");
  SetFontAliasFile(test::kProgramAliasFile);
  const std::string good = dir / "good.pdf";
  test::WriteTextPdf(good, {"G1"});

  for (const Input& input : Inputs()) {
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(std::string(input.name) + " / " + op.name);
      const std::string in = dir / "in.pdf", out = dir / "out.pdf";
      // Without this, an output left by the previous operation would look like one made by a
      // failing call.
      std::filesystem::remove(out);
      // Written again for each operation, because the in-place ones change the file.
      input.make(in);
      const std::string before = ReadBytes(in);
      const bool ok = op.run(in, good, out);
      const std::string error = api::PelorinLastError();
      if (input.readable) {
        EXPECT_TRUE(ok) << error;
      } else {
        EXPECT_FALSE(ok);
      }
      if (!ok) {
        // The bookmark sequences check their own errors.
        if (std::string(op.name).rfind("bookmarks", 0) != 0) {
          EXPECT_TRUE(StartsWith(error, op.errorPrefix)) << error;
          // The message must say more than the prefix. For the SaveAs entries, whose prefix is
          // empty, this means that there must be some message.
          EXPECT_NE(error, op.errorPrefix);
        }
        EXPECT_EQ(ReadBytes(in), before);
        EXPECT_FALSE(Exists(out));
        // The error can be empty here after the bookmark writing sequence, where the final save
        // clears it, so only a non-empty message has to mention the encryption.
        if (std::string(input.name) == "user password" && !error.empty()) {
          EXPECT_NE(error.find("已加密"), std::string::npos) << error;
        }
        continue;
      }
      EXPECT_EQ(error, "");
      // Operations that only read are marked in-place as well, but `writes` is false for them and
      // the qpdf check is skipped.
      const std::string& written = op.inPlace ? in : out;
      if (op.writes) {
        EXPECT_TRUE(test::QpdfCheck(written));
      }
      // Comparing the bytes picks out the operations that really rewrote the file. Such a rewrite
      // must keep the encryption, and page 1 must still give its text.
      if (input.ownerOnly && op.inPlace && ReadBytes(in) != before) {
        CommandResult enc =
            RunShell("qpdf --show-encryption " + ShellQuote(in), StandardError::kDropped);
        EXPECT_EQ(enc.output.find("not encrypted"), std::string::npos) << enc.output;
        EXPECT_NE(test::PageText(in, 1), "");
      }
    }
  }
  // The repaired file's warnings went to the log.
  std::string log;
  // All files in the folder are joined, so the check depends neither on the log's name nor on the
  // run staying within one log file.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "log"))
    log += ReadBytes(entry.path().string());
  EXPECT_NE(log.find("PDF warning"), std::string::npos);
  // Both settings outlive the test, and the log folder lies inside the temporary directory that is
  // about to go away.
  SetLogFolder("");
  SetFontAliasFile("");
}

}  // namespace
}  // namespace morvex::pdfops
