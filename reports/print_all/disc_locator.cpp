// The disc drives of Linux, a folder stand-in, and the search for the package on a disc.
#include "reports/print_all/disc_locator.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace morvex {

namespace fs = std::filesystem;

namespace {

// Finds the package file by asking a locator for the drives, waiting for each one and scanning the
// root folder of its disc. FindDiscPackage makes the locator calls in that order for each drive
// and stops at the first file that fits; a drive that is not ready, not mounted or has no such
// file passes the turn to the next. LinuxDiscLocator answers from a system folder, a drive ioctl
// and the mount table, while FolderDiscLocator answers from a fixed list and logs each call.
bool IsPackageName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() < 3) return false;
  const std::string ext = name.substr(name.size() - 3);
  return ext[0] == '.' && (ext[1] == 'S' || ext[1] == 's') && (ext[2] == 'L' || ext[2] == 'l');
}

// A field of /proc/self/mounts with its octal escapes (\040 for a blank) undone.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape is a backslash with three octal digits after it; any other backslash is copied as
    // it stands.
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, the blank.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      // Together with the loop's own step this passes all four characters.
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string Resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  // canonical fails for a path that does not exist; the path then stands for itself, so callers
  // can still compare names.
  return ec ? path : p.string();
}

}  // namespace

std::optional<std::string> FindDiscPackage(IDiscLocator& locator) {
  for (const std::string& drive : locator.Drives()) {
    if (!locator.WaitReady(drive, kDiscReadyTimeoutMs)) continue;
    const std::string root = locator.RootFolder(drive);
    if (root.empty()) continue;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a read error ends the scan instead of throwing, and the names gathered
    // so far are still tried.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    // Directory order is unspecified, so sorting makes the choice repeatable: "B.SL" comes before
    // "a.sl", as capitals have lower byte values.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!IsPackageName(name)) continue;
      // symlink_status looks at the entry itself; status would follow a link and let it pass as a
      // regular file.
      const fs::file_status status = fs::symlink_status(fs::path(root) / name, ec);
      if (!ec && fs::is_regular_file(status)) return (fs::path(root) / name).string();
    }
  }
  return std::nullopt;
}

LinuxDiscLocator::LinuxDiscLocator(std::string sysRoot, std::string devRoot, std::string mountsFile)
    : sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)), mountsFile_(std::move(mountsFile)) {}

std::vector<std::string> LinuxDiscLocator::Drives() {
  std::vector<std::string> drives;
  std::error_code ec;
  for (fs::directory_iterator it(sysRoot_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test is needed because all_of is true for an empty range, which would let a bare
    // "sr" through.
    if (name.size() > 2 && name.compare(0, 2, "sr") == 0 &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      drives.push_back(name);
  }
  // Shorter names go first so that the numbers sort by value: sr2 before sr10, which plain text
  // order would reverse.
  std::sort(drives.begin(), drives.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return drives;
}

bool LinuxDiscLocator::WaitReady(const std::string& drive, int timeoutMs) {
  // O_NONBLOCK lets the open succeed without a readable disc, so that the status can be asked at
  // all.
  const int fd = open((devRoot_ + drive).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool ready = false;
  // The status is asked before the time is checked, so a timeout of 0 still asks once and 5000
  // asks at most 51 times, with 50 sleeps between.
  for (int waited = 0;; waited += 100) {
    const int status = ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    if (status == CDS_DISC_OK) {
      ready = true;
      break;
    }
    // An empty drive, an open tray or a failed ioctl ends the wait at once, since only the
    // not-ready status is waited out.
    if (status != CDS_DRIVE_NOT_READY || waited >= timeoutMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  close(fd);
  return ready;
}

std::string LinuxDiscLocator::RootFolder(const std::string& drive) {
  const std::string device = Resolved(devRoot_ + drive);
  std::ifstream mounts(mountsFile_);
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string source, target;
    if (!(fields >> source >> target)) continue;
    // Unescaped only after the split, because a blank inside a name would otherwise break the
    // field in two.
    source = Unescape(source);
    // The plain comparison settles the usual case; resolving both sides also matches a mount made
    // through a link to the device.
    if (source != devRoot_ + drive && Resolved(source) != device) continue;
    std::string root = Unescape(target);
    if (root.empty() || root.back() != '/') root += '/';
    return root;
  }
  return {};
}

std::vector<std::string> FolderDiscLocator::Drives() {
  calls_.push_back("Drives");
  std::vector<std::string> names;
  for (const Drive& d : drives_) names.push_back(d.name);
  return names;
}

// The pointer goes into drives_, which does not change after construction.
const FolderDiscLocator::Drive* FolderDiscLocator::Find(const std::string& name) const {
  for (const Drive& d : drives_)
    if (d.name == name) return &d;
  return nullptr;
}

bool FolderDiscLocator::WaitReady(const std::string& drive, int timeoutMs) {
  calls_.push_back("WaitReady " + drive + " " + std::to_string(timeoutMs));
  const Drive* d = Find(drive);
  // The timeout is only logged: the answer comes at once, and an unknown name counts as not ready.
  return d && d->ready;
}

std::string FolderDiscLocator::RootFolder(const std::string& drive) {
  calls_.push_back("RootFolder " + drive);
  const Drive* d = Find(drive);
  return d ? d->root : std::string();
}

}  // namespace morvex
