// LibburnDiscBurner against real libburn and libisofs: images burned to files through
// "stdio:" pseudo-drives, read back with xorriso; a write to /dev/full fails as a result.
#include "platform/disc/libburn_burner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex::disc {
namespace {
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Ends both libraries when the test program ends.
class DiscLibrariesEnvironment : public ::testing::Environment {
 public:
  // GoogleTest calls this once after the last test, when the burners, which are locals of the
  // tests, are already gone.
  void TearDown() override { FinishDiscLibraries(); }
};
// Registration has to happen before RUN_ALL_TESTS, and initializing a namespace-scope variable
// does that without a main here. GoogleTest owns the object from then on, so it must not be
// deleted.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DiscLibrariesEnvironment);

// A fixed seed gives the same bytes on each run, so a failed comparison can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen());
  return out;
}

// The defaults describe a burn that never started. Burn returns them, with no messages, when
// BuildImage fails.
struct WriteOutcome {
  bool started = false;
  bool wroteWell = false;
  std::int64_t blocks = 0;
  std::vector<std::string> messages;
};

// Burns the burn files of `folder` to the pseudo-drive `address` as the dialog does.
WriteOutcome Burn(LibburnDiscBurner& burner, const std::string& address, const std::string& folder,
                  const std::string& label) {
  WriteOutcome out;
  EXPECT_TRUE(burner.InitializeDevices());
  const std::vector<std::string> recorders = burner.Recorders();
  EXPECT_FALSE(recorders.empty());
  // The pseudo-drive is expected last in the list, so recorders of the machine itself may stand
  // before it.
  EXPECT_EQ(recorders.back(), address);
  // The checks here are EXPECT because ASSERT needs a function returning void. A failed step is
  // recorded and the burn still goes on.
  EXPECT_TRUE(burner.SelectRecorder(address));
  EXPECT_TRUE(burner.TestUnitReady(5000));
  EXPECT_TRUE(burner.ReadDiscInformation());
  EXPECT_EQ(burner.DiscState(), kDiscBlank);
  burner.ClearImage(600000, 20000);
  BurnSettings settings;
  settings.volumeId = label;
  burner.ApplySettings(settings);
  EXPECT_EQ(burner.InsertFolder(folder), "");
  burner.RemoveEmptyDirectories();
  if (!burner.BuildImage()) return out;
  out.blocks = burner.ImageBlocks();
  // Image sizes are counted in blocks of 2048 bytes, while the free space is in bytes.
  EXPECT_GE(burner.AvailableBytes(), out.blocks * 2048);
  out.started = burner.StartWrite();
  if (out.started) {
    while (burner.Poll() != WritePhase::kEnded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The result is read after Poll has reported the end, and the messages after that, so that
    // they include what the write itself reported.
    out.wroteWell = burner.WroteWell();
  }
  out.messages = burner.TakeMessages();
  return out;
}

// The files of the image's tree read as `tree` ("norock": Joliet, "nojoliet": Rock Ridge),
// as "size path" lines.
std::string TreeListing(const std::string& image, const std::string& tree) {
  // awk keeps the size (field 5) and the last field, the path in the quotes that lsdl prints; a
  // path with a space would be cut. sort compares text, so "300000" comes before "5000".
  return ShellOutput("xorriso -read_fs " + tree + " -indev " + ShellQuote(image) +
                     " -find / -type f -exec lsdl 2>/dev/null | awk '{print $5, $NF}' | sort");
}

class LibburnBurnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body does not run, so a machine without
    // xorriso reports a skip and not a failure.
    if (RunShell("command -v xorriso >/dev/null").exitCode != 0) GTEST_SKIP() << "xorriso missing";
    fs::create_directories(burn + "sub");
    WriteBytes(burn + "[招标文件]工程A.SL", first);
    WriteBytes(burn + "sub/投标B.sl", second);
    WriteBytes(burn + "readme.txt", "left out");
  }

  // Members are initialized in the order of declaration, so `dir` has to stay above `burn` and
  // `image`, which take their paths from it.
  TempDir dir;
  // The closing "/" is needed because SetUp and the tests append names directly.
  std::string burn = dir / "CDFiles/";
  std::string image = dir / "out.iso";
  std::string first = RandomBytes(300000, 1);
  std::string second = RandomBytes(5000, 2);
};

