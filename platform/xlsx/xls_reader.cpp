// The .xls reader: libfreexl's sheets and cells turned into the workbook interface.
#include "platform/xlsx/xls_reader.h"

#include <sys/stat.h>

#include <freexl.h>

#include <utility>
#include <vector>

namespace morvex {
namespace {

bool Fail(WorkbookFailure& failure, WorkbookError error, std::string detail) {
  failure.error = error;
  failure.detail = std::move(detail);
  return false;
}

std::string FreexlReason(int code) {
  return "libfreexl错误" + std::to_string(code);
}

class XlsWorkbook final : public Workbook {
 public:
  ~XlsWorkbook() override {
    if (handle_ != nullptr) freexl_close(handle_);
  }

  bool Open(const std::string& path, WorkbookFailure& failure) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Fail(failure, WorkbookError::kDamaged, "无法读取文件");
    if (static_cast<std::uint64_t>(st.st_size) > kXlsMaxFileBytes)
      return Fail(failure, WorkbookError::kTooLarge,
                  "文件" + std::to_string(st.st_size) + "字节，上限" + std::to_string(kXlsMaxFileBytes) +
                      "字节");
    const int opened = freexl_open(path.c_str(), &handle_);
    if (opened != FREEXL_OK) {
      if (handle_ != nullptr) freexl_close(handle_);
      handle_ = nullptr;
      return Fail(failure,
                  opened == FREEXL_INSUFFICIENT_MEMORY ? WorkbookError::kTooLarge : WorkbookError::kDamaged,
                  "打开失败：" + FreexlReason(opened));
    }
    unsigned int password = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
      return Fail(failure, WorkbookError::kDamaged, "工作簿有密码保护");
    unsigned int count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
      return Fail(failure, WorkbookError::kDamaged, "无法读取工作表数");
    for (unsigned int i = 0; i < count; ++i) {
      const char* name = nullptr;
      const int r = freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
      if (r != FREEXL_OK) return Fail(failure, WorkbookError::kDamaged, "工作表名：" + FreexlReason(r));
      names_.emplace_back(name != nullptr ? name : "");
    }
    if (names_.empty()) return Fail(failure, WorkbookError::kNoWorksheet, "工作簿中没有工作表");
    return true;
  }

  const std::vector<std::string>& SheetNames() const override { return names_; }

  bool ReadSheet(std::size_t index, std::vector<SheetCell>& cells,
                 WorkbookFailure& failure) override {
    cells.clear();
    const bool ok = ReadCells(index, cells, failure);
    if (!ok) {
      cells.clear();
      cells.shrink_to_fit();
    }
    return ok;
  }

 private:
  bool ReadCells(std::size_t index, std::vector<SheetCell>& cells, WorkbookFailure& failure) {
    if (index >= names_.size())
      return Fail(failure, WorkbookError::kDamaged, "没有第" + std::to_string(index + 1) + "个工作表");
    int r = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index));
    if (r != FREEXL_OK)
      return Fail(failure, r == FREEXL_INSUFFICIENT_MEMORY ? WorkbookError::kTooLarge : WorkbookError::kDamaged,
                  "选择工作表：" + FreexlReason(r));
    unsigned int rows = 0;
    unsigned short columns = 0;
    r = freexl_worksheet_dimensions(handle_, &rows, &columns);
    if (r != FREEXL_OK) return Fail(failure, WorkbookError::kDamaged, "工作表范围：" + FreexlReason(r));
    for (unsigned int row = 0; row < rows && row < kMaxSheetRow; ++row) {
      for (unsigned short col = 0; col < columns; ++col) {
        FreeXL_CellValue value{};
        r = freexl_get_cell_value(handle_, row, col, &value);
        if (r != FREEXL_OK) return Fail(failure, WorkbookError::kDamaged, "单元格：" + FreexlReason(r));
        SheetCell cell;
        cell.row = row + 1;
        cell.column = static_cast<std::uint32_t>(col) + 1;
        switch (value.type) {
          case FREEXL_CELL_INT:
            cell.isNumber = true;
            cell.number = value.value.int_value;
            break;
          case FREEXL_CELL_DOUBLE:
            cell.isNumber = true;
            cell.number = value.value.double_value;
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (value.value.text_value == nullptr || *value.value.text_value == '\0') continue;
            cell.text = value.value.text_value;
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            const std::string text = value.value.text_value != nullptr ? value.value.text_value : "";
            if (!DateTextToSerial(text, cell.number))
              return Fail(failure, WorkbookError::kDamaged, "日期无效：" + text);
            cell.isNumber = true;
            break;
          }
          default: continue;  // FREEXL_CELL_NULL
        }
        cells.push_back(std::move(cell));
      }
    }
    return true;
  }

  const void* handle_ = nullptr;
  std::vector<std::string> names_;
};

}  // namespace

std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, WorkbookFailure& failure) {
  failure = {};
  auto book = std::make_unique<XlsWorkbook>();
  if (!book->Open(path, failure)) return nullptr;
  return book;
}

}  // namespace morvex
