// Tests of "ATemp.arr": the exact bytes a save writes, the readers over every cut of a
// file, hostile lengths, the writer's texts and what opening takes from the file.
#include "app/core/attributes_file.h"

#include <gtest/gtest.h>

#include <regex>
#include <span>
#include <string>

#include "platform/error.h"
#include "platform/text/gbk.h"
#include "tests/support/fake_machine_info.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::FakeMachineInfo;
using testsupport::ReadBytes;
using testsupport::ReadLines;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Reads groups of three characters, two hex digits and a separator, so "b9 a4 " gives two bytes.
// The separator after the last group may be missing, but anything other than single separators
// would shift all later groups.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// What a tender-side save of "工程A" with empty passwords during a generation writes.
const std::string kTender92 = FromHex(
    "00 00 00 00 00 00 00 00 00 00 05 00 00 00 b9 a4 b3 cc 41 0f 00 00 00 5b d5 d0 b1 ea ce c4 "
    "bc fe 5d b9 a4 b3 cc 41 00 00 00 00 04 00 00 00 54 72 75 65 26 00 00 00 7b 30 30 30 30 30 "
    "30 30 30 2d 30 30 30 30 2d 30 30 30 30 2d 30 30 30 30 2d 30 30 30 30 30 30 30 30 30 30 30 "
    "31 7d ");
// The one place before the end where a file may stop: six texts are complete and the seventh,
// tenderFileId, is absent and reads as empty.
constexpr std::size_t kEndOfText6 = 50;

// OwnerUnit and SoftCode are filled in although a tender-side save stores neither, so the tests
// would notice if one got into the file.
TPrjAttri TenderRecord() {
  TPrjAttri r;
  r.OwnerUnit = "建设单位甲";
  r.ProjectName = "工程A";
  r.StatusText = "[招标文件]工程A";
  r.GeneratedMark = "True";
  r.TenderFileId = "{00000000-0000-0000-0000-000000000001}";
  r.SoftCode = "SC01";
  return r;
}

// Passed as the source of random bytes where a save must not need any: when both passwords are
// empty or are digests already. A save that asks for some fails by this exception.
void NoRandom(std::span<unsigned char>) { throw Error("no random bytes wanted"); }

class AttributesFileTest : public ::testing::Test {
 protected:
  // The globals point at the temporary folder, so Log.txt is looked for there and no test sees the
  // log of another.
  void SetUp() override {
    InitGlobals(dir_.path());
    machine_.UseSampleMachine();
  }

  TempDir dir_;
  FakeMachineInfo machine_;
};

TEST_F(AttributesFileTest, TenderSaveWritesTheKnownBytes) {
  // Checks the typed hex itself first, so that a slip in it is not taken for an error of the
  // encoder.
  ASSERT_EQ(kTender92.size(), 92u);
  const AttributesFileTexts texts =
      MakeStoredAttributes(TenderRecord(), {.tenderSide = true}, machine_, NoRandom);
  EXPECT_EQ(texts.machineIds, "");  // whatever SoftCode holds
  // The tender side does not query the machine at all, and does not merely leave the answers out.
  EXPECT_TRUE(machine_.calls.empty());
  EXPECT_EQ(EncodeAttributesFile(texts), kTender92);

  WriteAttributesFile(dir_ / "ATemp.arr", texts);
  EXPECT_EQ(ReadBytes(dir_ / "ATemp.arr"), kTender92);
  EXPECT_EQ(ReadAttributesFile(dir_ / "ATemp.arr"), texts);
}

TEST_F(AttributesFileTest, EveryCutOfTheFileIsDamagedExceptAfterTheSixthText) {
  // Runs through all 93 lengths from 0 to 92. The full reader accepts just 50 and 92. The readers
  // that need only six texts accept every length from 50 on, so at 60, with the seventh text torn,
  // the two disagree.
  for (std::size_t n = 0; n <= kTender92.size(); ++n) {
    const std::string_view cut = std::string_view(kTender92).substr(0, n);
    const auto full = DecodeAttributesFile(cut);
    if (n == kEndOfText6 || n == kTender92.size()) {
      ASSERT_TRUE(full) << n;
      EXPECT_EQ(full->projectName, "工程A");
      EXPECT_EQ(full->generatedMark, "True");
      EXPECT_EQ(full->tenderFileId, n == kEndOfText6 ? "" : "{00000000-0000-0000-0000-000000000001}");
    } else {
      EXPECT_FALSE(full) << n;
    }
    // The outputs start as "old" to show that a failed read clears them and does not leave the
    // caller's earlier values.
    std::string status = "old", name = "old";
    const bool header = BidFileHeaderOf(cut, status, name);
    if (n >= kEndOfText6) {
      EXPECT_EQ(GeneratedStatusOf(cut), "[招标文件]工程A") << n;
      EXPECT_TRUE(header) << n;
      EXPECT_EQ(status, "[招标文件]工程A");
      EXPECT_EQ(name, "工程A");
    } else {
      EXPECT_EQ(GeneratedStatusOf(cut), "") << n;
      EXPECT_FALSE(header) << n;
      EXPECT_EQ(status, "");
      EXPECT_EQ(name, "");
    }
  }
}

