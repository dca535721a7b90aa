// CollectBurnFiles: which files of the burn folder a burn takes, and the names a disc
// cannot hold whole.
#include "platform/disc/burn_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace morvex::disc {
namespace {
namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Builds small folder trees on disk and checks the list that CollectBurnFiles makes of them:
// package files, the directories that lead to them, and a refusal text. Paths reduces a list to
// its relative paths, so that content and order are compared in one step. The later tests probe
// the length limit on names, first through NameFitsDisc alone and then through the whole
// collection, where one bad name empties the list.
std::vector<std::string> Paths(const BurnFileList& list) {
  std::vector<std::string> out;
  for (const BurnFile& f : list.files) out.push_back(f.relativePath);
  return out;
}

TEST(CollectBurnFilesTest, TakesPackagesOfAnyCaseUnderTheirRelativePaths) {
  TempDir dir;
  fs::create_directories(dir / "sub");
  fs::create_directories(dir / "emptydir");
  fs::create_directories(dir / "only_text");
  WriteBytes(dir / "[招标文件]工程A.SL", "aaaa");
  WriteBytes(dir / "sub/投标B.sl", "bb");
  WriteBytes(dir / "c.Sl", "c");
  WriteBytes(dir / "readme.txt", "text");
  WriteBytes(dir / "only_text/x.txt", "text");
  WriteBytes(dir / "SL", "no suffix");
  // Both links point at things that are taken under their real names. Following them would list
  // the same package twice, so neither link may appear.
  fs::create_symlink(dir / "c.Sl", dir / "link.SL");
  fs::create_directory_symlink(dir / "sub", dir / "linkdir");

  const BurnFileList list = CollectBurnFiles(dir.path());
  EXPECT_EQ(list.refusal, "");
  // The order is by bytes: "[" (0x5B), "c" (0x63), "s" (0x73). The index checks below rely on it.
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"[招标文件]工程A.SL", "c.Sl", "sub/投标B.sl"}));
  // "emptydir" and "only_text" are absent because no package lies below them.
  EXPECT_EQ(list.directories, std::vector<std::string>{"sub"});
  EXPECT_EQ(list.files[0].size, 4u);
  EXPECT_EQ(list.files[2].sourcePath, dir / "sub/投标B.sl");
}

TEST(CollectBurnFilesTest, ListsEveryDirectoryAboveAFileParentsFirst) {
  TempDir dir;
  fs::create_directories(dir / "a/b/c");
  fs::create_directories(dir / "a-x");
  WriteBytes(dir / "a/b/c/deep.SL", "d");
  WriteBytes(dir / "a-x/side.SL", "s");
  const BurnFileList list = CollectBurnFiles(dir.path());
  // "-" (0x2D) sorts before "/" (0x2F), so "a-x" comes between "a" and "a/b". A parent is a prefix
  // of its children and so precedes them.
  EXPECT_EQ(list.directories, (std::vector<std::string>{"a", "a-x", "a/b", "a/b/c"}));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"a-x/side.SL", "a/b/c/deep.SL"}));
}

TEST(CollectBurnFilesTest, MissingFolderGivesNothing) {
  TempDir dir;
  const BurnFileList list = CollectBurnFiles(dir / "missing/");
  EXPECT_TRUE(list.files.empty());
  EXPECT_TRUE(list.directories.empty());
  EXPECT_EQ(list.refusal, "");
}

// A name of `units` UTF-16 units ending with ".SL".
std::string NameOfUnits(std::size_t units, const std::string& unit = "文") {
  std::string name;
  // Adds units - 3 copies, leaving three units for ".SL"; 103 gives 100 copies. Writing i + 3
  // avoids the unsigned wrap of units - 3 for small values. `unit` has to be a single UTF-16 unit
  // for the count to hold.
  for (std::size_t i = 0; i + 3 < units; ++i) name += unit;
  return name + ".SL";
}

TEST(CollectBurnFilesTest, NamesMustFitJolietAndRockRidgeWhole) {
  // Two limits apply, 103 UTF-16 units and 255 UTF-8 bytes. The third row has 80 + 20 + 3 = 103
  // units and 80 + 60 + 3 = 143 bytes. The fourth has just 100 units but 97 * 3 + 3 = 294 bytes.
  const struct {
    std::string name;
    bool fits;
    const char* why;
  } cases[] = {
      {NameOfUnits(103, "a"), true, "103 units"},
      {NameOfUnits(104, "a"), false, "104 units"},
      {std::string(80, 'x') + NameOfUnits(23), true, "103 units in 143 bytes"},
      {NameOfUnits(100), false, "97 CJK characters: 294 bytes, beyond Rock Ridge's 255"},
      {std::string(50, 'a') + "😀😀" + std::string(46, 'b') + ".SL", true,
       "two astral characters count two units each: 103"},
      {std::string(51, 'a') + "😀😀" + std::string(46, 'b') + ".SL", false, "104 units"},
      {"\xff.SL", false, "no Joliet form"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFitsDisc(c.name), c.fits) << c.why;
}

TEST(CollectBurnFilesTest, ATooLongNameStopsTheWholeList) {
  TempDir dir;
  fs::create_directories(dir / "sub");
  WriteBytes(dir / "ok.SL", "x");
  const std::string fits = NameOfUnits(103, "a");
  WriteBytes(dir / ("sub/" + fits), "x");
  // The longest name that fits passes first, so the refusal below comes from the one extra unit.
  EXPECT_EQ(CollectBurnFiles(dir.path()).refusal, "");

  const std::string tooLong = NameOfUnits(104, "a");
  WriteBytes(dir / ("sub/" + tooLong), "x");
  const BurnFileList list = CollectBurnFiles(dir.path());
  // The message names the file without its folder "sub/".
  EXPECT_EQ(list.refusal, "文件名[" + tooLong + "]太长，无法刻录到光盘。");
  EXPECT_TRUE(list.files.empty());
  EXPECT_TRUE(list.directories.empty());
}

TEST(CollectBurnFilesTest, ATooLongFolderNameAboveAPackageStopsToo) {
  TempDir dir;
  // The file name "p.SL" is short, so the refusal can come from the folder's 104 units alone.
  const std::string folder(104, 'd');
  fs::create_directories(dir / folder);
  WriteBytes(dir / (folder + "/p.SL"), "x");
  EXPECT_EQ(CollectBurnFiles(dir.path()).refusal, "文件名[" + folder + "]太长，无法刻录到光盘。");
}

}  // namespace
}  // namespace morvex::disc
