// Test helper: a machine-identifier source that answers from its fields and records
// which identifiers were asked for, in order.
#pragma once

#include <string>
#include <vector>

#include "app/core/machine_ids.h"

namespace morvex::testsupport {

class FakeMachineInfo : public IMachineInfoSource {
 public:
  std::string processor, board, disk = " ", mac;
  // "ProcessorId", "BaseBoardSerial", "DiskSerial", "AdapterMac", one entry a call.
  mutable std::vector<std::string> calls;

  std::string ProcessorId() const override { return Answer("ProcessorId", processor); }
  std::string BaseBoardSerial() const override { return Answer("BaseBoardSerial", board); }
  std::string DiskSerial() const override { return Answer("DiskSerial", disk); }
  std::string AdapterMac() const override { return Answer("AdapterMac", mac); }

  // Answers as one sample machine: processor "BFEBFBFF000906EA", board "BSN-42", disk
  // "WD-WCC4N1234567", adapter "AA:BB:CC:DD:EE:FF".
  void UseSampleMachine() {
    processor = "BFEBFBFF000906EA";
    board = "BSN-42";
    disk = "WD-WCC4N1234567";
    mac = "AA:BB:CC:DD:EE:FF";
  }

 private:
  std::string Answer(const char* call, const std::string& value) const {
    calls.push_back(call);
    return value;
  }
};

}  // namespace morvex::testsupport
