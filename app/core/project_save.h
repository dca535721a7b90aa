// Saving the open project: its files written into the working folder as one
// all-or-nothing step and packed into "ATemp.vip", and the package copied to its final
// name.
//
// The project window's controller gathers what a save needs into a ProjectSaveInput
// (paths, side, the notes' bytes, the fee choices and callbacks into its grids, database
// and attributes) and calls SaveProject; after a true result it takes the written
// attributes into the project's record and may call CopyPackageTo. Nothing here knows
// the controller's class. Everything runs on the user-interface thread and talks to the
// person through the installed IUi.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/fee_page.h"
#include "data/check_progress.h"

namespace morvex {

class GridModel;

// Everything SaveProject needs of the open project.
struct ProjectSaveInput {
  // The working folder (g_TempDir); made with its parents when missing.
  std::string workingFolder;
  // The package the save writes (g_ProjectDir + "ATemp.vip"); its folder must exist.
  std::string packageFile;
  // The program folder's "Config.ini" (g_AppPath + "Config.ini"). On the tender side,
  // when its [Other] "NeedTbh" is set, it is copied into the working folder and packed.
  std::string programConfig;
  // The edition's side (MenuSideOf(*g_SetInfo) == MenuSide::kTender).
  bool tenderSide = true;

  // Called first, before anything is checked or written: hands the grid editors still
  // open to their bindings (IProjectView::CommitPendingEdits). False (a text refused,
  // its message shown) ends the save with false. Empty: nothing to commit.
  std::function<bool()> commitEdits;
  // The basic-information grid (DataViewjbxx) that CheckRequiredBasicInfo checks;
  // nullptr: no check.
  const GridModel* basicInfo = nullptr;
  // Stores the grids into the table lists (ProjectGrids::StoreAll), after the check and
  // before the progress window opens, so that its own message about a bad cell is not
  // shown under the progress window. False ends the save with false, nothing written.
  // Empty: nothing to store.
  std::function<bool()> storeGrids;
  // Writes the table lists into the working folder's "ATemp.dat" (TMXDataBase::SaveAll
  // with the given progress event, which shows each table's text). Errors it throws are
  // handled as below. Required.
  std::function<void(const TCheckProgressEvent&)> saveTables;
  // The bytes of "ATemp.zb" (the page "招标说明") and "ATemp.tb" (the page "填表须知"):
  // the notes documents' RTF.
  std::string tenderNotes;
  std::string bidNotes;
  // The fee-rate choices written into "FLSZ.ini" [费率设置] as "工程性质", "工程类别" and
  // "施工地区" (FeePage::Selections()).
  FeeSelections fees;
  // Gives the bytes of "ATemp.arr" when the save reaches that file: for the controller,
  // MakeStoredAttributes (which makes the password digests and the machine identifiers)
  // and EncodeAttributesFile. The record must not be changed here: the controller keeps
  // the texts and hands them to TakeWrittenAttributes only when SaveProject returns
  // true. Errors it throws (the random source, the log) are handled as below. Required.
  std::function<std::string()> attributes;
};

// The texts of the save's progress window and messages.
inline constexpr std::string_view kSaveProgressTitle = "正在保存工程...";
inline constexpr int kSaveProgressSteps = 27;
inline constexpr std::string_view kSaveTablesText = "正在保存表格数据...";
inline constexpr std::string_view kSaveNotesText = "正在保存说明数据...";
inline constexpr std::string_view kSaveFeesText = "正在保存费率选择...";
inline constexpr std::string_view kSaveAttributesText = "正在保存工程属性...";
inline constexpr std::string_view kSavePackText = "正在压缩工程文件...";
inline constexpr std::string_view kSaveFileErrorMessage = "文件正在保存，请稍候";
inline constexpr std::string_view kSavePackErrorMessage = "压缩文件失败";
inline constexpr std::string_view kSaveLogPrefix = "保存工程失败：";

// Saves the open project: true exactly when every file of the working folder was
// written and "ATemp.vip" packed from them.
//
// Steps: a save while another is under way (SaveUnderWay, reached again from an event
// pump) returns false at once and silently. Then `commitEdits`, the check of the
// required basic-information rows (CheckRequiredBasicInfo) and `storeGrids`; any of them
// false ends the save with false, nothing written and no progress window shown. Then,
// inside an ExcludeUserInputScope, the progress window ShowProgress(kSaveProgressTitle,
// 27, false) steps through 27 texts (SetProgressText, then StepProgress(1)):
// kSaveTablesText, the 22 texts of SaveAll, kSaveNotesText, kSaveFeesText,
// kSaveAttributesText, kSavePackText. Under them: the working folder is made when
// missing (and "ATemp.dat" as an empty container file when it is missing, so that
// SaveAll can write it); "ATemp.dat" is written by `saveTables`; "ATemp.zb", "ATemp.tb";
// "FLSZ.ini" (an existing file keeps every other line, with the three keys of
// [费率设置] set; a new one is exactly "[费率设置]", "工程性质=", "工程类别=", "施工地区="
// with the choices, CR LF after each, in GBK); "ATemp.arr"; on the tender side with
// "NeedTbh" the copy of `programConfig` as "Config.ini". Each file is replaced
// atomically, and the one it replaces is kept first (FolderTransaction). Last the
// working folder is packed into `packageFile` (a temporary file renamed over it; the old
// package is not deleted first).
//
// All or nothing: on any failure every replaced file is put back and every new one
// removed, with the backups, so that the working folder and the package are byte for
// byte as before (".SL" files are never touched here). Backups a crashed save left are
// removed first, and neither backups nor temporary files are ever packed. The progress
// window is closed on every path, before any message. A file-layer error (morvex::Error:
// a folder, a file, a rename, the random source) writes the log line kSaveLogPrefix +
// its message and shows kSaveFileErrorMessage; a failed pack logs its cause the same way
// and shows kSavePackErrorMessage (caption "提示" for both); the result is then false.
// Any other error passes out after the rollback.
bool SaveProject(const ProjectSaveInput& input);

// True while a SaveProject runs (closing and a second save are refused then).
bool SaveUnderWay();

// The check of the required basic-information rows: walks the rows of `basicInfo`
// (DataViewjbxx) from the first. On the tender side a row whose "必填项" (CxTLCBtx) is
// exactly "招标", on the bid side one whose "必填项" is exactly "投标", needs a "内容"
// (CxTLCContent) that is not empty once blanks are trimmed. The first row that fails
// shows "必须填写[" + its "名称" (CxTLCName) + "]！" (caption "提示") and gives false.
// A grid without those columns passes.
bool CheckRequiredBasicInfo(const GridModel& basicInfo, bool tenderSide);

// Gives the package its final name after a successful save: makes the folder of
// `target` (with its parents) when missing, copies `package` ("我的工程/ATemp.vip") to
// a temporary file beside `target`, flushed to disk, renames it over `target` and
// deletes `package`. On failure shows "无法保存工程文件“" + target + "”：" + the reason
// (caption "提示") and returns false; `target` and `package` are then unchanged (a
// folder made on the way may stay). A package that cannot be deleted after the copy
// stays; the result is still true, as `target` holds the project.
bool CopyPackageTo(const std::string& package, const std::string& target);

}  // namespace morvex
