// The screenshot entry of the spreadsheet import dialog: a small bill sheet written into
// the run's folder, opened and mapped as a person would.
#include "tools/screenshots/import_dialog.h"

#include <iterator>
#include <memory>
#include <string>

#include "app/ui/qt_ui.h"
#include "import/spreadsheet/import_data.h"
#include "import/ui/import_data_dialog.h"
#include "platform/xlsx/xlsx_writer.h"

namespace morvex::screenshots {
namespace {

// Writes a bill sheet: a caption row, a section and three bills.
void WriteSampleSheet(const std::string& path) {
  const char* rows[][7] = {
      {"项目编码", "类别", "项目名称", "项目特征", "单位", "数量", "备注"},
      {"500101", "1", "土方开挖工程", "", "", "", ""},
      {"500101001001", "8", "一般土方开挖", "一类土，深2m以内", "m3", "1250", ""},
      {"500101002001", "8", "渠道土方开挖", "二类土", "m3", "860.5", "含弃土"},
      {"500103001001", "8", "土方回填", "夯实，压实度0.95", "m3", "430", ""},
  };
  XlsxSheetWriter writer(path);
  std::string reason;
  if (!writer.Begin(reason)) return;
  for (std::uint32_t r = 0; r < std::size(rows); ++r)
    for (std::uint16_t c = 0; c < 7; ++c) {
      const std::string text = rows[r][c];
      if (r > 0 && c == 5 && !text.empty()) writer.WriteNumber(r, c, std::stod(text));
      else writer.WriteText(r, c, text);
    }
  writer.Commit(reason);
}

}  // namespace

void MakeImportDialog(const ShotContext& context, ShotSet& shots) {
  QtUi& ui = shots.Keep(std::make_unique<QtUi>());
  auto& logic = shots.Keep(std::make_unique<ImportDataLogic>(ui, nullptr, nullptr, nullptr, 0,
                                                             context.tenderSide));
  const std::string path = context.workDir + "工程量清单.xlsx";
  WriteSampleSheet(path);
  logic.OpenPath(path);
  for (int m = 0; m < ImportDataLogic::kMappings; ++m)
    logic.mapping[static_cast<std::size_t>(m)] = SheetPreview::Caption(m + 1);
  logic.focusedMapping = 0;
  shots.Add("dialog-import-data", std::make_unique<ImportData>(logic));
}

}  // namespace morvex::screenshots
