// The walk that decides what a burn writes: the package files of the burn folder and of
// its sub-folders, each under its path relative to the folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvex::disc {

// Longest name a disc can hold whole: Joliet (long names) counts UTF-16 units, Rock
// Ridge bytes of UTF-8. Longer names would be cut silently by the image builder.
inline constexpr std::size_t kMaxJolietNameUnits = 103;
inline constexpr std::size_t kMaxRockRidgeNameBytes = 255;

// One file to burn.
struct BurnFile {
  std::string relativePath;  // "sub/投标B.sl": components joined by "/"
  std::string sourcePath;    // the file on disk
  std::uint64_t size = 0;

  bool operator==(const BurnFile&) const = default;
};

// What CollectBurnFiles found.
struct BurnFileList {
  // The directories above the files ("sub", "sub/deeper"), parents before children.
  std::vector<std::string> directories;
  // The files, sorted by relative path.
  std::vector<BurnFile> files;
  // "" or the refusal "文件名[" + name + "]太长，无法刻录到光盘。" for the first name that
  // cannot be burned whole; directories and files are then empty.
  std::string refusal;
};

// True when the disc can hold `name` (one path component, UTF-8) whole.
bool NameFitsDisc(std::string_view name);

// The regular files of `folder` and of its sub-folders whose names end with ".sl" in any
// ASCII case. Symbolic links are neither followed nor burned; a directory is listed only
// when a file lies below it. A folder that is missing gives an empty list.
BurnFileList CollectBurnFiles(const std::string& folder);

}  // namespace morvex::disc
