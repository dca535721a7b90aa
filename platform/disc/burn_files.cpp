// The walk of the burn folder that both burners share.
#include "platform/disc/burn_files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/text/utf8.h"

namespace morvex::disc {
namespace fs = std::filesystem;

namespace {

// Walks the burn folder and gathers the regular files with an .sl ending, plus the directories
// above them, as paths relative to the folder. CollectBurnFiles passes each component of such a
// path to NameFitsDisc and stops with a refusal at the first that does not fit. The result is
// sorted, so it does not depend on the order of the walk.
bool EndsWithSl(std::string_view name) {
  if (name.size() < 3) return false;
  const std::string_view tail = name.substr(name.size() - 3);
  return tail[0] == '.' && (tail[1] == 's' || tail[1] == 'S') && (tail[2] == 'l' || tail[2] == 'L');
}

std::string Refusal(std::string_view name) {
  return "文件名[" + std::string(name) + "]太长，无法刻录到光盘。";
}

}  // namespace

bool NameFitsDisc(std::string_view name) {
  if (name.size() > kMaxRockRidgeNameBytes) return false;
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < name.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(name, pos, cp);
    if (len == 0) return false;  // no Joliet form at all
    // Code points above U+FFFF take two UTF-16 units: 52 of them are only 208 bytes but 104 units,
    // so the name is refused.
    units += cp > 0xFFFF ? 2 : 1;
    pos += len;
  }
  return units <= kMaxJolietNameUnits;
}

BurnFileList CollectBurnFiles(const std::string& folder) {
  BurnFileList list;
  std::error_code ec;
  const fs::path root(folder);
  // symlink_status does not follow links, so a root that is itself a link gives an empty list.
  if (!fs::is_directory(fs::symlink_status(root, ec))) return list;

  std::set<std::string> directories;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    if (!fs::is_regular_file(status)) continue;  // directories are walked, links and devices left out
    const std::string name = it->path().filename().string();
    // Names are measured only for matching files and the directories above them; an overlong name
    // elsewhere does not stop the burn.
    if (!EndsWithSl(name)) continue;

    const fs::path relative = it->path().lexically_relative(root);
    std::string joined;
    for (const fs::path& part : relative) {
      const std::string component = part.string();
      if (!NameFitsDisc(component)) return BurnFileList{{}, {}, Refusal(component)};
      if (!joined.empty()) {
        // Recorded before the next component is added: "a/b/c.sl" enters "a" and "a/b", never the
        // file itself.
        directories.insert(joined);
        joined += '/';
      }
      joined += component;
    }
    list.files.push_back(BurnFile{joined, it->path().string(), it->file_size(ec)});
    // A file whose size cannot be read empties the whole list, without a refusal.
    if (ec) return BurnFileList{};
  }
  std::sort(list.files.begin(), list.files.end(),
            [](const BurnFile& a, const BurnFile& b) { return a.relativePath < b.relativePath; });
  // A set sorts "a" before "a/b": parents come first.
  list.directories.assign(directories.begin(), directories.end());
  return list;
}

}  // namespace morvex::disc