TEST_F(AttributesFileTest, ReadersOfFilesOnDisk) {
  const std::string path = dir_ / "ATemp.arr";
  // One byte short of the end of the sixth text, the longest prefix that every reader has to
  // reject.
  WriteBytes(path, kTender92.substr(0, 49));
  // A try block and not EXPECT_THROW, because the message shown to the user is compared too.
  try {
    ReadAttributesFile(path);
    ADD_FAILURE() << "a damaged file was read";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "工程属性文件已损坏，无法打开！");
  }
  EXPECT_EQ(ReadGeneratedStatus(path), "");

  WriteBytes(path, kTender92 + "trailing bytes are ignored");
  EXPECT_EQ(ReadAttributesFile(path).tenderFileId, "{00000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(ReadGeneratedStatus(path), "[招标文件]工程A");
  std::string status, name;
  EXPECT_TRUE(ReadBidFileHeader(path, status, name));
  EXPECT_EQ(name, "工程A");

  // A missing file and a folder read as nothing.
  for (const std::string& p : {dir_ / "missing.arr", dir_.path()}) {
    // Only the full reader throws. The other two are for asking about a file that may not be
    // there, so they answer with an empty status or false.
    EXPECT_THROW(ReadAttributesFile(p), Error);
    EXPECT_EQ(ReadGeneratedStatus(p), "");
    EXPECT_FALSE(ReadBidFileHeader(p, status, name));
  }
}

// The literal is built with an explicit length because it contains zero bytes. It is split before
// "abcd" because those letters are hex digits and would otherwise be taken into the last \xff
// escape.
TEST_F(AttributesFileTest, HugeLengthsAreDamageWithoutALargeAllocation) {
  // A text 1 of 0xFFFFFFF0 bytes in a 10-byte file: under AddressSanitizer an allocation
  // of that size would fail the test.
  const std::string file = std::string("\0\0\xf0\xff\xff\xff" "abcd", 10);
  EXPECT_FALSE(DecodeAttributesFile(file));
  EXPECT_EQ(GeneratedStatusOf(file), "");
  std::string status, name;
  EXPECT_FALSE(BidFileHeaderOf(file, status, name));
  // The same as the length of the seventh text, after six good ones.
  const std::string seventh = kTender92.substr(0, kEndOfText6) + std::string("\xff\xff\xff\xff", 4);
  // The seventh length claims far more than the nothing that follows it, so the file is damaged
  // for the full reader. The status needs only the first six texts and is still read.
  EXPECT_FALSE(DecodeAttributesFile(seventh));
  EXPECT_EQ(GeneratedStatusOf(seventh), "[招标文件]工程A");
}

TEST_F(AttributesFileTest, OnlyAnExactTrueMarksAGeneratedPackage) {
  for (const char* mark : {"", "true", "True ", " True", "TRUE"}) {
    TPrjAttri r = TenderRecord();
    r.GeneratedMark = mark;
    const std::string bytes =
        EncodeAttributesFile(MakeStoredAttributes(r, {.tenderSide = true}, machine_, NoRandom));
    // A near match such as "true" or "True " counts as not generated, yet the decoder returns the
    // mark exactly as stored. The comparison is therefore made by the readers, not by trimming or
    // changing case while decoding.
    EXPECT_EQ(GeneratedStatusOf(bytes), "") << mark;
    std::string status, name;
    EXPECT_FALSE(BidFileHeaderOf(bytes, status, name)) << mark;
    EXPECT_EQ(DecodeAttributesFile(bytes)->generatedMark, mark);
  }
}

