// Test fixture of the package tests: a program folder in a temporary folder, its
// working folder with the package members, and helpers to look at folders.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "data/ut_Global.h"
#include "tests/platform_zip/zip_test_data.h"
#include "tests/support/temp_dir.h"

namespace morvex::testsupport {

// Every path below `folder` (relative, folders ending with "/"), recursively.
inline std::set<std::string> ListTree(const std::string& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = fs::relative(it->path(), folder).string();
    if (it->is_directory() && !it->is_symlink()) rel += '/';
    out.insert(rel);
  }
  return out;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline std::time_t MTime(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

inline void SetMTime(const std::string& path, std::time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class PackageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFixedTimeZone();
    InitGlobals(app_.path());
    ::mkdir(g_ProjectDir.c_str(), 0777);
    ::mkdir(g_TempDir.c_str(), 0777);
    g_SetInfo->MakSide = 1;
  }

  // The six members (all, or without "ZB.xml") and a "Config.ini" in the working
  // folder, each with odd-second modification times. Returns name -> content.
  std::map<std::string, std::string> WriteMembers(bool withZbXml = true) {
    std::map<std::string, std::string> files = {
        {"ATemp.zb", "{\\rtf1 招标说明}"},
        {"ATemp.tb", "{\\rtf1 填表须知}"},
        {"FLSZ.ini", "[FL]\r\nA=1\r\n"},
        {"ATemp.arr", std::string("\0\0\x04\0\0\0abcd", 10)},
        {"ATemp.dat", MixedBytes(300000, 42)},
        {"ZB.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?><ZB/>"},
        {"Config.ini", "[Other]\r\nNeedTbh=0\r\n"},
    };
    if (!withZbXml) files.erase("ZB.xml");
    std::time_t t = 1700000001;
    for (const auto& [name, bytes] : files) {
      WriteBytes(g_TempDir + name, bytes);
      SetMTime(g_TempDir + name, t);
      t += 3601;
    }
    return files;
  }

  TempDir app_;
};

}  // namespace morvex::testsupport
