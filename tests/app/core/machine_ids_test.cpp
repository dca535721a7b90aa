// Tests of the machine identifiers over a fake /sys tree and injected CPUID and address
// readers, and of the identifier text the attributes file records.
#include "app/core/machine_ids.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "tests/support/fake_machine_info.h"
#include "tests/support/fake_sys_tree.h"

namespace morvex {
namespace {

using testsupport::FakeMachineInfo;
using testsupport::FakeSysTree;

// Compares the identifiers SysMachineInfo reads with expected texts, and the joined text of
// BuildMachineIds with its full form. The fixture tests write files below tree_, build a reader
// over that root with injected CPUID and address readers, and look at the returned strings. The
// two tests on a default-constructed SysMachineInfo meet the real host, so they check only the
// form of the result. NoCpuid and NoAddresses stand for a machine whose readers deliver nothing.
std::optional<CpuidLeaf1> NoCpuid() { return std::nullopt; }
std::vector<std::string> NoAddresses() { return {}; }

class MachineIdsTest : public ::testing::Test {
 protected:
  // The lambda holds its own copy of the names, so the returned object can outlive this call. It
  // still depends on the folder of tree_, which must exist as long as the object is used.
  SysMachineInfo Info(std::vector<std::string> addressed = {}) const {
    return SysMachineInfo(tree_.Root(), NoCpuid, [addressed] { return addressed; });
  }

