// The program's main window and its project commands.
#include "app/ui/main_window.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/core/attributes_file.h"
#include "app/core/menu_side.h"
#include "app/core/password_digest.h"
#include "app/ui/project_window.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "提示";

bool TenderSide() { return MenuSideOf(*g_SetInfo) == MenuSide::kTender; }

// The name trimmed of blanks at both ends.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
  setWindowTitle(QStringLiteral("morvex"));
  resize(1024, 700);
  setCentralWidget(area_);

  QMenuBar* menus = menuBar();
  menus->setObjectName(QStringLiteral("stbMenu"));
  QMenu* file = menus->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("SpTFile"));
  const auto add = [&](const char* name, const char* caption, QKeySequence key,
                       void (TfrmMain::*command)()) {
    QAction* action = file->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, command);
  };
  add("TbxNew", "新建", QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmMain::NewProject);
  add("TbxOpen", "打开", QKeySequence(Qt::CTRL | Qt::Key_O), &TfrmMain::OpenProject);
}

ProjectSubWindow* TfrmMain::ProjectWindow() const {
  for (QMdiSubWindow* window : area_->subWindowList())
    if (auto* project = qobject_cast<ProjectSubWindow*>(window)) return project;
  return nullptr;
}

bool TfrmMain::NoProjectOpen() const {
  if (ProjectWindow() == nullptr) return true;
  ShowInfoMsg("只能对一个工程进行操作！", kCaption);
  return false;
}

void TfrmMain::NewProject() {
  if (g_Busy || !TenderSide() || !NoProjectOpen()) return;
  CurrentUi().ProcessEvents();
  g_PrjAttri = std::make_unique<TPrjAttri>();
  // The project's name; its owner unit and passwords stay empty.
  const std::optional<std::string> typed =
      CurrentUi().PromptText({"新建工程属性", "工程名称：", ""});
  if (!typed) {
    g_PrjAttri.reset();
    return;
  }
  const std::string name = Trimmed(*typed);
  if (name.empty()) {
    ShowInfoMsg("请填写【工程名称】信息！", kCaption);
    g_PrjAttri.reset();
    return;
  }
  if (!IsValidProjectName(*typed)) {
    ShowInfoMsg("工程名称不能包含如下特殊字符,\r\n\\/\":?<>*|[]", kCaption);
    g_PrjAttri.reset();
    return;
  }
  g_PrjAttri->ProjectName = name;
  CreateProjectWindow(*area_, *g_PrjAttri, "", {});
}

void TfrmMain::OpenProject() {
  if (g_Busy || !NoProjectOpen()) return;
  const std::string folder = g_AppPath + (TenderSide() ? "招标文件/" : "投标文件/");
  std::error_code ec;
  fs::create_directories(folder, ec);
  FileRequest request;
  request.filter = "*.SL|*.SL";
  request.initialFolder = folder;
  request.mustExist = true;
  const std::optional<std::string> chosen = CurrentUi().OpenFile(request);
  if (!chosen) return;

  g_PrjAttri = std::make_unique<TPrjAttri>();
  fs::create_directories(g_ProjectDir, ec);
  DelTree(g_ProjectDir);
  fs::create_directories(g_ProjectDir, ec);
  const std::string copy = g_ProjectDir + fs::path(*chosen).filename().string();
  fs::copy_file(*chosen, copy, fs::copy_options::overwrite_existing, ec);
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add, ec);
  UnpackProject(copy, g_TempDir, "");

  const std::string attributes = g_TempDir + "ATemp.arr";
  if (!fs::exists(attributes, ec) || !CheckProjectPassword(attributes)) return;
  CreateProjectWindow(*area_, *g_PrjAttri, g_TempDir + "ATemp.dat", {});
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!g_Busy) area_->closeAllSubWindows();
  const QList<QMdiSubWindow*> left = area_->subWindowList();
  if (g_Busy ||
      std::any_of(left.begin(), left.end(), [](QMdiSubWindow* w) { return w->isVisible(); })) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

bool CheckProjectPassword(const std::string& path) {
  AttributesFileTexts file;
  try {
    file = ReadAttributesFile(path);
  } catch (const Error& e) {
    ShowInfoMsg(e.what(), kCaption);
    return false;
  }
  const std::optional<std::string> typed =
      CurrentUi().PromptPassword({kCaption, "请输入密码：", ""});
  if (!typed) return false;
  if (!PasswordMatches(file.projectPassword, *typed)) {
    ShowInfoMsg("请输入正确的密码！", kCaption);
    return false;
  }
  if (g_PrjAttri == nullptr) g_PrjAttri = std::make_unique<TPrjAttri>();
  TakeReadAttributes(file, TenderSide(), *g_PrjAttri);
  return true;
}

}  // namespace morvex
