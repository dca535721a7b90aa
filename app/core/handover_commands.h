// The commands of the main window that hand a project to the other party and take one
// back: generating the bid or tender file, exporting the package, the burning entry,
// importing an exchange file and exporting the tender bill.
#pragma once

#include <functional>
#include <string_view>

#include "app/core/later_commands.h"

namespace morvex {

class IChildD;
class TMXDataBase;

// Opens the disc-burning dialog for the project database and its window; true when a
// disc was written.
using BurnFunction = std::function<bool(TMXDataBase* database, IChildD* child)>;

// The hand-over commands. The main controller calls each with a project open and not
// while busy (g_Busy or a check run under way), so none tests those itself. Messages go
// through the main controller's IUi.
class HandOverCommands final : public IHandOverCommands {
 public:
  // `burn` opens the burning dialog: ShowBurnCD (burn_controller.h) unless given.
  explicit HandOverCommands(BurnFunction burn = {});

  // GenerateBidFile of generation.h.
  void GenerateBidFile(MainController& main) override;

  // `TbxExport` "导出标书": SaveProject (false ends the command); a save request in
  // "投标文件/" (filter "*.SL|*.SL", suffix ".SL"); Cancel ends the command and leaves
  // "ATemp.vip" for the next save; No to "文件已存在，要覆盖吗？" ends it too; then
  // CopyPackageTo the chosen file and "导出标书成功！".
  void ExportBidFile(MainController& main) override;

  // `TbxWrite` and `TspKL` "刻录": the working folder's "ATemp.arr" must be a generated
  // one (ReadGeneratedStatus), whose status text on the bid side is a GUID text; else
  // "请检查是否已经生成标书！" (caption "警告", warning icon). Then the grids are stored
  // into the project and the burning dialog opens.
  void Burn(MainController& main, std::string_view item) override;

  // `TspImport`: an open request for an existing file (tender side "招标文件(*.招标清单)|
  // *.招标清单" with ".招标文件", bid side "投标文件(*.组价文件)|*.组价文件" with ".投标文件");
  // a file gone meanwhile shows "文件不存在,不能导入!". Without "MORVEX.so" in the program
  // folder nothing is imported and only a log line is written. Otherwise the grids are
  // stored, TImportXML::ImportFromFile runs, the grids are reloaded whatever its result,
  // and "导入成功!" or "导入失败!" (with a line break and the reason when there is one) is
  // shown. Only after a successful import does the tender side keep the file as the
  // working folder's "ZB.xml" (replaced all or nothing).
  void ImportFile(MainController& main) override;

  // `TspExport` "导出招标清单": without the working folder's "ZB.xml" shows
  // "工程中没有招标清单，不能导出！" and nothing else. Else a save request (tender side
  // "投标文件(*.投标文件)|*.投标文件" with ".投标文件", bid side "招标文件(*.招标文件)|*.招标文件"
  // with ".招标文件" proposing ProjectName); Cancel ends the command, and so does Cancel
  // to "文件已存在，是否覆盖 [" + file + "] 文件？". Then the grids are stored, "ZB.xml" is
  // copied over the file all or nothing (a failure shows its message) and "导出成功！" is
  // shown under the application's title.
  void ExportTenderBill(MainController& main) override;

 private:
  BurnFunction burn_;
};

}  // namespace morvex
