// Tests of DelTree: emptying a folder completely without leaving it or following links.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>

#include "data/ut_Pubfun.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Names of the entries of `folder`, hidden ones included.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Builds the tree the tests empty inside `root` and an outside folder `outside`
// that a link in the tree points to:
//   root/readonly.txt            0444
//   root/dir/nested/             0555, holding two files
//   root/dir/nested/deeper/      0000 (no permission at all), holding a file
//   root/.hidden/                with a file and a hidden file
//   root/.profile                a hidden file
//   root/link -> outside         a link to a folder
//   root/filelink -> outside/keep.txt, root/dangling -> nowhere
void BuildTree(const std::string& root, const std::string& outside) {
  fs::create_directories(outside);
  WriteBytes(outside + "/keep.txt", "keep");
  fs::create_directories(outside + "/inner");
  WriteBytes(outside + "/inner/keep2.txt", "keep2");

  fs::create_directories(root + "/dir/nested/deeper");
  WriteBytes(root + "/readonly.txt", "r");
  ::chmod((root + "/readonly.txt").c_str(), 0444);
  WriteBytes(root + "/dir/nested/one.txt", "1");
  WriteBytes(root + "/dir/nested/two.txt", "2");
  WriteBytes(root + "/dir/nested/deeper/three.txt", "3");
  ::chmod((root + "/dir/nested/deeper").c_str(), 0000);
  ::chmod((root + "/dir/nested").c_str(), 0555);
  fs::create_directories(root + "/.hidden");
  WriteBytes(root + "/.hidden/file.txt", "h");
  WriteBytes(root + "/.hidden/.dot", "d");
  WriteBytes(root + "/.profile", "p");
  fs::create_directory_symlink(outside, root + "/link");
  fs::create_symlink(outside + "/keep.txt", root + "/filelink");
  fs::create_symlink(root + "/does-not-exist", root + "/dangling");
}

void ExpectOutsideUntouched(const std::string& outside) {
  EXPECT_EQ(Entries(outside), (std::set<std::string>{"keep.txt", "inner"}));
  EXPECT_EQ(testsupport::ReadBytes(outside + "/keep.txt"), "keep");
  EXPECT_EQ(testsupport::ReadBytes(outside + "/inner/keep2.txt"), "keep2");
}

TEST(DelTreeTest, EmptiesTheWholeTreeAndKeepsTheFolder) {
  TempDir temp;
  const std::string root = temp / "tree";
  const std::string outside = temp / "outside";
  BuildTree(root, outside);
  const std::string cwd = CurrentFolder();

  EXPECT_TRUE(DelTree(root));

  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_TRUE(Entries(root).empty());
  ExpectOutsideUntouched(outside);
  EXPECT_EQ(CurrentFolder(), cwd);
}

TEST(DelTreeTest, AcceptsATrailingSlashAndAnAlreadyEmptyFolder) {
  TempDir temp;
  const std::string root = temp / "tree";
  BuildTree(root, temp / "outside");
  EXPECT_TRUE(DelTree(root + "/"));
  EXPECT_TRUE(Entries(root).empty());
  EXPECT_TRUE(DelTree(root));
  EXPECT_TRUE(fs::is_directory(root));
}

TEST(DelTreeTest, MissingFolderOrAFileGivesFalse) {
  TempDir temp;
  EXPECT_FALSE(DelTree(temp / "missing"));
  WriteBytes(temp / "file.txt", "x");
  EXPECT_FALSE(DelTree(temp / "file.txt"));
  EXPECT_EQ(testsupport::ReadBytes(temp / "file.txt"), "x");
}

TEST(DelTreeTest, ALinkGivenAsTheFolderIsNotFollowed) {
  TempDir temp;
  const std::string outside = temp / "outside";
  fs::create_directories(outside + "/inner");
  WriteBytes(outside + "/keep.txt", "keep");
  WriteBytes(outside + "/inner/keep2.txt", "keep2");
  fs::create_directory_symlink(outside, temp / "link");

  EXPECT_FALSE(DelTree(temp / "link"));
  EXPECT_FALSE(DelTree(temp / "link/"));
  ExpectOutsideUntouched(outside);
  EXPECT_TRUE(fs::is_symlink(temp / "link"));
}

TEST(DelTreeTest, EmptyOrRelativePathGivesFalseAndDeletesNothing) {
  TempDir temp;
  const std::string work = temp / "work";
  fs::create_directories(work + "/sub");
  WriteBytes(work + "/a.txt", "a");
  WriteBytes(work + "/sub/b.txt", "b");
  const std::string cwd = CurrentFolder();
  ASSERT_EQ(::chdir(work.c_str()), 0);

  EXPECT_FALSE(DelTree(""));
  EXPECT_FALSE(DelTree("."));
  EXPECT_FALSE(DelTree("sub"));
  EXPECT_FALSE(DelTree("./sub/"));

  EXPECT_EQ(CurrentFolder(), work);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(Entries(work), (std::set<std::string>{"a.txt", "sub"}));
  EXPECT_EQ(Entries(work + "/sub"), (std::set<std::string>{"b.txt"}));
}

// Root ignores permission bits, so the same tree is emptied once more by an
// ordinary user who owns it: folders without write or read permission must be
// opened up by DelTree itself.
TEST(DelTreeTest, AnOrdinaryOwnerEmptiesReadOnlyFolders) {
  TempDir temp;
  const std::string base = temp / "user";
  fs::create_directories(base);
  ::chmod(temp.path().c_str(), 0755);
  ::chmod(base.c_str(), 0777);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only plain system calls from here on; the result is the exit code.
    if (::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(10);
    const std::string root = base + "/tree";
    const std::string outside = base + "/outside";
    try {
      BuildTree(root, outside);
    } catch (...) {
      ::_exit(11);
    }
    ::chmod(root.c_str(), 0555);  // the folder itself read-only too
    if (!DelTree(root)) ::_exit(12);
    std::error_code ec;
    if (!fs::is_empty(root, ec) || ec) ::_exit(13);
    if (!fs::exists(outside + "/keep.txt") || !fs::exists(outside + "/inner/keep2.txt"))
      ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 build, 12 DelTree, 13 not empty, 14 outside";
}

}  // namespace
}  // namespace morvex
