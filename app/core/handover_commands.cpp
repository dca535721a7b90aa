// The hand-over commands: package export, burning entry, import and tender-bill export
// (the generation is in generation.cpp).
#include "app/core/handover_commands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "app/core/attributes_file.h"
#include "app/core/burn_controller.h"
#include "app/core/generation.h"
#include "app/core/main_controller.h"
#include "app/core/menu_side.h"
#include "app/core/path_guard.h"
#include "app/core/project_controller.h"
#include "app/core/startup.h"
#include "data/ut_Global.h"
#include "import/u_Import.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/guid.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "提示";

bool TenderSide() { return MenuSideOf(*g_SetInfo) == MenuSide::kTender; }

// An error while looking, such as a refused folder, counts as not existing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// True when the working folder's attributes file is that of a generated file of the side.
bool Generated() {
  // Reads the file in the working folder, not the open record. On the tender side any text will
  // do; on the bid side it must be a GUID, so "[非正式投标文件]甲" is refused there although it is not
  // empty.
  const std::string status = ReadGeneratedStatus(g_TempDir + "ATemp.arr");
  if (TenderSide()) return !status.empty();
  Guid guid;
  return TryStringToGuid(status, guid);
}

// Copies the file `from` over `to` all or nothing; false after the message of a failure.
bool CopyReplacing(IUi& ui, const std::string& from, const std::string& to) {
  int openError = 0;
  // The whole source is read into memory before the target is touched, so an unreadable source
  // leaves the target as it was.
  const std::optional<std::string> bytes = ReadFilePrefix(from, std::string::npos, &openError);
  if (!bytes) {
    ui.ShowMessage(MsgKind::kInfo,
                   "无法读取文件“" + from + "”：" + ReadFailureReason(from, openError), kCaption);
    return false;
  }
  try {
    // Only morvex::Error becomes a message and false; other exceptions pass to the caller.
    WriteFileAtomic(to, *bytes);
  } catch (const Error& e) {
    ui.ShowMessage(MsgKind::kInfo, e.what(), kCaption);
    return false;
  }
  return true;
}

}  // namespace

// An empty function selects ShowBurnCD, so burn_ can be called later without a test.
HandOverCommands::HandOverCommands(BurnFunction burn)
    : burn_(burn ? std::move(burn) : BurnFunction(ShowBurnCD)) {}

// The qualifier is needed: inside the class the plain name finds this member first, and the call
// would not reach the free function.
void HandOverCommands::GenerateBidFile(MainController& main) { morvex::GenerateBidFile(main); }

void HandOverCommands::ExportBidFile(MainController& main) {
  ProjectController* project = main.Project();
  if (project == nullptr) return;
  IUi& ui = main.Ui();
  {
    // The inner block ends the busy cursor before the file dialog opens. Saving comes first
    // because the package is what gets copied, so edits are in it even if the dialog is then
    // cancelled.
    BusyCursor busy(ui);
    if (!project->SaveProject()) return;
  }
  const std::string folder = g_AppPath + "投标文件/";
  std::error_code ec;
  fs::create_directories(folder, ec);
  FileRequest request;
  request.filter = "*.SL|*.SL";
  request.defaultSuffix = ".SL";
  request.initialFolder = folder;
  const std::optional<std::string> chosen = GuardedSaveFile(ui, request);
  if (!chosen) return;
  if (Exists(*chosen) &&
      ui.ShowMessage(MsgKind::kYesNoDefaultNo, "文件已存在，要覆盖吗？", kCaption) != kIdYes)
    return;
  // Only success is reported here; CopyPackageTo shows its own message when it fails.
  if (project->CopyPackageTo(*chosen)) ui.ShowMessage(MsgKind::kInfo, "导出标书成功！", kCaption);
}

void HandOverCommands::Burn(MainController& main, std::string_view /*item*/) {
  ProjectController* project = main.Project();
  if (project == nullptr) return;
  IUi& ui = main.Ui();
  // Tested before the grids are stored, so a refused burn changes nothing in the project.
  if (!Generated()) {
    ui.ShowMessage(MsgKind::kWarning, "请检查是否已经生成标书！", "警告");
    return;
  }
  // The burn function gets the database, so edits still in the grids have to be stored first.
  if (!project->StoreGrids()) return;
  burn_(&project->DataBase(), project);
}

