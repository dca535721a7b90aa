// Tests of morvex_resconv, the step that writes the program folder's files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "test_folder.h"

namespace morvex {
namespace {

using test::TempFolder;

struct Result {
  int status;
  std::string output;  // stdout and stderr
};

Result Shell(const std::string& command) {
  Result r{-1, {}};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

Result Convert(const std::string& mode, const std::string& in, const std::string& out) {
  return Shell(std::string(MORVEX_RESCONV) + " " + mode + " " + Quote(in) + " " + Quote(out));
}

TEST(ResconvTest, XmlDeclaresGb2312AndHoldsGbk) {
  TempFolder dir;
  const std::string in = std::string(MORVEX_FIXTURES_DIR) + "platform/resconv_sample.xml";
  const std::string out = dir / "sub/folder/sample.xml";  // the folders are created
  const Result run = Convert("xml", in, out);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string bytes = ReadFileBytes(out).value_or("");
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\n", 0), 0u) << bytes;
  EXPECT_NE(bytes.find(ToGbk("水利工程")), std::string::npos);
  EXPECT_EQ(bytes.find("水利工程"), std::string::npos) << "no UTF-8 left";
  const Result lint = Shell("xmllint --noout " + Quote(out));
  EXPECT_EQ(lint.status, 0) << lint.output;
  const Result text = Shell("xmllint --xpath 'string(/*/*[2])' " + Quote(out));
  EXPECT_EQ(text.output, "混凝土浇筑 & 养护\n");  // xmllint reads the GBK back
}

TEST(ResconvTest, XmlDeclarationIsAddedOrCompleted) {
  TempFolder dir;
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
    dir.Write("in.xml", r.source);
    const Result run = Convert("xml", dir / "in.xml", dir / "out.xml");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string bytes = dir.Read("out.xml");
    EXPECT_EQ(bytes.rfind(r.start, 0), 0u) << bytes;
    const Result lint = Shell("xmllint --noout " + Quote(dir / "out.xml"));
    EXPECT_EQ(lint.status, 0) << r.source << "\n" << lint.output;
  }
}

TEST(ResconvTest, GbkModeMatchesIconv) {
  TempFolder dir;
  const std::string source = "[Set]\r\n IsDealDJZC=0\r\n; 说明：€ — ·\r\n";
  dir.Write("Setting.ini", source);
  ASSERT_EQ(Convert("gbk", dir / "Setting.ini", dir / "bin/Setting.ini").status, 0);
  EXPECT_EQ(dir.Read("bin/Setting.ini"), ToGbk(source));
  const Result back = Shell("iconv -f GBK -t UTF-8 " + Quote(dir / "bin/Setting.ini"));
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.output, source);
}

TEST(ResconvTest, CopyModeKeepsBytes) {
  TempFolder dir;
  const std::string bytes("\x00\xFF\xF0\x9F\x98\x80 any", 9);
  dir.Write("f.bin", bytes);
  ASSERT_EQ(Convert("copy", dir / "f.bin", dir / "out/f.bin").status, 0);
  EXPECT_EQ(dir.Read("out/f.bin"), bytes);
}

TEST(ResconvTest, CharacterWithoutGbkFormStops) {
  TempFolder dir;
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
    dir.Write("bad.txt", r.source);
    const Result run = Convert(r.mode, dir / "bad.txt", dir / "out.txt");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(dir / "bad.txt" + r.message), std::string::npos) << run.output;
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"bad.txt"}) << "no output written";
  }
}

TEST(ResconvTest, UsageErrors) {
  EXPECT_NE(Shell(MORVEX_RESCONV).status, 0);
  EXPECT_NE(Convert("utf16", "/dev/null", "/tmp/x").status, 0);
  EXPECT_NE(Convert("gbk", "/nonexistent/in.txt", "/tmp/x").status, 0);
}

}  // namespace
}  // namespace morvex
