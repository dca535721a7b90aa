// Tests of morvex_resconv, the step that writes the program folder's files.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/gbk.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::CommandResult;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Runs the converter as a separate process and judges it from outside, by its exit code, its
// printed message and the bytes it leaves. Convert builds the command line, quoting both paths for
// the shell but passing the mode bare. A typical test writes an input into its own TempDir,
// converts it and reads the output back. The result is compared with ToGbk or with a second
// opinion from xmllint or iconv. The later tests give inputs and arguments that must make the tool
// fail.
CommandResult Convert(const std::string& mode, const std::string& in, const std::string& out) {
  return RunShell(std::string(MORVEX_RESCONV) + " " + mode + " " + ShellQuote(in) + " " +
                  ShellQuote(out));
}

TEST(ResconvTest, XmlDeclaresGb2312AndHoldsGbk) {
  TempDir dir;
  const std::string in = std::string(MORVEX_FIXTURES_DIR) + "platform/resconv_sample.xml";
  const std::string out = dir / "sub/folder/sample.xml";  // the folders are created
  const CommandResult run = Convert("xml", in, out);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string bytes = ReadBytes(out);
  // rfind with position 0 can match at the very start alone, so 0 means "begins with" and a match
  // further on gives npos.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\n", 0), 0u) << bytes;
  EXPECT_NE(bytes.find(ToGbk("水利工程")), std::string::npos);
  EXPECT_EQ(bytes.find("水利工程"), std::string::npos) << "no UTF-8 left";
  const CommandResult lint = RunShell("xmllint --noout " + ShellQuote(out));
  EXPECT_EQ(lint.exitCode, 0) << lint.output;
  // The path picks the second child element of the root, and string() resolves entities, so an
  // escaped ampersand comes back as a plain "&".
  const CommandResult text = RunShell("xmllint --xpath 'string(/*/*[2])' " + ShellQuote(out));
  EXPECT_EQ(text.output, "混凝土浇筑 & 养护\n");  // xmllint reads the GBK back
}

TEST(ResconvTest, XmlDeclarationIsAddedOrCompleted) {
  TempDir dir;
  // `start` stops at "<a>" because GBK bytes follow. The rows pin that an added declaration takes
  // the source's own line ending, that existing quotes are kept, and that a UTF-8 byte order mark
  // is dropped.
  const struct {
    const char* source;
    const char* start;
  } rows[] = {
      {"<a>测试</a>\n", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<a>"},
      {"<a>测试</a>\r\n", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<a>"},
      {"<?xml version='1.0'?>\n<a>测试</a>", "<?xml version='1.0' encoding=\"GB2312\"?>\n<a>"},
      {"<?xml version=\"1.0\" encoding='utf-8'?><a>测试</a>", "<?xml version=\"1.0\" encoding='GB2312'?><a>"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>测试</a>",
       "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>"},
  };
  for (const auto& r : rows) {
    // The rows share both file names, so a conversion must also replace the output of the row
    // before.
    WriteBytes(dir / "in.xml", r.source);
    const CommandResult run = Convert("xml", dir / "in.xml", dir / "out.xml");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string bytes = ReadBytes(dir / "out.xml");
    EXPECT_EQ(bytes.rfind(r.start, 0), 0u) << bytes;
    const CommandResult lint = RunShell("xmllint --noout " + ShellQuote(dir / "out.xml"));
    EXPECT_EQ(lint.exitCode, 0) << r.source << "\n" << lint.output;
  }
}

TEST(ResconvTest, GbkModeMatchesIconv) {
  TempDir dir;
  const std::string source = "[Set]\r\n IsDealDJZC=0\r\n; 说明：€ — ·\r\n";
  WriteBytes(dir / "Setting.ini", source);
  ASSERT_EQ(Convert("gbk", dir / "Setting.ini", dir / "bin/Setting.ini").exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "bin/Setting.ini"), ToGbk(source));
  // iconv decodes independently, so it also catches a wrong mapping that the converter and ToGbk
  // would share.
  const CommandResult back =
      RunShell("iconv -f GBK -t UTF-8 " + ShellQuote(dir / "bin/Setting.ini"));
  EXPECT_EQ(back.exitCode, 0);
  EXPECT_EQ(back.output, source);
}

TEST(ResconvTest, CopyModeKeepsBytes) {
  TempDir dir;
  // The length is passed because a string built from the bare literal would end at its leading
  // zero byte. 0xFF is not valid UTF-8, so copying must not decode.
  const std::string bytes("\x00\xFF\xF0\x9F\x98\x80 any", 9);
  WriteBytes(dir / "f.bin", bytes);
  ASSERT_EQ(Convert("copy", dir / "f.bin", dir / "out/f.bin").exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "out/f.bin"), bytes);
}

TEST(ResconvTest, CharacterWithoutGbkFormStops) {
  TempDir dir;
  const struct {
    const char* mode;
    const char* source;
    const char* message;
  } rows[] = {
      {"gbk", "[Set]\nk=1\n笑脸=😀\n", ":3: character U+1F600 has no GBK form"},
      {"xml", "<?xml version=\"1.0\"?>\r\n<a>¥</a>\r\n", ":2: character U+00A5 has no GBK form"},
      {"gbk", "ok\n\xFF\n", ":2: invalid UTF-8 byte 0xFF"},
  };
  for (const auto& r : rows) {
    WriteBytes(dir / "bad.txt", r.source);
    const CommandResult run = Convert(r.mode, dir / "bad.txt", dir / "out.txt");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find(dir / "bad.txt" + r.message), std::string::npos) << run.output;
    // The folder outlives the rows, so an output left by an earlier row fails here too.
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"bad.txt"}) << "no output written";
  }
}

TEST(ResconvTest, UsageErrors) {
  EXPECT_NE(RunShell(MORVEX_RESCONV).exitCode, 0);
  // The input is readable here and the mode is valid in the next call, so each of the two has one
  // cause of failure.
  EXPECT_NE(Convert("utf16", "/dev/null", "/tmp/x").exitCode, 0);
  EXPECT_NE(Convert("gbk", "/nonexistent/in.txt", "/tmp/x").exitCode, 0);
}

}  // namespace
}  // namespace morvex
