// Tests of the bid side's start file: which tender file is taken (".SL" exactly, newest by
// DOS time, byte order among equal times, unreadable times oldest), and its copy into
// "投标文件/" (the folder made, byte-identical, made once, never half written).
#include "app/core/start_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::Exists;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// An even second, so that +1 falls into the same two-second DOS step.
constexpr std::time_t kT = 1700000000;

class StartFileTest : public ::testing::Test {
 protected:
  std::string App() const { return dir_.path(); }
  std::string Tender(const std::string& name) const { return App() + "招标文件/" + name; }
  std::string Bid(const std::string& name) const { return App() + "投标文件/" + name; }

  // A tender file `name` holding `bytes`, last written at `when`.
  void AddTender(const std::string& name, std::time_t when, const std::string& bytes = "") const {
    fs::create_directories(App() + "招标文件");
    WriteBytes(Tender(name), bytes.empty() ? "package " + name : bytes);
    SetTime(Tender(name), when);
  }
  static void SetTime(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
  static std::time_t TimeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtime;
  }

  TempDir dir_;
};

TEST_F(StartFileTest, TakesTheNewestUpperCaseSlAndCopiesItOnce) {
  AddTender("X.SL", kT);
  AddTender("Y.SL", kT + 10);
  AddTender("z.sl", kT + 100);
  fs::create_symlink(App() + "nowhere.SL", Tender("W.SL"));
  ASSERT_FALSE(Exists(App() + "投标文件"));

  EXPECT_EQ(FindStartTenderFile(App()), Bid("Y.SL"));
  EXPECT_EQ(ReadBytes(Bid("Y.SL")), ReadBytes(Tender("Y.SL")));
  EXPECT_FALSE(Exists(Bid("X.SL")));

  // A second start finds the copy there and leaves it as it is, even when the tender
  // file changed meanwhile.
  SetTime(Bid("Y.SL"), kT - 1000);
  WriteBytes(Tender("Y.SL"), "changed");
  SetTime(Tender("Y.SL"), kT + 10);
  EXPECT_EQ(FindStartTenderFile(App()), Bid("Y.SL"));
  EXPECT_EQ(TimeOf(Bid("Y.SL")), kT - 1000);
  EXPECT_EQ(ReadBytes(Bid("Y.SL")), "package Y.SL");
}

TEST_F(StartFileTest, OrderOfTheCandidates) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::time_t>> files;
    const char* expected;  // "" for none
  };
  const Case cases[] = {
      {"equal times keep byte order", {{"B.SL", kT}, {"A.SL", kT}, {"C.SL", kT}}, "A.SL"},
      {"one two-second step counts as equal", {{"B.SL", kT}, {"A.SL", kT + 1}}, "A.SL"},
      {"the next step is newer", {{"B.SL", kT + 2}, {"A.SL", kT + 1}}, "B.SL"},
      {"byte order, not letter order", {{"a.SL", kT}, {"B.SL", kT}}, "B.SL"},
      {"only \".SL\" counts",
       {{"a.sl", kT + 50}, {"b.Sl", kT + 50}, {"c.SLX", kT + 50}, {"d.SL", kT}},
       "d.SL"},
      {"none", {{"a.sl", kT}, {"b.txt", kT}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(App() + "招标文件");
    fs::remove_all(App() + "投标文件");
    for (const auto& [name, when] : c.files) AddTender(name, when);
    EXPECT_EQ(FindStartTenderFile(App()), *c.expected ? Bid(c.expected) : "");
  }
}

TEST_F(StartFileTest, NoFolderOrOnlyAnUnreadableEntryGivesNone) {
  EXPECT_EQ(FindStartTenderFile(App()), "");
  fs::create_directories(App() + "招标文件/Q.SL");  // a folder is no candidate
  fs::create_symlink(App() + "nowhere.SL", Tender("W.SL"));
  EXPECT_EQ(FindStartTenderFile(App()), "");
  EXPECT_FALSE(Exists(App() + "投标文件/W.SL"));
}

TEST_F(StartFileTest, AFailedCopyLeavesNoFileUnderTheName) {
  AddTender("Y.SL", kT, std::string(100000, 'y'));
  testing::SetAtomicWriteFailAfter(1000);
  EXPECT_EQ(FindStartTenderFile(App()), Bid("Y.SL"));
  testing::SetAtomicWriteFailAfter(std::nullopt);
  EXPECT_FALSE(Exists(Bid("Y.SL")));
  EXPECT_TRUE(fs::is_empty(App() + "投标文件"));

  // The next start copies it whole.
  EXPECT_EQ(FindStartTenderFile(App()), Bid("Y.SL"));
  EXPECT_EQ(ReadBytes(Bid("Y.SL")), std::string(100000, 'y'));
}

TEST_F(StartFileTest, AFileWhereTheBidFolderShouldBeMakesNoCopy) {
  AddTender("Y.SL", kT);
  WriteBytes(App() + "投标文件", "not a folder");
  EXPECT_EQ(FindStartTenderFile(App()), Bid("Y.SL"));
  EXPECT_EQ(ReadBytes(App() + "投标文件"), "not a folder");
}

}  // namespace
}  // namespace morvex