TEST_F(AttributesFileTest, ASaveStoresDigestsAndTheRecordTakesThemOnlyWhenToldTo) {
  TPrjAttri record = TenderRecord();
  record.ProjectPassword = "Secret 1";
  record.LockPassword = "锁定 2";
  // No random source is passed, so the default one is used: these passwords are clear text and a
  // new digest needs random bytes.
  const AttributesFileTexts first = MakeStoredAttributes(record, {.tenderSide = true}, machine_);
  // A digest is the fixed start, then 32 and 64 lower-case hex digits, each part opened by an
  // asterisk: 105 characters however long the password is.
  const std::regex shape(R"(^\*100000\*[0-9a-f]{32}\*[0-9a-f]{64}$)");
  EXPECT_TRUE(std::regex_match(first.projectPassword, shape));
  EXPECT_TRUE(std::regex_match(first.lockPassword, shape));
  EXPECT_EQ(record.ProjectPassword, "Secret 1");  // not taken yet

  WriteAttributesFile(dir_ / "ATemp.arr", first);
  const AttributesFileTexts read = ReadAttributesFile(dir_ / "ATemp.arr");
  EXPECT_TRUE(PasswordMatches(read.projectPassword, "Secret 1"));
  EXPECT_FALSE(PasswordMatches(read.projectPassword, "secret 1"));
  EXPECT_TRUE(PasswordMatches(read.lockPassword, "锁定 2"));

  // Taking the digests is a step of its own after the write, so a record whose file could not be
  // written still holds its clear passwords. Once taken, they are recognised as digests by the
  // next save and written unchanged, not digested again.
  TakeWrittenAttributes(first, record);
  EXPECT_EQ(record.ProjectPassword, first.projectPassword);
  EXPECT_EQ(record.LockPassword, first.lockPassword);
  // A second save writes the same texts: no random bytes are drawn.
  const AttributesFileTexts second = MakeStoredAttributes(record, {.tenderSide = true}, machine_,
                                                          NoRandom);
  EXPECT_EQ(second.projectPassword, first.projectPassword);
  EXPECT_EQ(second.lockPassword, first.lockPassword);
}

TEST_F(AttributesFileTest, AClearFormFileOpensOnlyWithItsExactPassword) {
  AttributesFileTexts clear;
  // The texts are encoded directly, without MakeStoredAttributes, which would have turned the
  // password into a digest. This gives a file with the password in clear form.
  clear.projectPassword = "Secret 1";
  clear.lockPassword = "L";
  clear.projectName = "工程A";
  const AttributesFileTexts read = *DecodeAttributesFile(EncodeAttributesFile(clear));
  EXPECT_TRUE(PasswordMatches(read.projectPassword, "Secret 1"));
  EXPECT_FALSE(PasswordMatches(read.projectPassword, "secret 1"));
  EXPECT_FALSE(PasswordMatches(read.projectPassword, "Secret 1 "));

  TPrjAttri record;
  TakeReadAttributes(read, true, record);
  // The clear password came through the record unchanged, so the next save turns it into a digest
  // that the same password still matches.
  const AttributesFileTexts saved = MakeStoredAttributes(record, {.tenderSide = true}, machine_);
  EXPECT_TRUE(IsPasswordDigest(saved.projectPassword));
  EXPECT_TRUE(PasswordMatches(saved.projectPassword, "Secret 1"));
}

TEST_F(AttributesFileTest, DigestFormFilesReadLikeClearOnesForTheSixTextReaders) {
  TPrjAttri record = TenderRecord();
  record.ProjectPassword = "一个很长的工程密码 with ASCII";
  record.LockPassword = "L";
  const std::string bytes =
      EncodeAttributesFile(MakeStoredAttributes(record, {.tenderSide = true}, machine_));
  // A digest is longer than the usual password and moves the texts behind it, so this shows that
  // the readers go by the stored lengths and not by fixed positions.
  EXPECT_EQ(GeneratedStatusOf(bytes), "[招标文件]工程A");
  std::string status, name;
  EXPECT_TRUE(BidFileHeaderOf(bytes, status, name));
  EXPECT_EQ(status, "[招标文件]工程A");
  EXPECT_EQ(name, "工程A");
}

