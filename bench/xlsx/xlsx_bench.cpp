// The spreadsheet export and read-back on a 10,000-row, 36-column bill grid.
//
// BM_ExportGrid (ExportGridToExcel, the whole export with its save request answered)
// against BM_LibxlsxwriterDirect (libxlsxwriter writing the same cells in the same
// mode, shared strings, then fsync and rename): the export may take at most 1.5 times as
// long. BM_ReadIntoPreview (OpenWorkbook, ReadSheet and the preview's fill) against
// BM_OpenpyxlReadOnly (openpyxl's read-only mode loading the file and reading every value,
// timed inside Debian's interpreter, its start-up and imports excluded): at most 1.0 times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/grid/grid_model.h"
#include "import/spreadsheet/import_data.h"
#include "import/spreadsheet/sheet_preview.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "platform/xlsx/workbook_reader.h"
#include "platform/xlsx/xlsx_writer.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 36;

// A bill grid: codes, kinds, names and features as texts, quantities and prices as
// floating columns.
std::unique_ptr<GridModel> BillGrid() {
  std::vector<GridColumn> columns;
  for (int c = 0; c < kColumns; ++c) {
    GridColumn column;
    column.name = "col" + std::to_string(c);
    column.caption = "列" + std::to_string(c);
    column.type = c >= 6 ? 2 : 0;
    columns.push_back(column);
  }
  auto grid = std::make_unique<GridModel>("DataViewJZGC", std::move(columns));
  grid->InsertRows(0, kRows);
  for (int r = 0; r < kRows; ++r) {
    grid->SetCellText(r, 0, std::to_string(r + 1));
    grid->SetCellText(r, 1, "5001010" + std::to_string(10000 + r));
    grid->SetCellText(r, 2, r % 10 == 0 ? "1" : "8");
    grid->SetCellText(r, 3, "土方开挖工程第" + std::to_string(r) + "项");
    grid->SetCellText(r, 4, "一类土，深2m以内，含运输");
    grid->SetCellText(r, 5, "m3");
    for (int c = 6; c < kColumns; ++c)
      grid->SetCellText(r, c, FormatGeneral((r + 1) * 0.25 + c * 1.5));
  }
  return grid;
}

struct Fixture {
  testsupport::TempDir dir;
  std::unique_ptr<GridModel> grid = BillGrid();
  std::string target = dir / "bills.xlsx";
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ExportGrid(benchmark::State& state) {
  Fixture& f = TheFixture();
  testsupport::ScriptedUi ui;
  for (auto _ : state) {
    ui.ClearCalls();
    ui.AnswerText(f.target);
    if (::access(f.target.c_str(), F_OK) == 0) ui.Answer(kIdOk);
    ExportGridToExcel(*f.grid, ui);
  }
  if (ui.Messages().back() != "数据导出成功！") state.SkipWithError("the export failed");
}
BENCHMARK(BM_ExportGrid)->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(5);

void BM_LibxlsxwriterDirect(benchmark::State& state) {
  Fixture& f = TheFixture();
  // The cells as the export finds them, taken out of the grid beforehand.
  struct Cell {
    bool number;
    double value;
    std::string text;
  };
  std::vector<Cell> cells;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const std::string text = f.grid->CellText(r, c);
      double value = 0;
      const bool number = c >= 6 && TryStrToFloat(text, value);
      cells.push_back({number, value, text});
    }
  const std::string temp = f.dir / "direct.tmp";
  const std::string target = f.dir / "direct.xlsx";
  for (auto _ : state) {
    lxw_workbook* book = workbook_new(temp.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int c = 0; c < kColumns; ++c)
      worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), f.grid->Column(c).caption.c_str(), nullptr);
    std::size_t i = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c, ++i) {
        const Cell& cell = cells[i];
        if (cell.number)
          worksheet_write_number(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), cell.value, nullptr);
        else
          worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), cell.text.c_str(), nullptr);
      }
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("workbook_close failed");
    const int fd = ::open(temp.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    std::rename(temp.c_str(), target.c_str());
  }
}
BENCHMARK(BM_LibxlsxwriterDirect)->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(5);

// Writes the exported file once for the readers.
const std::string& ExportedFile() {
  static const std::string path = [] {
    Fixture& f = TheFixture();
    testsupport::ScriptedUi ui;
    ui.AnswerText(f.dir / "read.xlsx");
    ExportGridToExcel(*f.grid, ui);
    return f.dir / "read.xlsx";
  }();
  return path;
}

void BM_ReadIntoPreview(benchmark::State& state) {
  const std::string& path = ExportedFile();
  std::size_t rows = 0;
  for (auto _ : state) {
    WorkbookFailure failure;
    std::unique_ptr<Workbook> book = OpenWorkbook(path, failure);
    std::vector<SheetCell> cells;
    if (!book || !book->ReadSheet(0, cells, failure)) {
      state.SkipWithError(failure.detail.c_str());
      break;
    }
    SheetPreview preview;
    preview.Fill(cells);
    rows = static_cast<std::size_t>(preview.RowCount());
    benchmark::DoNotOptimize(preview);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadIntoPreview)->Unit(benchmark::kMillisecond)->MinTime(3)->Repetitions(5);

void BM_OpenpyxlReadOnly(benchmark::State& state) {
  const std::string& path = ExportedFile();
  const std::string command = "/usr/bin/python3 " +
                              testsupport::ShellQuote(std::string(MORVEX_SOURCE_DIR) + "bench/xlsx/openpyxl_read.py") +
                              " " + testsupport::ShellQuote(path);
  double values = 0;
  for (auto _ : state) {
    const testsupport::CommandResult r = testsupport::RunShell(command, testsupport::StandardError::kDropped);
    double seconds = 0;
    if (r.exitCode != 0 || std::sscanf(r.output.c_str(), "%lf %lf", &seconds, &values) != 2) {
      state.SkipWithError("openpyxl failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["values"] = values;
}
BENCHMARK(BM_OpenpyxlReadOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace
}  // namespace morvex

BENCHMARK_MAIN();