void HandOverCommands::ImportFile(MainController& main) {
  ProjectController* project = main.Project();
  if (project == nullptr) return;
  IUi& ui = main.Ui();
  const bool tender = TenderSide();
  FileRequest request;
  request.filter = tender ? "招标文件(*.招标清单)|*.招标清单" : "投标文件(*.组价文件)|*.组价文件";
  request.defaultSuffix = tender ? ".招标文件" : ".投标文件";
  request.mustExist = true;
  const std::optional<std::string> chosen = GuardedOpenFile(ui, request);
  if (!chosen) return;
  const std::string file = *chosen;
  if (!Exists(file)) {
    ui.ShowMessage(MsgKind::kInfo, "文件不存在,不能导入!", kCaption);
    return;
  }
  const std::string library = g_AppPath + "MORVEX.so";
  if (!Exists(library)) {
    // A missing library is only logged; the user sees no message and the project stays unchanged.
    WriteLog("数据交换库[" + library + "]不存在，未导入文件[" + file + "]");
    return;
  }
  ui.ProcessEvents();
  // Pending edits are stored before the import works on the database. The reload afterwards shows
  // the database's contents, so edits that were not stored would be lost.
  if (!project->StoreGrids()) return;
  std::string reason;
  bool imported = false;
  try {
    imported = TImportXML::ImportFromFile(project->DataBase(), file, reason);
  } catch (...) {
    // The grids are reloaded on success, on a false result and on an exception, so they show
    // whatever the import left in the database.
    project->ReloadGrids();
    throw;
  }
  project->ReloadGrids();
  if (!imported) {
    // The reason goes on a second line, and only when there is one: "X" gives "导入失败!", a line
    // break and "X".
    ui.ShowMessage(MsgKind::kInfo, "导入失败!" + (reason.empty() ? "" : "\r\n" + reason), kCaption);
    return;
  }
  ui.ShowMessage(MsgKind::kInfo, "导入成功!", kCaption);
  // On the tender side the imported file itself is kept as "ZB.xml", the file ExportTenderBill
  // later hands out. The import has already been reported as successful, so a failed copy only
  // adds its own message.
  if (tender) CopyReplacing(ui, file, g_TempDir + "ZB.xml");
}

void HandOverCommands::ExportTenderBill(MainController& main) {
  ProjectController* project = main.Project();
  if (project == nullptr) return;
  IUi& ui = main.Ui();
  const std::string bill = g_TempDir + "ZB.xml";
  // Checked before the dialog, so the user is not asked for a target when there is nothing to
  // export.
  if (!Exists(bill)) {
    ui.ShowMessage(MsgKind::kInfo, "工程中没有招标清单，不能导出！", kCaption);
    return;
  }
  FileRequest request;
  if (TenderSide()) {
    request.filter = "投标文件(*.投标文件)|*.投标文件";
    request.defaultSuffix = ".投标文件";
  } else {
    request.filter = "招标文件(*.招标文件)|*.招标文件";
    request.defaultSuffix = ".招标文件";
    // Characters not allowed in a project name are left out, so the proposal can differ from the
    // name shown in the project.
    request.proposedName = ProposalName(project->Attributes().ProjectName);
  }
  const std::optional<std::string> chosen = GuardedSaveFile(ui, request);
  if (!chosen) return;
  const std::string target = *chosen;
  if (Exists(target) &&
      ui.ShowMessage(MsgKind::kOkCancel, "文件已存在，是否覆盖 [" + target + "] 文件？",
                     kCaption) != kIdOk)
    return;
  ui.ProcessEvents();
  // The exported bytes come from "ZB.xml", not from the grids, so edits made since the import are
  // not in the target. A failed store still ends the command.
  if (!project->StoreGrids()) return;
  if (CopyReplacing(ui, bill, target))
    ui.ShowMessage(MsgKind::kInfo, "导出成功！", ApplicationTitle());
}

}  // namespace morvex
