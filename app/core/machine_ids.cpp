// The machine identifiers from /sys, CPUID and the interfaces' addresses.
#include "app/core/machine_ids.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/fs/atomic_file.h"

namespace morvex {
namespace {

// Attribute files of /sys hold a page at most; nothing more is ever read of a file.
constexpr std::size_t kMaxAttributeBytes = 4096;
// The length of a disk serial, as the drive's identify data holds it.
constexpr std::size_t kDiskSerialBytes = 20;
constexpr unsigned long kLoopbackFlag = 0x8;  // IFF_LOOPBACK

// The first kMaxAttributeBytes of a regular file; nothing when it cannot be read.
std::optional<std::string> ReadAttribute(const std::string& path) noexcept {
  return ReadFilePrefix(path, kMaxAttributeBytes);
}

bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// A value as recorded: up to its first NUL, without leading and trailing blanks and
// control characters, every other byte outside printable ASCII as "?".
std::string Clean(std::string_view raw) {
  raw = raw.substr(0, raw.find('\0'));
  std::size_t b = 0, e = raw.size();
  while (b < e && IsBlankOrControl(static_cast<unsigned char>(raw[b]))) ++b;
  while (e > b && IsBlankOrControl(static_cast<unsigned char>(raw[e - 1]))) --e;
  std::string out(raw.substr(b, e - b));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

std::string CleanAttribute(const std::string& path) {
  const auto raw = ReadAttribute(path);
  return raw ? Clean(*raw) : std::string();
}

// The serial in a unit serial number page (VPD page 0x80), uncleaned.
std::string_view PageSerial(std::string_view page) {
  if (page.size() < 4) return {};
  const std::size_t length =
      static_cast<std::size_t>(static_cast<unsigned char>(page[2])) << 8 |
      static_cast<unsigned char>(page[3]);
  return page.substr(4, length);
}

// The entries of a folder (names only), sorted by bytes; none when it cannot be read.
std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A whole number in decimal or, with "0x", in hexadecimal; nothing for anything else.
std::optional<unsigned long> ReadNumber(const std::string& path) {
  const std::string text = CleanAttribute(path);
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (errno != 0 || end == nullptr || *end != '\0' || text[0] == '-') return std::nullopt;
  return value;
}

bool IsAllZero(std::string_view mac) {
  return std::all_of(mac.begin(), mac.end(), [](char c) { return c == '0' || c == ':'; });
}

}  // namespace

std::optional<CpuidLeaf1> ReadCpuidLeaf1() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return std::nullopt;
  return CpuidLeaf1{eax, edx};
#else
  return std::nullopt;
#endif
}

std::vector<std::string> ReadAddressedInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::set<std::string> names;
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next)
    if (a->ifa_name != nullptr && a->ifa_addr != nullptr &&
        (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      names.insert(a->ifa_name);
  ::freeifaddrs(list);
  return {names.begin(), names.end()};
}

SysMachineInfo::SysMachineInfo(std::string root, CpuidReader cpuid,
                               AddressedInterfacesReader addressedInterfaces)
    : root_(std::move(root)),
      cpuid_(std::move(cpuid)),
      addressedInterfaces_(std::move(addressedInterfaces)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

std::string SysMachineInfo::Path(std::string_view relative) const {
  return root_ + std::string(relative);
}

std::string SysMachineInfo::ProcessorId() const {
  try {
    const std::optional<CpuidLeaf1> leaf = cpuid_ ? cpuid_() : std::nullopt;
    if (!leaf) return "";
    char text[17];
    std::snprintf(text, sizeof text, "%08X%08X", leaf->edx, leaf->eax);
    return text;
  } catch (...) {
    return "";
  }
}

std::string SysMachineInfo::BaseBoardSerial() const {
  try {
    return CleanAttribute(Path("sys/class/dmi/id/board_serial"));
  } catch (...) {
    return "";
  }
}

std::string SysMachineInfo::DiskSerial() const {
  try {
    const std::string block = Path("sys/block/");
    for (const std::string& name : SortedEntries(block)) {
      const std::string disk = block + name + "/";
      if (!Exists(disk + "device") || CleanAttribute(disk + "removable") != "0") continue;
      // The first disk decides: without a serial it records the placeholder.
      for (const char* file : {"device/serial", "serial"}) {
        const auto raw = ReadAttribute(disk + file);
        if (!raw) continue;
        const std::string serial = Clean(raw->substr(0, kDiskSerialBytes));
        if (!serial.empty()) return serial;
      }
      if (const auto page = ReadAttribute(disk + "device/vpd_pg80")) {
        const std::string serial = Clean(PageSerial(*page).substr(0, kDiskSerialBytes));
        if (!serial.empty()) return serial;
      }
      return " ";
    }
    return " ";
  } catch (...) {
    return " ";
  }
}

std::string SysMachineInfo::AdapterMac() const {
  try {
    const std::vector<std::string> addressed = addressedInterfaces_ ? addressedInterfaces_()
                                                                    : std::vector<std::string>{};
    const std::string net = Path("sys/class/net/");
    struct Interface {
      unsigned long index;
      std::string name;
    };
    std::vector<Interface> interfaces;
    for (const std::string& name : SortedEntries(net)) {
      const auto index = ReadNumber(net + name + "/ifindex");
      if (!index) continue;
      const auto flags = ReadNumber(net + name + "/flags");
      if (flags && (*flags & kLoopbackFlag) != 0) continue;
      interfaces.push_back({*index, name});
    }
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [](const Interface& a, const Interface& b) { return a.index < b.index; });
    for (const Interface& i : interfaces) {
      if (std::find(addressed.begin(), addressed.end(), i.name) == addressed.end()) continue;
      std::string mac = CleanAttribute(net + i.name + "/address");
      if (IsAllZero(mac)) return "";
      for (char& c : mac)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      return mac;
    }
    return "";
  } catch (...) {
    return "";
  }
}

std::string BuildMachineIds(bool tenderSide, bool hdOnly, std::string_view softCode,
                            const IMachineInfoSource& source) {
  if (tenderSide) return "";
  const std::string code(softCode);
  if (hdOnly) return code + "; ; ;" + source.DiskSerial() + "; ";
  // Read one after the other, in the order of the text.
  const std::string processor = source.ProcessorId();
  const std::string board = source.BaseBoardSerial();
  const std::string disk = source.DiskSerial();
  const std::string mac = source.AdapterMac();
  return code + ";" + processor + ";" + board + ";" + disk + ";" + mac;
}

}  // namespace morvex
