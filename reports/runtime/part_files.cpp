// The numbered PDF part files and their program-wide list.
#include "reports/runtime/part_files.h"

#include <algorithm>
#include <filesystem>

#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {
// Names the numbered part files and keeps one list of those written, so that clean-up deletes only
// recorded paths.
std::vector<std::string>& List() {
  static std::vector<std::string> list;
  return list;
}
}  // namespace

std::string PartFolder() { return g_DriveRoot + "我的工程/PDF/"; }

std::string PartFilePath(int index) {
  std::string folder = PartFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    throw Error("文件夹[" + folder + "]无法创建：" + ec.message());
  return folder + FormatGeneral(static_cast<double>(index)) + ".pdf";
}

void RecordPartFile(const std::string& path) {
  std::vector<std::string>& list = List();
  // Keeps a path from being listed twice when a part is written again.
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

// Refers to the live list, so later recording or removal changes what the caller sees.
const std::vector<std::string>& RecordedPartFiles() { return List(); }

bool RemoveRecordedPartFiles() {
  bool ok = true;
  for (const std::string& path : List()) {
    std::error_code ec;
    // A file already gone is no error here.
    std::filesystem::remove(path, ec);
    if (ec) ok = false;
  }
  // Failed paths are dropped too, so they are not tried again.
  List().clear();
  return ok;
}

}  // namespace morvex
