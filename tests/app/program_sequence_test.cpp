// The start-up sequence run in this process on a scratch program folder: the order of
// its steps, the splash before the main window, the registries made before the windows
// and released after the loop in reverse order, and a second start that ends at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/single_instance.h"
#include "app/core/startup.h"
#include "app/ui/fm_start.h"
#include "app/ui/form1.h"
#include "app/ui/main_window.h"
#include "app/ui/program.h"
#include "checks/cgs_keywords.h"
#include "checks/u_Check_Intf.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "reports/runtime/ut_reportfactory.h"
#include "tests/app/scratch_program.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using S = StartupStep;
using testsupport::Exists;
using testsupport::ScratchProgram;
using testsupport::WriteBytes;

// The top-level widget of class W, or nullptr.
template <class W>
W* TopLevel() {
  // Hidden windows are in this list too, so finding one proves only that it exists; the steps
  // below check visibility separately.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<W*>(w)) return found;
  return nullptr;
}

// False while there is no factory. The whole class list is compared, so an extra class or
// TCGSAvgClass registered twice also gives false.
bool KeywordsRegistered() {
  const TCGSFactory* factory = CGSFactoryIfMade();
  return factory != nullptr &&
         factory->Classes() == std::vector<const TCGSClassInfo*>{&TCGSAvgClass::ClassInfo()};
}

// The title the shipped "Version.ini" gives the built edition.
std::string ShippedTitle(const std::string& folder, bool tender) {
  // Values A, B, 1 and 2 for the title, AreaName, AreaNo and VersionNo give "A-B.1-2". A missing
  // key leaves its place empty but keeps the separators.
  IniFile version(folder + "Version.ini");
  return version.ReadString("SoftVersion", tender ? "ZBTitle" : "TBTitle", "") + "-" +
         version.ReadString("SoftVersion", "AreaName", "") + "." +
         version.ReadString("SoftVersion", "AreaNo", "") + "-" +
         version.ReadString("SoftVersion", "VersionNo", "");
}

class ProgramSequenceTest : public ::testing::Test {
 protected:
  // Set before a test body makes a guard or calls Run, so both work with the same runtime folder.
  // The variable is not restored afterwards.
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", program_.Runtime().c_str(), 1); }

  // QApplication needs argc and argv for as long as it lives. The array on this stack frame is
  // enough because the application object is gone when RunProgram returns.
  int Run(const StartupObserver& observer) {
    char name[] = "morvex";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, program_.Folder(), observer);
  }

  ScratchProgram program_;
};

