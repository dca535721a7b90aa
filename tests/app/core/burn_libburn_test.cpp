// The burn dialog over real libburn: a package added and burned to an image file through
// a "stdio:" pseudo-drive reads back whole with xorriso; a write to /dev/full fails with
// libburn's message in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/disc/libburn_burner.h"
#include "tests/app/core/burn_fixture.h"
#include "tests/support/shell_command.h"

namespace morvex {
namespace {
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellOutput;
using testsupport::ShellQuote;
using Strings = std::vector<std::string>;

class DiscLibrariesEnvironment : public ::testing::Environment {
 public:
  // Runs once, after the last test of the program, so the libraries are not shut down between
  // tests that use them.
  void TearDown() override { disc::FinishDiscLibraries(); }
};
// GoogleTest takes ownership of the environment. Registering it in a static initialiser places it
// before the tests are run.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DiscLibrariesEnvironment);

class LibburnDialogTest : public testsupport::BurnTest {
 protected:
  void SetUp() override {
    if (RunShell("command -v xorriso >/dev/null").exitCode != 0) GTEST_SKIP() << "xorriso missing";
  }
  // The runner installed by BurnThrough() captures its locals by reference, so it must not stay
  // installed after the test.
  ~LibburnDialogTest() override {
    InstallDiscBurnerFactory({});
    InstallBurnDialogRunner({});
  }

  // Adds `package`, burns to `address` and closes by the button; ShowBurnCD's result.
  bool BurnThrough(const std::string& address, const std::string& package, Strings& log) {
    // The address is captured by value, because the factory stays installed after BurnThrough()
    // has returned.
    InstallDiscBurnerFactory([address] {
      return std::make_unique<disc::LibburnDiscBurner>(std::vector<std::string>{address});
    });
    InstallBurnDialogRunner([&](BurnController& dialog) {
      dialog.FormShow();
      EXPECT_TRUE(dialog.State().burnEnabled);
      const auto& items = dialog.State().recorders;
      ASSERT_FALSE(items.empty());
      EXPECT_EQ(items.back(), address);
      // The pseudo-drive is the last entry, and real drives may come before it. Selecting it
      // explicitly keeps the test from writing to a drive of the machine.
      dialog.RecorderChanged(static_cast<int>(items.size()) - 1);
      ui.AnswerText(package);
      dialog.AddClicked();
      dialog.BurnClicked();
      while (dialog.Writing()) dialog.OnTimer();
      log = dialog.State().log;
      // The click must allow closing in both tests. Whether the write succeeded shows only in the
      // result of ShowBurnCD().
      EXPECT_TRUE(dialog.CancelClicked());
    });
    return ShowBurnCD(nullptr, &child);
  }

  std::string Package() {
    const std::string path = dir / "招标文件/[招标文件]工程A.SL";
    MakePackage(path, "工程A", "[招标文件]工程A");
    return path;
  }
};

TEST_F(LibburnDialogTest, ABurnedImageHoldsThePackageAndItsUnpackedFilesAreLeftOut) {
  const std::string image = dir / "out.iso";
  const std::string package = Package();
  Strings log;
  EXPECT_TRUE(BurnThrough("stdio:" + image, package, log));
  EXPECT_EQ(log.back(), "刻录完成.....");
  EXPECT_TRUE(ui.Messages().empty());
  const std::string listing =
      ShellOutput("xorriso -read_fs norock -indev " + ShellQuote(image) +
                  " -find / -type f -exec lsdl 2>/dev/null | awk '{print $5, $NF}'");
  // The listing must consist of this one line, so the unpacked ATemp.arr and ATemp.dat, which lie
  // in the burn folder too, are shown to be missing from the image.
  EXPECT_EQ(listing, std::to_string(fs::file_size(package)) + " '/[招标文件]工程A.SL'\n");
  const std::string out = dir / "x";
  ASSERT_EQ(RunShell("xorriso -osirrox on -indev " + ShellQuote(image) + " -extract / " +
                     ShellQuote(out)).exitCode, 0);
  EXPECT_EQ(ReadBytes(out + "/[招标文件]工程A.SL"), ReadBytes(package));
  EXPECT_TRUE(fs::is_empty(BurnController::BurnFolder()));
}

TEST_F(LibburnDialogTest, AWriteToAFullDeviceFails) {
  Strings log;
  EXPECT_FALSE(BurnThrough("stdio:/dev/full", Package(), log));
  EXPECT_EQ(ui.Messages(), Strings{"无法写入文件！"});
  EXPECT_EQ(log.back(), "刻录失败.....");
  // libburn's own words for the failed write(2), with the system's reason.
  bool libraryLine = false;
  for (const std::string& line : log)
    libraryLine = libraryLine || (line.rfind("刻录进度>>>Cannot write desired amount", 0) == 0 &&
                                  line.find("No space left on device") != std::string::npos);
  // On failure the whole log is printed, since the wording comes from the library and could
  // differ.
  EXPECT_TRUE(libraryLine) << ::testing::PrintToString(log);
}

}  // namespace
}  // namespace morvex