TEST_F(AttributesFileTest, BidSideRecordsTheMachineAndLogsInConfigurationModeOnly) {
  TPrjAttri record = TenderRecord();
  record.SoftCode = "SC01";
  const std::string log = dir_ / "Log.txt";

  // The bid side joins five parts with ";", starting with the record's SoftCode and followed by
  // what the machine reports.
  AttributesFileTexts t = MakeStoredAttributes(record, {.tenderSide = false}, machine_, NoRandom);
  EXPECT_EQ(t.machineIds, "SC01;BFEBFBFF000906EA;BSN-42;WD-WCC4N1234567;AA:BB:CC:DD:EE:FF");
  EXPECT_FALSE(testsupport::Exists(log));
  // Configuration mode alone is not enough: the tender side has no machine to record and writes no
  // log.
  MakeStoredAttributes(record, {.tenderSide = true, .configMode = true}, machine_, NoRandom);
  EXPECT_FALSE(testsupport::Exists(log));

  t = MakeStoredAttributes(record, {.tenderSide = false, .configMode = true}, machine_, NoRandom);
  const auto lines = ReadLines(log);
  ASSERT_EQ(lines.size(), 1u);
  const std::string expected = ToGbk("  : " + t.machineIds + "\r");
  // Guards the subtraction in the next statement, which would wrap around for a shorter line. Only
  // the end of the line is compared, so whatever stands before it does not matter.
  ASSERT_GE(lines[0].size(), expected.size());
  EXPECT_EQ(lines[0].substr(lines[0].size() - expected.size()), expected);

  machine_.calls.clear();
  record.SoftCode = "";
  machine_.disk = "WD-123";
  t = MakeStoredAttributes(record, {.tenderSide = false, .hdOnly = true}, machine_, NoRandom);
  // With hdOnly the parts not asked for become a single space, while the empty SoftCode stays
  // empty. The space at the end keeps the last part from being empty, so the text still counts as
  // five parts.
  EXPECT_EQ(t.machineIds, "; ; ;WD-123; ");
  EXPECT_EQ(machine_.calls, std::vector<std::string>{"DiskSerial"});
}

TEST_F(AttributesFileTest, OpeningTakesTheTextsAndTheBidSideSoftCode) {
  const AttributesFileTexts file{.projectPassword = "P", .lockPassword = "L",
                                 .projectName = "工程B", .statusText = "状态",
                                 .machineIds = "SC01;P;B;D;M", .generatedMark = "True",
                                 .tenderFileId = "{id}"};
  TPrjAttri bid;
  // The file holds no owner unit, so a value already in the record must survive the opening.
  bid.OwnerUnit = "kept";
  TakeReadAttributes(file, false, bid);
  EXPECT_EQ(bid.OwnerUnit, "kept");
  EXPECT_EQ(bid.ProjectPassword, "P");
  EXPECT_EQ(bid.LockPassword, "L");
  EXPECT_EQ(bid.ProjectName, "工程B");
  EXPECT_EQ(bid.StatusText, "状态");
  EXPECT_EQ(bid.MachineIds, "SC01;P;B;D;M");
  EXPECT_EQ(bid.GeneratedMark, "True");
  EXPECT_EQ(bid.TenderFileId, "{id}");
  EXPECT_EQ(bid.SoftCode, "SC01");

  TPrjAttri tender;
  // On the tender side the soft code is left alone even though the file's machineIds would yield
  // "SC01".
  tender.SoftCode = "untouched";
  TakeReadAttributes(file, true, tender);
  EXPECT_EQ(tender.SoftCode, "untouched");

  // The first part is the soft code only if there are exactly five parts. Inner empty parts count
  // and an empty last one does not, so "SC01;P;B;D;" has four and fails. "\r\n" is one break: as
  // two it would add an empty part, making six, and the row would give "".
  struct Row {
    const char* ids;
    const char* softCode;
  } rows[] = {
      {"SC01;P;B;D;M", "SC01"},
      {"SC01;P;B;D;", ""},     // an empty last part is not counted: four
      {"; ; ;WD-123; ", ""},   // five parts, the first empty
      {";P;B;D;M", ""},
      {"SC01;P;B;D;M;", "SC01"},  // the empty part after the last ";" is not counted
      {"SC01;P;B;D;M;X", ""},
      {"SC01;P;;D;M", "SC01"},
      {"SC01\r\nP;B;D;M", "SC01"},  // a line break counts as a break
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(SoftCodeOf(r.ids), r.softCode) << r.ids;
}

}  // namespace
}  // namespace morvex