TEST_F(ProgramSequenceTest, TheStepsComeInOrderAroundTheWindows) {
  const bool tender = std::string(MORVEX_EDITION_NAME) == "tender";
  const std::string projectDir = program_.Folder() + "我的工程/";
  fs::create_directories(projectDir + "Temp");
  // The project folder exists beforehand with a file in Temp: preparing it must cope with that,
  // and at kProjectFolderEmptied both the file and Temp must be gone.
  WriteBytes(projectDir + "Temp/stray.dat", "x");
  std::vector<S> steps;
  // Called from inside RunProgram, so each case sees the program as it stands at that step. A
  // failing ASSERT leaves only this lambda; the start-up goes on.
  const StartupObserver observer = [&](S step) {
    steps.push_back(step);
    SCOPED_TRACE(static_cast<int>(step));
    switch (step) {
      case S::kRegistriesMade:
        EXPECT_NE(CheckManager, nullptr);
        EXPECT_TRUE(KeywordsRegistered());
        // The report factory is made last, with the UI, and is therefore the first to be released.
        EXPECT_EQ(ReportFactory(), nullptr);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        break;
      case S::kFoldersPrepared:
        EXPECT_EQ(g_AppPath, program_.Folder());
        EXPECT_TRUE(fs::is_directory(projectDir + "Temp"));
        EXPECT_TRUE(Exists(projectDir + "setinfo.ini"));
        EXPECT_TRUE(program_.LockHeld());
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        break;
      case S::kUiInstalled:
        EXPECT_NE(ReportFactory(), nullptr);
        EXPECT_NE(QCoreApplication::instance(), nullptr);
        break;
      case S::kSplashPainted: {
        auto* splash = TopLevel<Tfm_start>();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->objectName(), "fm_start");
        EXPECT_EQ(splash->Image1()->objectName(), "Image1");
        EXPECT_TRUE(splash->isVisible());
        EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(splash->size(), QSize(420, 260));
        // Centred on the whole screen: on one of 800 by 800 the top left corner is at (190, 270).
        EXPECT_EQ(splash->geometry(),
                  QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(420, 260),
                                      QGuiApplication::primaryScreen()->geometry()));
        EXPECT_FALSE(splash->Image1()->pixmap().isNull());
        EXPECT_EQ(TopLevel<TfrmMain>(), nullptr);
        // The show step has read the edition settings and deleted their files.
        EXPECT_FALSE(Exists(projectDir + "setinfo.ini"));
        EXPECT_FALSE(Exists(projectDir + "start.jpg"));
        EXPECT_EQ(g_SetInfo->MakSide, tender ? 1 : 0);
        EXPECT_EQ(ApplicationTitle(), ShippedTitle(program_.Folder(), tender));
        break;
      }
      // Both windows are built while the splash still exists, and stay hidden until it is freed.
      case S::kMainWindowMade:
        EXPECT_NE(TopLevel<Tfm_start>(), nullptr);
        ASSERT_NE(TopLevel<TfrmMain>(), nullptr);
        EXPECT_FALSE(TopLevel<TfrmMain>()->isVisible());
        ASSERT_NE(TopLevel<TForm1>(), nullptr);
        EXPECT_FALSE(TopLevel<TForm1>()->isVisible());
        break;
      case S::kSplashFreed: EXPECT_EQ(TopLevel<Tfm_start>(), nullptr); break;
      case S::kEventLoopRunning: {
        const TfrmMain* window = TopLevel<TfrmMain>();
        // Not an ASSERT: leaving the lambda here would skip the quit() below, and the event loop
        // would never end.
        EXPECT_TRUE(window != nullptr && window->isVisible());
        if (window != nullptr)
          EXPECT_EQ(window->windowTitle().toStdString(), ApplicationTitle());
        // This guard is in the same process and must still find the lock taken. It is destroyed at
        // the end of the case, and the LockHeld() check in the next one shows that the program's
        // own lock survived that.
        SingleInstanceGuard second;
        EXPECT_TRUE(second.AnotherInstanceRuns());
        QCoreApplication::quit();
        break;
      }
      // The lock is held until the folder is empty, so no other start can be using the folder
      // while its contents are deleted.
      case S::kProjectFolderEmptied:
        EXPECT_EQ(TopLevel<TfrmMain>(), nullptr);
        EXPECT_EQ(TopLevel<TForm1>(), nullptr);
        EXPECT_TRUE(fs::is_directory(projectDir));
        EXPECT_TRUE(fs::is_empty(projectDir));
        EXPECT_TRUE(program_.LockHeld());
        break;
      case S::kGuardReleased:
        EXPECT_FALSE(program_.LockHeld());
        EXPECT_NE(ReportFactory(), nullptr);
        break;
      // From here each step checks that its own registry is gone and that those made earlier are
      // still there.
      case S::kReportsReleased:
        EXPECT_EQ(ReportFactory(), nullptr);
        EXPECT_TRUE(KeywordsRegistered());
        EXPECT_NE(CheckManager, nullptr);
        break;
      case S::kKeywordsReleased:
        EXPECT_EQ(CGSFactoryIfMade(), nullptr);
        EXPECT_NE(CheckManager, nullptr);
        break;
      case S::kCheckEngineStopped:
        EXPECT_EQ(CheckManager, nullptr);
        // The application object goes after the registries.
        EXPECT_NE(QCoreApplication::instance(), nullptr);
        break;
      // The remaining steps have no state to check here; they count only through their place in
      // the list below.
      default: break;
    }
  };
  EXPECT_EQ(Run(observer), 0);
  // Comparing the whole list also catches a step that is missing, repeated or added.
  EXPECT_EQ(steps,
            (std::vector<S>{S::kRegistriesMade, S::kFoldersPrepared, S::kUiInstalled,
                            S::kSplashPainted, S::kSplashPauseEnded, S::kMainWindowMade,
                            S::kSplashFreed, S::kMainWindowShown, S::kEventLoopRunning,
                            S::kEventLoopEnded, S::kProjectFolderEmptied, S::kGuardReleased,
                            S::kReportsReleased, S::kKeywordsReleased, S::kCheckEngineStopped}));
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(ProgramSequenceTest, ASecondStartEndsAtOnceAndTouchesNothing) {
  // Held by the test itself, this guard plays the part of the first program until the test ends.
  SingleInstanceGuard running;
  ASSERT_TRUE(running.Holds());
  std::vector<S> steps;
  EXPECT_EQ(Run([&](S step) {
              steps.push_back(step);
              EXPECT_EQ(QCoreApplication::instance(), nullptr);
            }),
            0);
  // The registries are made before the lock is tried, so even this short run has to release them,
  // in the same order as a full one. No step between reports a folder, a window or an event loop.
  EXPECT_EQ(steps, (std::vector<S>{S::kRegistriesMade, S::kAnotherInstanceRuns, S::kReportsReleased,
                                   S::kKeywordsReleased, S::kCheckEngineStopped}));
  EXPECT_FALSE(Exists(program_.Folder() + "我的工程"));
  EXPECT_EQ(CheckManager, nullptr);
  EXPECT_EQ(CGSFactoryIfMade(), nullptr);
}

}  // namespace
}  // namespace morvex
