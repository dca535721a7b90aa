// The identifiers of the computer that writes a bid file: processor, baseboard, first
// physical disk and first network adapter with an address, and the text "ATemp.arr"
// records them in.
//
// On Linux they come from the kernel's /sys tree and the processor's CPUID instruction.
// Each value is read anew at every call and nothing ever throws: a value that cannot be
// read comes back as its placeholder ("" for the processor, baseboard and adapter, " "
// for the disk).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// Where the four identifiers come from.
class IMachineInfoSource {
 public:
  virtual ~IMachineInfoSource() = default;
  // The processor identifier: EDX and EAX of CPUID leaf 1 as "%08X%08X"; "" without CPUID.
  virtual std::string ProcessorId() const = 0;
  // The baseboard's serial number; "" when it cannot be read (the kernel lets only root
  // read it, so ordinary users record "").
  virtual std::string BaseBoardSerial() const = 0;
  // The serial number of the first physical disk, at most 20 bytes; " " when there is no
  // disk or no serial.
  virtual std::string DiskSerial() const = 0;
  // The MAC address of the first network adapter that has an address, upper-case
  // ("AA:BB:CC:DD:EE:FF"); "" when there is none, or when that adapter has no MAC.
  virtual std::string AdapterMac() const = 0;
};

// EAX and EDX of CPUID leaf 1 (the processor's signature and feature flags).
struct CpuidLeaf1 {
  std::uint32_t eax = 0;
  std::uint32_t edx = 0;
};

// Executes CPUID leaf 1; nothing when the processor has no CPUID or no leaf 1.
using CpuidReader = std::function<std::optional<CpuidLeaf1>()>;
// The names of the network interfaces that have an IPv4 or an IPv6 address.
using AddressedInterfacesReader = std::function<std::vector<std::string>()>;

// The real readers: __get_cpuid and getifaddrs.
std::optional<CpuidLeaf1> ReadCpuidLeaf1();
std::vector<std::string> ReadAddressedInterfaces();

// The identifiers of this computer, read from files under `root` (a folder; "/" for the
// running system, a fake tree in tests) and from the two injected readers:
//
// - processor: `cpuid`;
// - baseboard: <root>/sys/class/dmi/id/board_serial;
// - disk: the first entry of <root>/sys/block, in byte order of names, that has a
//   "device" entry and whose "removable" reads "0"; its serial from "device/serial"
//   (NVMe), else "serial" (virtio), else the unit serial number page "device/vpd_pg80"
//   (SCSI and SATA: the page length in bytes 2 and 3, big-endian, the serial from byte
//   4); the first 20 bytes of it;
// - adapter: the interfaces of <root>/sys/class/net in the order of their "ifindex",
//   loopback ones ("flags" with bit 0x8) left out; the first that `addressedInterfaces`
//   names gives its "address", upper-cased; "" when that address is missing or all zero.
//
// Values read from files lose their leading and trailing blanks and control characters;
// they end at a NUL byte, and a byte outside printable ASCII becomes "?".
class SysMachineInfo : public IMachineInfoSource {
 public:
  explicit SysMachineInfo(std::string root = "/", CpuidReader cpuid = ReadCpuidLeaf1,
                          AddressedInterfacesReader addressedInterfaces = ReadAddressedInterfaces);

  std::string ProcessorId() const override;
  std::string BaseBoardSerial() const override;
  std::string DiskSerial() const override;
  std::string AdapterMac() const override;

 private:
  std::string Path(std::string_view relative) const;

  std::string root_;  // ends with "/"
  CpuidReader cpuid_;
  AddressedInterfacesReader addressedInterfaces_;
};

// The machine-identifier text of "ATemp.arr": "" on the tender side; on the bid side
// `softCode`, processor, baseboard, disk and adapter joined by ";"; on the bid side with
// `hdOnly` (Setting.ini [Set] "HDOnly") `softCode` + "; ; ;" + disk + "; ", reading only
// the disk.
std::string BuildMachineIds(bool tenderSide, bool hdOnly, std::string_view softCode,
                            const IMachineInfoSource& source);

}  // namespace morvex
