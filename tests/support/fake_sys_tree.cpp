// The fake /sys tree of the machine-identifier tests.
#include "tests/support/fake_sys_tree.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "tests/support/files.h"

namespace morvex::testsupport {

// Builds a sysfs-like folder tree below the temporary root. The board, disk and interface helpers
// go through Write and MakeFolder, which create missing parents, so entries can be added in any
// order. Paths must not start with "/", since joining an absolute path to the root would drop the
// root.
void FakeSysTree::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path path = dir_ / relative;
  std::filesystem::create_directories(path.parent_path());
  WriteBytes(path.string(), bytes);
}

void FakeSysTree::MakeFolder(std::string_view relative) const {
  std::filesystem::create_directories(dir_ / relative);
}

void FakeSysTree::Remove(std::string_view relative) const {
  std::filesystem::remove_all(dir_ / relative);
}

void FakeSysTree::SetBoardSerial(std::string_view bytes) const {
  Write("sys/class/dmi/id/board_serial", bytes);
}

void FakeSysTree::AddDisk(std::string_view name, std::string_view removable,
                          bool withDevice) const {
  const std::string disk = "sys/block/" + std::string(name) + "/";
  MakeFolder(disk);
  // An empty `removable` leaves the file absent, which a reader can tell from a file with no
  // content.
  if (!removable.empty()) Write(disk + "removable", std::string(removable) + "\n");
  if (withDevice) MakeFolder(disk + "device");
}

void FakeSysTree::AddInterface(std::string_view name, int ifindex, unsigned flags,
                               std::string_view address) const {
  const std::string net = "sys/class/net/" + std::string(name) + "/";
  MakeFolder(net);
  Write(net + "ifindex", std::to_string(ifindex) + "\n");
  char text[16];
  // The longest text, "0xffffffff" with newline and terminator, takes 12 of the 16 bytes; flags
  // 4099 give "0x1003".
  std::snprintf(text, sizeof text, "0x%x\n", flags);
  Write(net + "flags", text);
  if (!address.empty()) Write(net + "address", std::string(address) + "\n");
}

std::string FakeSysTree::VpdPage80(std::string_view serial) {
  if (serial.size() > 0xFFFF) throw std::invalid_argument("serial too long for a VPD page");
  // The length stands high byte first: 300 characters give 0x01 0x2C. The braces keep the leading
  // zero byte, at which a plain string literal would end.
  std::string page = {'\0', '\x80', static_cast<char>(serial.size() >> 8),
                      static_cast<char>(serial.size() & 0xFF)};
  return page + std::string(serial);
}

}  // namespace morvex::testsupport
