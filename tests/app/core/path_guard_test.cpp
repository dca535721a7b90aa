// Tests of the file dialogs' path guard: the 255-byte limit in GBK bytes, the two
// messages, Cancel, and a scan of the sources that finds every raw file request outside
// the guard and the IUi implementations.
#include "app/core/path_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scripted_ui_fixture.h"

namespace morvex {
namespace {

using testsupport::ScriptedUi;

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// "中" is two GBK bytes; "😀" has no GBK form and counts one, as its "?".
const std::string k255 = Repeat("中", 127) + "a";
const std::string k255Unmapped = Repeat("中", 127) + "😀";

TEST(PathTooLongTest, CountsGbkBytes) {
  const struct {
    std::string path;
    bool tooLong;
  } cases[] = {
      {"", false},
      {k255, false},
      {k255 + "a", true},
      {k255Unmapped, false},
      {k255Unmapped + "😀", true},
      {Repeat("a", 255), false},
      {Repeat("a", 256), true},
      {Repeat("中", 128), true},
  };
  for (const auto& c : cases) EXPECT_EQ(PathTooLong(c.path), c.tooLong) << c.path;
}

class PathGuardTest : public testsupport::ScriptedUiTest {};

TEST_F(PathGuardTest, BothDialogsPassAllowedPathsAndRefuseLongOnesWithTheirMessage) {
  const struct {
    const char* name;
    std::optional<std::string> (*request)(IUi&, const FileRequest&);
    ScriptedUi::Call::Kind kind;
    const char* message;
  } dialogs[] = {
      {"open", GuardedOpenFile, ScriptedUi::Call::kOpenFile,
       "选择的文件路径过长，请将文件放置到较短目录"},
      {"save", GuardedSaveFile, ScriptedUi::Call::kSaveFile,
       "文件保存的路径过长，请选择较短目录保存"},
  };
  const FileRequest request{.title = "打开", .filter = "*.SL|*.SL", .initialFolder = "/x/"};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    ui.ClearCalls();
    ui.AnswerText(k255);
    EXPECT_EQ(d.request(ui, request), k255);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].kind, d.kind);
    EXPECT_EQ(ui.Calls()[0].file, request);

    ui.ClearCalls();
    ui.AnswerText(k255 + "a");
    EXPECT_EQ(d.request(ui, request), std::nullopt);
    ASSERT_EQ(ui.Calls().size(), 2u);
    EXPECT_EQ(ui.Calls()[1].kind, ScriptedUi::Call::kMessage);
    EXPECT_EQ(ui.Calls()[1].msgKind, MsgKind::kInfo);
    EXPECT_EQ(ui.Calls()[1].text, d.message);
    EXPECT_EQ(ui.Calls()[1].caption, "提示");

    ui.ClearCalls();
    ui.AnswerCancel();
    EXPECT_EQ(d.request(ui, request), std::nullopt);
    EXPECT_EQ(ui.Calls().size(), 1u);
  }
}

// Files that still call the raw requests until they are moved onto the guard. Each
// entry is deleted when its file is moved; an entry whose file no longer calls them
// fails the scan so that the list never outlives its use.
const std::set<std::string> kNotYetMoved = {};

// Files that may call the raw requests: the guard itself and the Qt IUi.
const std::set<std::string> kAllowed = {
    "app/core/path_guard.cpp",
    "app/ui/qt_ui.cpp",
    "app/ui/qt_ui.h",
};

// Methods of the same names that are no file dialogs, by file.
const std::multimap<std::string, std::string> kUnrelated = {
    {"exchange/export_writer.cpp", "xml_.SaveFile("},  // the exchange file's writer
};

// The lines of the source at `path` that call a raw file request, comments removed.
std::vector<std::string> RawRequests(const std::filesystem::path& path, const std::string& rel) {
  static const std::regex kRaw(R"((\.|->)\s*(OpenFile|SaveFile)\s*\(|QFileDialog)");
  std::ifstream in(path);
  std::vector<std::string> found;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string code = line.substr(0, line.find("//"));
    const auto [from, to] = kUnrelated.equal_range(rel);
    for (auto it = from; it != to; ++it) {
      for (std::size_t at; (at = code.find(it->second)) != std::string::npos;)
        code.erase(at, it->second.size());
    }
    if (std::regex_search(code, kRaw))
      found.push_back(rel + ":" + std::to_string(number) + ": " + line);
  }
  return found;
}

TEST(PathGuardScanTest, NoSourceOutsideTheGuardCallsTheRawFileRequests) {
  const std::filesystem::path root(MORVEX_SOURCE_DIR);
  std::vector<std::string> offending;
  std::set<std::string> stillRaw;
  int scanned = 0;
  for (const auto& top : std::filesystem::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    // Tests call the IUi implementations directly; build folders hold generated code.
    if (!top.is_directory() || name == "tests" || name.starts_with(".") ||
        name.starts_with("build"))
      continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path())) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++scanned;
      const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
      if (kAllowed.contains(rel)) continue;
      const std::vector<std::string> raw = RawRequests(entry.path(), rel);
      if (raw.empty()) continue;
      if (kNotYetMoved.contains(rel)) {
        stillRaw.insert(rel);
        continue;
      }
      offending.insert(offending.end(), raw.begin(), raw.end());
    }
  }
  ASSERT_GT(scanned, 0) << "no sources found under " << root;
  std::ostringstream report;
  for (const std::string& line : offending) report << line << "\n";
  EXPECT_TRUE(offending.empty()) << "use GuardedOpenFile or GuardedSaveFile:\n" << report.str();
  for (const std::string& rel : kNotYetMoved)
    EXPECT_TRUE(stillRaw.contains(rel)) << rel << " no longer calls a raw file request: "
                                        << "delete it from kNotYetMoved";
}

}  // namespace
}  // namespace morvex
