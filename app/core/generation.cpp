// Generating the tender or bid file: the checks before it and the generation's steps.
#include "app/core/generation.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/core/main_controller.h"
#include "app/core/menu_side.h"
#include "app/core/path_guard.h"
#include "app/core/project_controller.h"
#include "checks/u_Check_Intf.h"
#include "data/mx_database.h"
#include "data/ut_Global.h"
#include "platform/error.h"
#include "platform/guid.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "提示";

// Read from the settings at each call, so a caller that needs one answer throughout has to keep
// it.
bool TenderSide() { return MenuSideOf(*g_SetInfo) == MenuSide::kTender; }

// One check run of `kind` with its findings: true when it checked and found nothing;
// otherwise its message, with `found` naming the check ("规范性检查发现").
bool CleanRun(int kind, const char* found, TMXDataBase& database, IChildD& child, IUi& ui) {
  // Stays false when there is no check manager, so that case takes the same early return as a run
  // that could not check. The code after that return can therefore use CheckManager without
  // testing it again.
  bool checked = false;
  if (CheckManager != nullptr) {
    const TCheckProgressEvent progress = [&ui](int position, int max, const std::string& msg) {
      OnCheckProgress(ui, position, max, msg);
    };
    // The progress window is closed on both ways out: before a message is shown, and before an
    // error travels on to the caller.
    try {
      checked = CheckManager->RunChecks(kind, &database, progress, &child);
    } catch (...) {
      ui.CloseProgress();
      throw;
    }
    ui.CloseProgress();
  }
  if (!checked) {
    ui.ShowMessage(MsgKind::kInfo, "检查异常，停止生成标书.....", kCaption);
    return false;
  }
  const int findings = CheckManager->GetResults().Count();
  if (findings == 0) return true;
  ui.ShowMessage(MsgKind::kInfo,
                 found + std::to_string(findings) + "个错误，请修正后再生成标书", kCaption);
  return false;
}

// The "Content" of the first basic-information row whose "Variable" is the bidder's.
std::optional<std::string> BidderOf(TMXDataBase& database) {
  // A matching row with an empty "Content" gives an empty string, not nullopt. The caller then
  // replaces the name with that empty text; only nullopt keeps the project's name.
  TJBXXDataList& rows = database.JBXX();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.Items(i)->GetText("Variable") == "JBXX_TB_TBR")
      return rows.Items(i)->GetText("Content");
  return std::nullopt;
}

// Clears the generation marker and counts the generation however its save ended.
class GenerationEnd {
 public:
  // Holds references only, so the target string must be declared before this object and outlive
  // it.
  GenerationEnd(MainController& main, TPrjAttri& record, const std::string& target)
      : main_(main), record_(record), target_(target) {}
  // Runs on success, failure and exception alike. The marker is cleared only after the save, so it
  // is set in the record while the package is written and gone afterwards. An exception leaving a
  // destructor would end the program, hence the catch around the status path.
  ~GenerationEnd() {
    record_.GeneratedMark.clear();
    main_.RaiseGeneratedCount();
    try {
      main_.SetStatusPath(target_);
    } catch (...) {
      // The status bar cannot fail a generation that has ended.
    }
  }
  GenerationEnd(const GenerationEnd&) = delete;
  GenerationEnd& operator=(const GenerationEnd&) = delete;

 private:
  MainController& main_;
  TPrjAttri& record_;
  const std::string& target_;
};

}  // namespace

// Steps once per call, so the bar counts calls and does not follow the reported position.
void OnCheckProgress(IUi& ui, int /*position*/, int max, const std::string& msg) {
  ui.ShowProgress(msg, max, true);
  ui.StepProgress(1);
}

bool RunChecksBeforeGenerate(TMXDataBase& database, IChildD& child, IUi& ui) {
  bool clean = CleanRun(1, "规范性检查发现", database, child, ui);
  if (!TenderSide()) {
    // Cleared so that the conformity findings are not counted again as calculation findings. With
    // 3 conformity and 0 calculation findings, the bid side shows the message for 3 and still
    // returns true.
    if (CheckManager != nullptr) CheckManager->GetResults().Clear();
    clean = CleanRun(0, "计算性检查发现", database, child, ui);
  }
  return clean;
}

