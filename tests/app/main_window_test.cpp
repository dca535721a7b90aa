// The main window's project commands under the offscreen platform, over a program
// folder of the shipped settings and templates: opening a package with its password,
// a new project, and the one-project rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/password_digest.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/project_window.h"
#include "tests/app/core/project_fixture.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class MainWindowTest : public testsupport::ProjectTest {
 protected:
  ~MainWindowTest() override {
    for (QMdiSubWindow* window : main_.MdiArea().subWindowList()) delete window;
  }

  // The clean sample packed as "招标文件/工程A.SL" with the project password `password`
  // (clear form; empty: none) in its attributes file; the working folder emptied.
  std::string WritePackage(const std::string& password) {
    fs::create_directories(WorkFolder());
    {
      TMXDataBase db(WorkFolder() + "ATemp.dat");
      testsupport::BuildCleanSample(db);
      db.SaveAll();
    }
    AttributesFileTexts texts;
    texts.projectPassword = password.empty() ? "" : MakePasswordDigest(password);
    texts.projectName = "工程A";
    texts.statusText = "[招标文件]工程A";
    WriteAttributesFile(WorkFolder() + "ATemp.arr", texts);
    const std::string package = Program("招标文件/工程A.SL");
    fs::create_directories(Program("招标文件"));
    EXPECT_TRUE(PackProject(package, ""));
    EXPECT_TRUE(DelTree(WorkFolder()));
    return package;
  }
  ProjectSubWindow* Project() const { return main_.ProjectWindow(); }

  TfrmMain main_;
};

// "打开" with the right password opens the package's project in the MDI area; a second
// open is refused before any dialog.
TEST_F(MainWindowTest, OpenAPackageWithItsPassword) {
  const std::string package = WritePackage("Secret 1");
  ui.AnswerText(package);
  ui.AnswerText("Secret 1");
  main_.findChild<QAction*>("TbxOpen")->trigger();
  ASSERT_NE(Project(), nullptr);
  EXPECT_EQ(Project()->windowTitle(), "工程A");
  EXPECT_TRUE(Project()->isMaximized());
  EXPECT_EQ(Project()->Window().View("DataViewJZGC")->model()->rowCount(), 13);
  EXPECT_EQ(g_PrjAttri->ProjectName, "工程A");
  EXPECT_EQ(&Project()->Project().Attributes(), g_PrjAttri.get());
  EXPECT_TRUE(fs::exists(g_ProjectDir + "工程A.SL"));
  EXPECT_TRUE(Shown().empty());

  main_.OpenProject();
  EXPECT_EQ(Shown(), Strings{"提示|只能对一个工程进行操作！"});
  EXPECT_EQ(main_.MdiArea().subWindowList().size(), 1);
}

// A wrong password, a cancelled prompt and a cancelled file dialog open nothing; only
// the wrong password says so.
TEST_F(MainWindowTest, NoWindowWithoutThePassword) {
  const std::string package = WritePackage("Secret 1");
  ui.AnswerText(package);
  ui.AnswerText("secret 1");
  main_.OpenProject();
  EXPECT_EQ(Shown(), Strings{"提示|请输入正确的密码！"});
  ui.AnswerText(package);
  ui.AnswerCancel();
  main_.OpenProject();
  ui.AnswerCancel();
  main_.OpenProject();
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Project(), nullptr);
}

// "新建" on the tender side asks the name and opens a new project of it; a name with a
// character a file name cannot hold and an empty one are refused; on the bid side the
// command does nothing.
TEST_F(MainWindowTest, NewProject) {
  struct Case {
    const char* typed;
    const char* message;  // "" when the project opens
  } cases[] = {
      {"a/b", "提示|工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]"},
      {"  ", "提示|请填写【工程名称】信息！"},
  };
  for (const Case& c : cases) {
    ui.ClearCalls();
    ui.AnswerText(c.typed);
    main_.NewProject();
    EXPECT_EQ(Shown(), Strings{c.message}) << c.typed;
    EXPECT_EQ(Project(), nullptr);
  }
  SetSide(false);
  main_.NewProject();  // no prompt: an unanswered one fails the test
  EXPECT_EQ(Project(), nullptr);

  SetSide(true);
  ui.ClearCalls();
  ui.AnswerText(" 工程B ");
  main_.findChild<QAction*>("TbxNew")->trigger();
  ASSERT_NE(Project(), nullptr);
  EXPECT_EQ(Project()->windowTitle(), "工程B");
  EXPECT_EQ(g_PrjAttri->ProjectName, "工程B");
  EXPECT_EQ(Project()->Project().GetProjectName(), "工程B");
  EXPECT_TRUE(Shown().empty());
}

// Closing the main window closes the project first: Cancel to its question keeps both
// open, No closes both; while g_Busy is set nothing is asked and both stay.
TEST_F(MainWindowTest, ClosingAsksTheProjectFirst) {
  ui.AnswerText("工程A");
  main_.NewProject();
  ASSERT_NE(Project(), nullptr);
  main_.show();
  g_Busy = true;
  EXPECT_FALSE(main_.close());
  g_Busy = false;
  EXPECT_TRUE(ui.Messages().empty());
  ui.Answer(kIdCancel);
  EXPECT_FALSE(main_.close());
  EXPECT_TRUE(main_.isVisible());
  EXPECT_NE(Project(), nullptr);
  ui.Answer(kIdNo);
  EXPECT_TRUE(main_.close());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Project(), nullptr);
  EXPECT_FALSE(fs::exists(WorkFolder()));
}

}  // namespace
}  // namespace morvex
