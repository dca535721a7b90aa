// Generating the tender or bid file ("生成标书"): the checks that must find nothing first,
// and the project package written under a chosen name with the generation marker, the
// status text and, on the bid side, the machine identifiers in its attributes file.
#pragma once

#include <string>

namespace morvex {

class IChildD;
class IUi;
class MainController;
class TMXDataBase;

// The progress event handed to the check runs of a generation: shows the shared progress
// window of `ui` with the title `msg`, the maximum `max`, animated, and steps it by 1.
// `position` is not used.
void OnCheckProgress(IUi& ui, int position, int max, const std::string& msg);

// The checks before a generation (g_MustFix), through CheckManager on `database` and
// `child`, with OnCheckProgress over `ui` (its window closed after each run):
//
// 1. The conformity check (kind 1). A run that could not check shows
//    "检查异常，停止生成标书....."; n findings show "规范性检查发现" + n +
//    "个错误，请修正后再生成标书" (caption "提示" for both). Either gives false.
// 2. Bid side only: the findings are cleared and the calculation check (kind 0) runs the
//    same way ("计算性检查发现" + n + ...); its outcome alone is the result, so conformity
//    findings are reported but do not stop a bid file.
//
// Without a check manager the run counts as one that could not check. An error raised
// inside a run passes to the caller (the unhandled-error box of the main window).
bool RunChecksBeforeGenerate(TMXDataBase& database, IChildD& child, IUi& ui);

// `TBXBS` "生成标书" with a project open in `main`:
//
// 1. An empty ProjectName shows "工程名称为空，不能生成标书！" and ends the command.
// 2. The name is the project window's GetProjectName, ProjectName when that is empty.
// 3. With g_MustFix, RunChecksBeforeGenerate; false ends the command.
// 4. Tender side: with "Config.ini" [Other] "NeedTbh" of the program folder the bid-letter
//    dialog; the proposal "[招标文件]" + name + ".SL" in "招标文件/"; the status text
//    "[招标文件]" + name.
//    Bid side: a new GUID text; the grids stored into the project; the name becomes the
//    "Content" of the first basic-information row whose "Variable" is "JBXX_TB_TBR" (the
//    bidder) when there is one; the proposal the GUID text + name + ".SL" in "投标文件/";
//    the status text the GUID text.
//    Proposals leave out the characters IsValidProjectName refuses; the side's folder is
//    made before the save request (filter "水利文件（*.SL）|*.SL", suffix ".SL"). Cancel ends
//    the command, and so does No to "文件已存在，要覆盖吗？" for an existing file.
// 5. StatusText := the status text; tender side TenderFileId := a new GUID text;
//    GeneratedMark := "True".
// 6. SaveProject, then CopyPackageTo(target): both true shows "生成标书成功！". Otherwise
//    (each has shown its message) StatusText becomes name + "[临时文件]" on the tender
//    side, "[非正式投标文件]" + name on the bid side.
// 7. In every case after step 5: the status path becomes the target, GeneratedMark := ""
//    and GeneratedCount rises by 1.
void GenerateBidFile(MainController& main);

// A file name made of `name` without the characters IsValidProjectName refuses.
std::string ProposalName(const std::string& name);

}  // namespace morvex
