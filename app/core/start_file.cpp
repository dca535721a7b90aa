// The bid side's start file.
#include "app/core/start_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/zip/dos_time.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

// The DOS date and time of the last write of `path` as one number that orders like the
// time; -1 when it cannot be read.
std::int64_t DosWriteTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  const DosDateTime dos = ToDosDateTime(st.st_mtime);
  return (static_cast<std::int64_t>(dos.date) << 16) | dos.time;
}

}  // namespace

std::string FindStartTenderFile(const std::string& appPath) {
  const std::string tenderFolder = appPath + "招标文件/";
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(tenderFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path.extension() != ".SL" || it->is_directory(ec)) continue;
    names.push_back(path.filename().string());
  }
  if (names.empty()) return {};
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::int64_t, std::string>> dated;
  dated.reserve(names.size());
  for (std::string& name : names)
    dated.emplace_back(DosWriteTime(tenderFolder + name), std::move(name));
  std::stable_sort(dated.begin(), dated.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });

  const std::string& name = dated.front().second;
  const std::string source = tenderFolder + name;
  if (!fs::is_regular_file(source, ec)) return {};
  const std::string bidFolder = appPath + "投标文件/";
  const std::string copy = bidFolder + name;
  if (!fs::exists(copy, ec)) {
    fs::create_directories(bidFolder, ec);
    if (const std::optional<std::string> bytes = ReadFileBytes(source)) {
      try {
        WriteFileAtomic(copy, *bytes);
      } catch (const Error&) {
        // The start file is then missing and nothing opens: as if there were none.
      }
    }
  }
  return copy;
}

}  // namespace morvex