  FakeSysTree tree_;
};

TEST_F(MachineIdsTest, ProcessorIdIsEdxThenEaxOfLeafOne) {
  SysMachineInfo info(tree_.Root(), [] { return std::optional(CpuidLeaf1{0x000906EA, 0xBFEBFBFF}); },
                      NoAddresses);
  EXPECT_EQ(info.ProcessorId(), "BFEBFBFF000906EA");
  EXPECT_EQ(Info().ProcessorId(), "");
  // Each register is padded to eight digits: 0xA and 0x1 give 0000000A and 00000001, where
  // unpadded digits would give just A1.
  SysMachineInfo small(tree_.Root(), [] { return std::optional(CpuidLeaf1{0x1, 0xA}); }, NoAddresses);
  EXPECT_EQ(small.ProcessorId(), "0000000A00000001");
}

#if defined(__x86_64__)
TEST_F(MachineIdsTest, TheRealProcessorHasAnId) {
  EXPECT_TRUE(std::regex_match(SysMachineInfo().ProcessorId(), std::regex("^[0-9A-F]{16}$")));
}
#endif

TEST_F(MachineIdsTest, BaseBoardSerial) {
  // Missing; a file an ordinary user may not open fails the same open.
  EXPECT_EQ(Info().BaseBoardSerial(), "");
  tree_.SetBoardSerial("BSN-42\n");
  EXPECT_EQ(Info().BaseBoardSerial(), "BSN-42");
  // White space is cut at both ends, carriage return included, while the text between stays as it
  // is.
  tree_.SetBoardSerial(" \tBSN-43\r\n\0");
  EXPECT_EQ(Info().BaseBoardSerial(), "BSN-43");  // read anew at every call
  tree_.Remove("sys/class/dmi/id/board_serial");
  tree_.MakeFolder("sys/class/dmi/id/board_serial");
  EXPECT_EQ(Info().BaseBoardSerial(), "");  // not a file
  tree_.Remove("sys/class/dmi/id/board_serial");
  // No writer opens this FIFO, so a plain blocking open for reading would hang the test instead of
  // failing it.
  ASSERT_EQ(::mkfifo((tree_.Root() + "sys/class/dmi/id/board_serial").c_str(), 0600), 0);
  EXPECT_EQ(Info().BaseBoardSerial(), "");  // a FIFO, never waited on
}

TEST_F(MachineIdsTest, DiskSerialOfTheFirstFixedDiskWithADevice) {
  EXPECT_EQ(Info().DiskSerial(), " ");  // no sys/block at all
  // Each of the two disks misses one condition: loop0 is fixed but added without a device, and sr0
  // has a device and a serial page but is marked removable.
  tree_.AddDisk("loop0", "0", false);
  tree_.AddDisk("sr0", "1");
  tree_.Write("sys/block/sr0/device/vpd_pg80", FakeSysTree::VpdPage80("CDROM-1"));
  EXPECT_EQ(Info().DiskSerial(), " ");  // no fixed disk with a device
  tree_.AddDisk("sda", "0");
  EXPECT_EQ(Info().DiskSerial(), " ");  // a disk without a serial
  tree_.Write("sys/block/sda/device/vpd_pg80", FakeSysTree::VpdPage80("    WD-WCC4N1234567"));
  EXPECT_EQ(Info().DiskSerial(), "WD-WCC4N1234567");
  // "nvme0n1" sorts after "loop0" and before "sda" and "sr0".
  tree_.AddDisk("nvme0n1", "0");
  // The serial of sda stays in place, so the new result shows that the sorted name picks the disk
  // and not the order of adding.
  tree_.Write("sys/block/nvme0n1/device/serial", "S4EWNX0N123456      \n");
  EXPECT_EQ(Info().DiskSerial(), "S4EWNX0N123456");
}

TEST_F(MachineIdsTest, DiskSerialSources) {
  struct Row {
    const char* file;
    // A std::string with an explicit size keeps zero bytes that a C string would end at. The row
    // with \x40 announces 64 bytes but carries five, and those five are the result.
    std::string bytes;
    // At most twenty characters come back, so the 26 letters end at T. A single blank means that
    // no serial was found.
    const char* serial;
  } rows[] = {
      {"device/serial", "S4EWNX0N123456      \n", "S4EWNX0N123456"},
      {"serial", "VIRTIO-1", "VIRTIO-1"},
      {"serial", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
      {"device/vpd_pg80", FakeSysTree::VpdPage80("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQRST"},
      {"device/vpd_pg80", FakeSysTree::VpdPage80("  SER\xff" "1  "), "SER?1"},
      {"device/vpd_pg80", std::string("\0\x80\0\x40" "SHORT", 9), "SHORT"},  // length past the end
      {"device/vpd_pg80", std::string("\0\x80", 2), " "},                   // no length
      {"serial", "  \n", " "},
      {"serial", std::string("AB\0CD", 5), "AB"},
  };
  for (const Row& r : rows) {
    // A source left from the row before could outrank the one under test, so the whole folder
    // goes.
    tree_.Remove("sys/block");
    tree_.AddDisk("vda", "0");
    tree_.Write(std::string("sys/block/vda/") + r.file, r.bytes);
    EXPECT_EQ(Info().DiskSerial(), r.serial) << r.file << " " << r.bytes;
  }
  // The NVMe serial comes before the virtio one, and both before the page.
  tree_.Remove("sys/block");
  tree_.AddDisk("vda", "0");
  // The files are added from the lowest rank up and none is removed, so each changed result proves
  // that the newcomer wins.
  tree_.Write("sys/block/vda/device/vpd_pg80", FakeSysTree::VpdPage80("PAGE"));
  tree_.Write("sys/block/vda/serial", "VIRTIO");
  EXPECT_EQ(Info().DiskSerial(), "VIRTIO");
  tree_.Write("sys/block/vda/device/serial", "NVME");
  EXPECT_EQ(Info().DiskSerial(), "NVME");
}

TEST_F(MachineIdsTest, AdapterMacOfTheFirstAddressedInterfaceByIndex) {
  EXPECT_EQ(Info({"eth0"}).AdapterMac(), "");  // no sys/class/net
  tree_.AddInterface("lo", 1, 0x9, "00:00:00:00:00:00");
  tree_.AddInterface("eth1", 3, 0x1003, "aa:bb:cc:dd:ee:ff");
  tree_.AddInterface("eth0", 2, 0x1003, "11:22:33:44:55:66");
  // Index 2 belongs to eth0, which has no address here, so eth1 with index 3 is taken. The
  // loopback entry is passed over although it is addressed and has index 1.
  EXPECT_EQ(Info({"lo", "eth1"}).AdapterMac(), "AA:BB:CC:DD:EE:FF");
  EXPECT_EQ(Info({"lo"}).AdapterMac(), "");
  EXPECT_EQ(Info({}).AdapterMac(), "");
  EXPECT_EQ(Info({"eth1", "eth0"}).AdapterMac(), "11:22:33:44:55:66");  // ifindex 2 first

  // The first addressed interface decides, even without a usable address.
  tree_.Write("sys/class/net/eth0/address", "00:00:00:00:00:00\n");
  EXPECT_EQ(Info({"eth0", "eth1"}).AdapterMac(), "");
  tree_.Remove("sys/class/net/eth0/address");
  EXPECT_EQ(Info({"eth0", "eth1"}).AdapterMac(), "");
  // An index orders by number, not by text; a file without an index is no interface.
  tree_.AddInterface("wlan0", 10, 0x1003, "01:02:03:04:05:06");
  // This moves eth1 from index 3 to 11, behind wlan0 with 10, although its name sorts first.
  tree_.Write("sys/class/net/eth1/ifindex", "11\n");
  EXPECT_EQ(Info({"eth1", "wlan0"}).AdapterMac(), "01:02:03:04:05:06");
  tree_.Write("sys/class/net/bonding_masters", "\n");
  EXPECT_EQ(Info({"bonding_masters", "eth1"}).AdapterMac(), "AA:BB:CC:DD:EE:FF");
}

TEST_F(MachineIdsTest, ValuesAreReadAnewAtEveryCall) {
  tree_.AddDisk("vda", "0");
  tree_.Write("sys/block/vda/serial", "FIRST");
  tree_.AddInterface("eth0", 2, 0x1003, "aa:aa:aa:aa:aa:aa");
  // One object serves both rounds, so a value cached inside it would fail the second one.
  const SysMachineInfo info = Info({"eth0"});
  EXPECT_EQ(info.DiskSerial(), "FIRST");
  EXPECT_EQ(info.AdapterMac(), "AA:AA:AA:AA:AA:AA");
  tree_.Write("sys/block/vda/serial", "SECOND");
  tree_.Write("sys/class/net/eth0/address", "bb:bb:bb:bb:bb:bb\n");
  EXPECT_EQ(info.DiskSerial(), "SECOND");
  EXPECT_EQ(info.AdapterMac(), "BB:BB:BB:BB:BB:BB");
}

TEST_F(MachineIdsTest, ReadersThatThrowGivePlaceholders) {
  SysMachineInfo info(
      tree_.Root(), []() -> std::optional<CpuidLeaf1> { throw std::runtime_error("cpuid"); },
      []() -> std::vector<std::string> { throw std::runtime_error("getifaddrs"); });
  // The interface has a usable address, so the empty result below can come only from the failed
  // address reader.
  tree_.AddInterface("eth0", 2, 0x1003, "aa:aa:aa:aa:aa:aa");
  EXPECT_EQ(info.ProcessorId(), "");
  EXPECT_EQ(info.AdapterMac(), "");
}

TEST(BuildMachineIdsTest, TextsBySideAndSetting) {
  FakeMachineInfo m;
  m.UseSampleMachine();
  EXPECT_EQ(BuildMachineIds(false, false, "SC01", m),
            "SC01;BFEBFBFF000906EA;BSN-42;WD-WCC4N1234567;AA:BB:CC:DD:EE:FF");
  EXPECT_EQ(m.calls,
            (std::vector<std::string>{"ProcessorId", "BaseBoardSerial", "DiskSerial", "AdapterMac"}));

  m.calls.clear();
  m.disk = "WD-123";
  // With the second flag set only the disk is read. The first part is still the text passed in,
  // and the three other identifiers become a single blank each.
  EXPECT_EQ(BuildMachineIds(false, true, "", m), "; ; ;WD-123; ");
  EXPECT_EQ(m.calls, std::vector<std::string>{"DiskSerial"});

  m.calls.clear();
  // The first flag overrides the second: the text is empty and no identifier is read, as the empty
  // call list shows.
  EXPECT_EQ(BuildMachineIds(true, false, "SC01", m), "");
  EXPECT_EQ(BuildMachineIds(true, true, "SC01", m), "");
  EXPECT_TRUE(m.calls.empty());
}

TEST(BuildMachineIdsTest, TheRealMachineGivesFiveParts) {
  const std::string ids = BuildMachineIds(false, false, "SC", SysMachineInfo());
  // The host may lack some values, so only the separators are counted; four of them make five
  // parts.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 4) << ids;
}

}  // namespace
}  // namespace morvex
