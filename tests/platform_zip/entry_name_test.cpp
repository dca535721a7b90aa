// Entry names: what extraction accepts, how it normalises and how the setup archive flattens.
#include "platform/zip/entry_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvex {
namespace {

// Runs tables of raw entry names through the two functions that turn them into paths.
// NormaliseEntryName yields the components and a folder flag, or nothing for a refused name;
// FlattenEntryName yields just the last component. Both take either slash as a separator and
// refuse names that climb, are absolute or hold control bytes.
struct NameCase {
  std::string name;
  std::optional<std::string> path;  // nothing: refused
  bool isFolder = false;
};

TEST(EntryNameTest, NormalisesOrRefuses) {
  // Empty and "." components vanish, so "a//b/./c.txt" becomes a/b/c.txt, and a name ending in a
  // separator or "." is a folder. ".." is refused even where it would stay inside, as in "a/..".
  // "ab:c" passes because two letters precede the colon, but "ab/c:d" fails on its second
  // component.
  const NameCase cases[] = {
      {"ok.txt", "ok.txt"},
      {"a/b/c.txt", "a/b/c.txt"},
      {"a\\b\\c.txt", "a/b/c.txt"},
      {"a//b/./c.txt", "a/b/c.txt"},
      {"dir/", "dir", true},
      {"dir\\sub\\", "dir/sub", true},
      {"dir/.", "dir", true},
      {"..a/b..", "..a/b.."},
      {"招标/说明.rtf", "招标/说明.rtf"},
      {"ab:c", "ab:c"},  // a drive prefix is one letter and a colon
      {"a/bc:d:", "a/bc:d:"},
      {"../evil.txt", std::nullopt},
      {"..\\evil.txt", std::nullopt},
      {"/abs/evil.txt", std::nullopt},
      {"\\abs\\evil.txt", std::nullopt},
      {"//host/share/x", std::nullopt},
      {"\\\\host\\share\\x", std::nullopt},
      {"a\\..\\..\\x.txt", std::nullopt},
      {"a/../../x.txt", std::nullopt},
      {"a/..", std::nullopt},
      {"C:\\evil.txt", std::nullopt},
      {"C:evil.txt", std::nullopt},
      {"c:", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"./", std::nullopt},
      {".", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      // What is left after normalising is checked too: no component may start like a
      // drive prefix or hold a control byte.
      {"./C:\\x.txt", std::nullopt},
      {".\\C::xtA", std::nullopt},
      {"ab/c:d", std::nullopt},
      {"dir/x\x13\x01", std::nullopt},
      {"\x1b[2J/x", std::nullopt},
      {"x\x7f", std::nullopt},
      {"tab\there", std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name: " + c.name);
    const std::optional<EntryPath> path = NormaliseEntryName(c.name);
    EXPECT_EQ(path.has_value(), c.path.has_value());
    // Both must hold a value before they are dereferenced; a disagreement was reported just above.
    if (!path || !c.path) continue;
    EXPECT_EQ(path->Joined(), *c.path);
    EXPECT_EQ(path->isFolder, c.isFolder);
    // The joined text alone can't prove the split: components "a/b" and "c" would join to the same
    // a/b/c as three separate ones.
    for (const std::string& component : path->components) {
      EXPECT_FALSE(component.empty());
      EXPECT_NE(component, ".");
      EXPECT_NE(component, "..");
      EXPECT_EQ(component.find('/'), std::string::npos);
    }
  }
}

TEST(EntryNameTest, FlattensToLastComponent) {
  // The whole name is judged, not just the part that is kept: "../setinfo.ini" gives nothing
  // although its last component is fine. Folder names such as "x/y/" and "x/." have no file to
  // return.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"setinfo.ini", "setinfo.ini"},
      {"x/y/setinfo.ini", "setinfo.ini"},
      {"x\\y\\start.jpg", "start.jpg"},
      {"x/y/", std::nullopt},
      {"x/.", std::nullopt},
      {"x/..", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"../setinfo.ini", std::nullopt},
      {"/etc/setinfo.ini", std::nullopt},
      {"C:\\setinfo.ini", std::nullopt},
      {".\\C:setinfo.ini", std::nullopt},
      {"x/setinfo\x01.ini", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE("name: " + name);
    EXPECT_EQ(FlattenEntryName(name), expected);
  }
}

}  // namespace
}  // namespace morvex
