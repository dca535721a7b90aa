// The canonical form of templates: the shipped templates are in it, and
// "morvex-admin canonical-templates" rewrites templates into it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "reports/engine/template_xml.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace rpt {
namespace {

namespace fs = std::filesystem;
using morvex::testsupport::ReadBytes;
using morvex::testsupport::RunShell;
using morvex::testsupport::ShellQuote;
using morvex::testsupport::StandardError;
using morvex::testsupport::TempDir;
using morvex::testsupport::WriteBytes;

// An unedited save of a shipped template must change no byte of it.
TEST(CanonicalTemplates, EveryShippedTemplateIsInTheFormTheDesignerSaves) {
  int count = 0;
  // The paths are gathered here so that one xmllint run after the loop covers all the templates,
  // instead of a process for each.
  std::string files;  // for xmllint
  for (const char* folder : {"招标报表", "投标报表", "检查报表"}) {
    for (const auto& e : fs::directory_iterator(std::string(MORVEX_SOURCE_DIR) + "resources/" + folder)) {
      if (e.path().extension() != ".fr3") continue;
      ++count;
      files += " " + ShellQuote(e.path().string());
      SCOPED_TRACE(e.path().string());
      const std::string bytes = ReadBytes(e.path().string());
      const TemplateModel model = ParseTemplate(bytes, e.path().string());
      const std::string canonical = SerializeTemplate(model);
      EXPECT_EQ(bytes, canonical);
      // This second check tells two kinds of failure apart. If only the byte comparison fails, the
      // layout of the text differs; if this one fails too, writing and reading back has changed
      // the content itself.
      EXPECT_TRUE(ParseTemplate(canonical, e.path().string()) == model);
    }
  }
  // Without this count the test would pass on folders that hold no .fr3 file, because the loop
  // would check nothing. It has to change whenever a template is added to or removed from the
  // three folders.
  EXPECT_EQ(count, 40);
  const auto lint = RunShell("xmllint --noout" + files);
  EXPECT_EQ(lint.exitCode, 0) << lint.output;
}

// Output and errors are kept apart because the tests expect the list of rewritten files alone in
// out, and the messages in err.
struct ToolRun {
  int exitCode;
  std::string out, err;
};

// The arguments go into the shell line as they stand, so callers must quote each path with
// ShellQuote. The error stream is sent to stderr.txt inside the test's own directory and read back
// from there; that file stays behind and shows up in FilesIn.
ToolRun RunTool(const std::string& arguments, const TempDir& dir) {
  const std::string errFile = dir / "stderr.txt";
  const auto r = RunShell(ShellQuote(MORVEX_ADMIN_TOOL) + " canonical-templates " + arguments + " 2>" +
                              ShellQuote(errFile),
                          StandardError::kDropped);
  return {r.exitCode, r.output, ReadBytes(errFile)};
}

// Gives bare file names without the directory. The set makes the comparison independent of the
// order in which the directory is walked, which the standard leaves open.
std::set<std::string> FilesIn(const TempDir& dir) {
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.path())) files.insert(e.path().filename().string());
  return files;
}

// Pins a file's modification time far in the past, so that any write shows.
void Age(const std::string& path) {
  // 24 * 400 hours are 400 days, far more than any rounding of file times could hide.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
}

// Readable, but not canonical in several places: "15.0" and "0.0" carry needless decimals,
// size="9" repeats the report's own fontSize, and the frame lists its four sides one by one.
const char kLoose[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Report version=\"1\" printDialog=\"auto\" font=\"宋体\" fontSize=\"9\">\n"
    "  <Page paper=\"A4\" orientation=\"portrait\" marginLeft=\"15.0\">\n"
    "    <Band kind=\"pageHeader\" height=\"8\">\n"
    "      <Text left=\"0.0\" top=\"0\" width=\"40\" height=\"5\" size=\"9\" frame=\"l,t,r,b\">表&amp;[Page]</Text>\n"
    "      <Picture name=\"Picture1\" left=\"1\" top=\"2\" width=\"3\" height=\"4\" fit=\"stretch\"/>\n"
    "    </Band>\n"
    "  </Page>\n"
    "</Report>\n";

TEST(CanonicalTemplates, TheCommandRewritesOnlyWhatIsNotCanonical) {
  TempDir dir;
  const std::string loose = dir / "松散.fr3", canonical = dir / "规范.fr3";
  WriteBytes(loose, kLoose);
  // Parsed before the tool runs, this model is the reference for both files: it makes the
  // canonical one and later shows that rewriting the loose one kept its content.
  const TemplateModel model = ParseTemplate(kLoose, loose);
  WriteBytes(canonical, SerializeTemplate(model));
  Age(canonical);
  // The time is read back from the file rather than computed, as the file system may store it more
  // coarsely than the clock gives it.
  const auto canonicalTime = fs::last_write_time(canonical);

  const ToolRun run = RunTool(ShellQuote(loose) + " " + ShellQuote(canonical), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, loose + "\n") << "only the rewritten file is listed";
  EXPECT_EQ(run.err, "");
  const std::string rewritten = ReadBytes(loose);
  EXPECT_EQ(rewritten, SerializeTemplate(model));
  EXPECT_TRUE(ParseTemplate(rewritten, loose) == model);
  // Shows the rules on one element: "0.0" becomes "0", the size equal to the report's default is
  // left out, and the four sides "l,t,r,b" become "all". The ampersand stays escaped.
  EXPECT_NE(rewritten.find("<Text left=\"0\" top=\"0\" width=\"40\" height=\"5\" frame=\"all\">表&amp;[Page]</Text>"),
            std::string::npos)
      << rewritten;
  EXPECT_EQ(fs::last_write_time(canonical), canonicalTime) << "a canonical file is not written";
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"松散.fr3", "规范.fr3", "stderr.txt"})) << "no temporary stays";

  // Running it again finds nothing to do.
  Age(loose);
  const auto looseTime = fs::last_write_time(loose);
  const ToolRun again = RunTool(ShellQuote(loose), dir);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(fs::last_write_time(loose), looseTime);
}

// The loose file comes first on the command line and would be rewritten if it were alone. A tool
// that wrote each file as soon as it had read it would therefore change it before meeting the bad
// one.
TEST(CanonicalTemplates, AFileThatDoesNotReadStopsEveryWrite) {
  TempDir dir;
  const std::string loose = dir / "a.fr3";
  WriteBytes(loose, kLoose);
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    const char* says;
  } cases[] = {
      {"another version", "<Report version=\"2\"/>", "模板格式版本[2]高于本软件支持的版本"},
      {"a bad paper", "<Report><Page paper=\"A9\"/></Report>", "属性[paper]的值[A9]无效"},
      {"missing", "", "无法读取文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = dir / "b.fr3";
    // Clears the file of the previous case, so that the "missing" case really has none. Removing a
    // path that does not exist is no error, which covers the first round.
    fs::remove(bad);
    if (!c.bytes.empty()) WriteBytes(bad, c.bytes);
    const ToolRun run = RunTool(ShellQuote(loose) + " " + ShellQuote(bad), dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(bad), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(loose), kLoose) << "the good file is not written either";
    if (!c.bytes.empty()) EXPECT_EQ(ReadBytes(bad), c.bytes);
  }
  // A call without any file is a usage error with exit code 2, distinct from the 1 for a file that
  // does not read.
  const ToolRun none = RunTool("", dir);
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("usage: morvex-admin"), std::string::npos);
}

}  // namespace
}  // namespace rpt