// Tests one byte at a time and keeps the accepted ones in order. The result can be empty, and the
// caller adds any prefix and suffix.
std::string ProposalName(const std::string& name) {
  std::string kept;
  for (const char c : name)
    if (IsValidProjectName(std::string_view(&c, 1))) kept += c;
  return kept;
}

void GenerateBidFile(MainController& main) {
  ProjectController* project = main.Project();
  if (project == nullptr) return;
  IUi& ui = main.Ui();
  TPrjAttri& record = project->Attributes();
  if (record.ProjectName.empty()) {
    ui.ShowMessage(MsgKind::kInfo, "工程名称为空，不能生成标书！", kCaption);
    return;
  }
  // Kept for the whole command, so that folder, proposal, status and fallback text belong to the
  // same side.
  const bool tender = TenderSide();
  const std::string folder = g_AppPath + (tender ? "招标文件/" : "投标文件/");
  std::string name = project->GetProjectName();
  if (g_MustFix && !RunChecksBeforeGenerate(project->DataBase(), *project, ui)) return;
  // ProjectName was found not empty above, so the name is not empty from here on unless the
  // bidder's text replaces it.
  if (name.empty()) name = record.ProjectName;

  std::string proposal;
  std::string status;
  if (tender) {
    if (IniFile(g_AppPath + "Config.ini").ReadBool("Other", "NeedTbh", false))
      main.RunBidLetterDialog();
    proposal = "[招标文件]" + ProposalName(name) + ".SL";
    status = "[招标文件]" + name;
  } else {
    const std::string guid = GuidToString(NewGuid());
    // The grids go into the database first, because BidderOf reads the bidder from there and would
    // otherwise miss an edit still in a grid.
    if (!project->StoreGrids()) return;
    if (const std::optional<std::string> bidder = BidderOf(project->DataBase())) name = *bidder;
    proposal = guid + ProposalName(name) + ".SL";
    // The bare GUID matters: the burn command accepts a bid-side status only if it parses as a
    // GUID.
    status = guid;
  }

  // With an error code the call does not throw; a folder that cannot be made does not stop the
  // command here.
  std::error_code ec;
  fs::create_directories(folder, ec);
  FileRequest request;
  request.filter = "水利文件（*.SL）|*.SL";
  request.defaultSuffix = ".SL";
  request.initialFolder = folder;
  request.proposedName = folder + proposal;
  const std::optional<std::string> chosen = GuardedSaveFile(ui, request);
  if (!chosen) return;
  const std::string target = *chosen;
  if (fs::exists(target, ec) &&
      ui.ShowMessage(MsgKind::kYesNoDefaultNo, "文件已存在，要覆盖吗？", kCaption) != kIdYes)
    return;

  // The record is first changed here, after the last question, so a cancelled command leaves its
  // status and marker alone. The values must be set before SaveProject for the package to carry
  // them.
  record.StatusText = status;
  if (tender) record.TenderFileId = GuidToString(NewGuid());
  record.GeneratedMark = "True";
  // From here on, each way out of the function runs the closing steps, including an exception from
  // the save.
  const GenerationEnd end(main, record, target);
  bool written = false;
  {
    BusyCursor busy(ui);
    // The copy is attempted only after a successful save, so a package that failed to save is not
    // handed out.
    written = project->SaveProject() && project->CopyPackageTo(target);
  }
  if (written) {
    ui.ShowMessage(MsgKind::kInfo, "生成标书成功！", kCaption);
    return;
  }
  // Replaces the status of a finished file. On the bid side "[非正式投标文件]" plus the name is no GUID,
  // so it cannot pass for a generated bid.
  record.StatusText = tender ? name + "[临时文件]" : "[非正式投标文件]" + name;
}

}  // namespace morvex