TEST_F(LibburnBurnerTest, BurnsTheBurnFilesToAnImageBothTreesRead) {
  LibburnDiscBurner burner({"stdio:" + image});
  const std::string label = "江河投标{0A1B2C3D-0000-4000-8000-000000000001}";
  const WriteOutcome outcome = Burn(burner, "stdio:" + image, burn, label);
  ASSERT_TRUE(outcome.started);
  EXPECT_TRUE(outcome.wroteWell);
  // 300000 / 2048 is 146 in whole numbers and the first package needs 147 blocks, so a larger
  // count shows that at least its data is in the image.
  EXPECT_GT(outcome.blocks, 300000 / 2048);

  // Both trees list exactly the two packages with their sizes.
  const std::string expected = "300000 '/[招标文件]工程A.SL'\n5000 '/sub/投标B.sl'\n";
  // The exact match also shows that readme.txt is in neither tree.
  EXPECT_EQ(TreeListing(image, "norock"), expected);
  EXPECT_EQ(TreeListing(image, "nojoliet"), expected);

  // Extracted, they are byte for byte what was burned.
  const std::string out = dir / "extracted";
  // xorriso refuses to copy files out of an image to disk unless osirrox is switched on.
  ASSERT_EQ(RunShell("xorriso -osirrox on -indev " + ShellQuote(image) + " -extract / " +
                     ShellQuote(out)).exitCode, 0);
  EXPECT_EQ(ReadBytes(out + "/[招标文件]工程A.SL"), first);
  EXPECT_EQ(ReadBytes(out + "/sub/投标B.sl"), second);
  EXPECT_FALSE(fs::exists(out + "/readme.txt"));

  // The Joliet descriptor (sector 17) holds the label's first 16 characters in UCS-2 BE.
  const std::string bytes = ReadBytes(image);
  // The volume identifier fills bytes 40 to 71 of the sector, so the image must reach beyond byte
  // 17 * 2048 + 72 = 34888 before it is cut out.
  ASSERT_GT(bytes.size(), 17u * 2048 + 72);
  const std::string descriptor = bytes.substr(17 * 2048, 2048);
  EXPECT_EQ(descriptor.substr(1, 5), "CD001");
  // Type 2 marks a supplementary volume descriptor; the primary one has type 1.
  EXPECT_EQ(descriptor[0], '\x02');
  // Four Chinese characters and the 12 of "{0A1B2C3D-00" make 16, which is 32 bytes in UCS-2.
  const std::u16string expectedId = u"江河投标{0A1B2C3D-00";
  std::string ucs2;
  for (char16_t c : expectedId) {
    // The high byte goes first by shifting, so the result does not depend on the byte order of the
    // machine.
    ucs2 += static_cast<char>(c >> 8);
    ucs2 += static_cast<char>(c & 0xFF);
  }
  EXPECT_EQ(descriptor.substr(40, 32), ucs2);
}

TEST_F(LibburnBurnerTest, ATooLongNameIsRefusedBeforeAnythingIsBuilt) {
  // 101 + 3 = 104 units, one more than a disc name may have.
  const std::string name = std::string(101, 'n') + ".SL";
  WriteBytes(burn + name, "x");
  LibburnDiscBurner burner({"stdio:" + image});
  ASSERT_TRUE(burner.InitializeDevices());
  ASSERT_TRUE(burner.SelectRecorder("stdio:" + image));
  burner.ClearImage(600000, 20000);
  EXPECT_EQ(burner.InsertFolder(burn), "文件名[" + name + "]太长，无法刻录到光盘。");
  // The two good packages from SetUp are not added either; a refusal leaves the image empty.
  EXPECT_EQ(burner.FileCount(), 0);
  EXPECT_EQ(burner.DirectoryCount(), 0);
}

TEST_F(LibburnBurnerTest, AWriteToAFullDeviceEndsNotWell) {
  // /dev/full can be opened, but writes to it fail with "no space left". The burn therefore starts
  // and fails later, which tests the result and not the start.
  LibburnDiscBurner burner({"stdio:/dev/full"});
  const WriteOutcome outcome = Burn(burner, "stdio:/dev/full", burn, "label");
  ASSERT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.wroteWell);
  bool told = false;
  for (const std::string& m : outcome.messages)
    told = told || (m.find("Cannot write") != std::string::npos &&
                    m.find("No space left on device") != std::string::npos);
  EXPECT_TRUE(told) << ::testing::PrintToString(outcome.messages);
}

TEST_F(LibburnBurnerTest, AnUnknownRecorderCannotBeSelected) {
  LibburnDiscBurner burner({"stdio:" + image});
  ASSERT_TRUE(burner.InitializeDevices());
  EXPECT_FALSE(burner.SelectRecorder("no such recorder"));
  // The failed selection leaves no drive behind, so the unit is not ready and the disc state is
  // unreadable.
  EXPECT_FALSE(burner.TestUnitReady(0));
  EXPECT_EQ(burner.DiscState(), kDiscUnreadable);
}

}  // namespace
}  // namespace morvex::disc
