// Test helper: a fake root folder with the parts of the kernel's /sys tree that the
// machine identifiers read (dmi, block devices, network interfaces), laid out in a
// temporary folder that goes away with the helper.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace morvex::testsupport {

class FakeSysTree {
 public:
  FakeSysTree() = default;

  // The fake root, to hand to SysMachineInfo in place of "/"; ends with "/".
  const std::string& Root() const { return dir_.path(); }

  // Writes `bytes` to the file `relative` below the root ("sys/class/dmi/id/board_serial"),
  // making its folders. Throws std::runtime_error when it cannot.
  void Write(std::string_view relative, std::string_view bytes) const;
  // Makes the folder `relative` below the root, with its parents.
  void MakeFolder(std::string_view relative) const;
  // Removes the file or folder `relative` below the root, with what it holds.
  void Remove(std::string_view relative) const;

  // The baseboard serial file, with `bytes`.
  void SetBoardSerial(std::string_view bytes) const;
  // A block device sys/block/<name> whose "removable" holds `removable` (nothing written
  // when empty) and that has a "device" folder when `withDevice`.
  void AddDisk(std::string_view name, std::string_view removable, bool withDevice = true) const;
  // A network interface sys/class/net/<name> with its "ifindex", "flags" (written as
  // "0x" and hexadecimal digits) and "address" (nothing written when empty).
  void AddInterface(std::string_view name, int ifindex, unsigned flags,
                    std::string_view address) const;

  // A unit serial number page (VPD page 0x80) holding `serial`, as sysfs gives it in
  // "device/vpd_pg80".
  static std::string VpdPage80(std::string_view serial);

 private:
  TempDir dir_;
};

}  // namespace morvex::testsupport
