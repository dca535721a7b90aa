// The .xls reader: libfreexl run in a child process, its sheets and cells sent back.
//
// libfreexl reads outside bytes with faults of its own (reads beyond its buffers on
// crafted files), so it never runs in the program's process: a forked child opens the
// file, reads every sheet and writes what it read into a pipe, then ends. Whatever the
// child does, the program only sees the records it sent, checked as they are read; a
// child that dies, or sends more than the transfer limit, gives a refusal.
#include "platform/xlsx/xls_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <freexl.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace morvex {
namespace {

bool Fail(WorkbookFailure& failure, WorkbookError error, std::string detail) {
  failure.error = error;
  failure.detail = std::move(detail);
  return false;
}

std::string FreexlReason(int code) { return "libfreexl错误" + std::to_string(code); }

// ---- the records between child and parent ----------------------------------------------
//
// 'F' error detail       the workbook cannot be opened (ends the stream)
// 'N' name               one sheet name, in workbook order
// 'S'                    the next sheet's cells follow
// 'C' row column kind …  one cell: kind 1 a number (8 bytes), 0 a text (a string)
// 'E' error detail       the current sheet cannot be read
// 'D'                    the end
// Numbers are 32-bit (error codes one byte), strings a 32-bit length and the bytes.

class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}
  void Byte(char b) {
    if (buffer_.size() >= (1u << 16)) Flush();
    buffer_ += b;
  }
  void U32(std::uint32_t v) { buffer_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void F64(double v) { buffer_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Str(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    buffer_.append(s);
  }
  void Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(3);  // the parent stopped reading
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::string buffer_;
};

void SendError(Writer& out, char record, WorkbookError error, const std::string& detail) {
  out.Byte(record);
  out.Byte(static_cast<char>(error));
  out.Str(detail);
}

// In the child: reads the workbook at `path` and sends it.
void ReadInChild(const std::string& path, Writer& out) {
  const void* handle = nullptr;
  const int opened = freexl_open(path.c_str(), &handle);
  if (opened != FREEXL_OK) {
    SendError(out, 'F',
              opened == FREEXL_INSUFFICIENT_MEMORY ? WorkbookError::kTooLarge : WorkbookError::kDamaged,
              "打开失败：" + FreexlReason(opened));
    return;
  }
  unsigned int password = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
      password == FREEXL_BIFF_OBFUSCATED) {
    SendError(out, 'F', WorkbookError::kDamaged, "工作簿有密码保护");
    return;
  }
  unsigned int count = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
    SendError(out, 'F', WorkbookError::kDamaged, "无法读取工作表数");
    return;
  }
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    const char* name = nullptr;
    const int r = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
    if (r != FREEXL_OK) {
      SendError(out, 'F', WorkbookError::kDamaged, "工作表名：" + FreexlReason(r));
      return;
    }
    out.Byte('N');
    out.Str(name != nullptr ? name : "");
  }
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    out.Byte('S');
    int r = freexl_select_active_worksheet(handle, static_cast<unsigned short>(i));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (r == FREEXL_OK) r = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (r != FREEXL_OK) {
      SendError(out, 'E', r == FREEXL_INSUFFICIENT_MEMORY ? WorkbookError::kTooLarge : WorkbookError::kDamaged,
                "工作表：" + FreexlReason(r));
      continue;
    }
    bool badDate = false;
    for (unsigned int row = 0; row < rows && row < kMaxSheetRow && r == FREEXL_OK && !badDate; ++row)
      for (unsigned short col = 0; col < columns; ++col) {
        FreeXL_CellValue value{};
        r = freexl_get_cell_value(handle, row, col, &value);
        if (r != FREEXL_OK) {
          SendError(out, 'E', WorkbookError::kDamaged, "单元格：" + FreexlReason(r));
          break;
        }
        double number = 0;
        const char* text = nullptr;
        switch (value.type) {
          case FREEXL_CELL_INT: number = value.value.int_value; break;
          case FREEXL_CELL_DOUBLE: number = value.value.double_value; break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            text = value.value.text_value;
            if (text == nullptr || *text == '\0') continue;
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            const std::string date = value.value.text_value != nullptr ? value.value.text_value : "";
            if (!DateTextToSerial(date, number)) {
              SendError(out, 'E', WorkbookError::kDamaged, "日期无效：" + date);
              badDate = true;
            }
            break;
          }
          default: continue;  // FREEXL_CELL_NULL
        }
        if (badDate) break;
        out.Byte('C');
        out.U32(row + 1);
        out.U32(static_cast<std::uint32_t>(col) + 1);
        if (text == nullptr) {
          out.Byte(1);
          out.F64(number);
        } else {
          out.Byte(0);
          out.Str(text);
        }
      }
  }
  out.Byte('D');
  freexl_close(handle);
}

// In the parent: the records the child sent, read back with every length checked.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Byte(char& b) {
    if (at_ >= bytes_.size()) return false;
    b = bytes_[at_++];
    return true;
  }
  bool U32(std::uint32_t& v) { return Raw(&v, sizeof v); }
  bool F64(double& v) { return Raw(&v, sizeof v); }
  bool Str(std::string& s) {
    std::uint32_t n = 0;
    if (!U32(n) || n > bytes_.size() - at_) return false;
    s.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }

 private:
  bool Raw(void* out, std::size_t n) {
    if (n > bytes_.size() - at_) return false;
    std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
};

class XlsWorkbook final : public Workbook {
 public:
  bool Open(const std::string& path, WorkbookFailure& failure);

  const std::vector<std::string>& SheetNames() const override { return names_; }
  bool ReadSheet(std::size_t index, std::vector<SheetCell>& cells,
                 WorkbookFailure& failure) override {
    cells.clear();
    if (index >= sheets_.size())
      return Fail(failure, WorkbookError::kDamaged, "没有第" + std::to_string(index + 1) + "个工作表");
    const Sheet& sheet = sheets_[index];
    if (sheet.failure.error != WorkbookError::kNone) {
      failure = sheet.failure;
      return false;
    }
    cells = sheet.cells;
    return true;
  }

 private:
  struct Sheet {
    std::vector<SheetCell> cells;
    WorkbookFailure failure;
  };
  bool Decode(std::string_view bytes, WorkbookFailure& failure);

  std::vector<std::string> names_;
  std::vector<Sheet> sheets_;
};

bool XlsWorkbook::Decode(std::string_view bytes, WorkbookFailure& failure) {
  Reader in(bytes);
  const auto damaged = [&] { return Fail(failure, WorkbookError::kDamaged, "读取进程的数据不完整"); };
  char record = 0;
  while (in.Byte(record)) {
    switch (record) {
      case 'F':
      case 'E': {
        char error = 0;
        std::string detail;
        if (!in.Byte(error) || !in.Str(detail) || error < static_cast<char>(WorkbookError::kNotWorkbook) ||
            error > static_cast<char>(WorkbookError::kNoWorksheet))
          return damaged();
        if (record == 'F') return Fail(failure, static_cast<WorkbookError>(error), detail);
        if (sheets_.empty()) return damaged();
        sheets_.back().failure = {static_cast<WorkbookError>(error), detail};
        sheets_.back().cells.clear();
        break;
      }
      case 'N':
        names_.emplace_back();
        if (!in.Str(names_.back())) return damaged();
        break;
      case 'S':
        if (sheets_.size() == names_.size()) return damaged();
        sheets_.emplace_back();
        break;
      case 'C': {
        SheetCell cell;
        char kind = 0;
        if (sheets_.empty() || !in.U32(cell.row) || !in.U32(cell.column) || !in.Byte(kind)) return damaged();
        if (cell.row < 1 || cell.row > kMaxSheetRow || cell.column < 1 || cell.column > kMaxSheetColumn)
          return damaged();
        cell.isNumber = kind == 1;
        if (cell.isNumber ? !in.F64(cell.number) : !in.Str(cell.text)) return damaged();
        if (sheets_.back().failure.error == WorkbookError::kNone) sheets_.back().cells.push_back(std::move(cell));
        break;
      }
      case 'D':
        if (!in.AtEnd() || sheets_.size() != names_.size()) return damaged();
        if (names_.empty()) return Fail(failure, WorkbookError::kNoWorksheet, "工作簿中没有工作表");
        return true;
      default: return damaged();
    }
  }
  return damaged();
}

bool XlsWorkbook::Open(const std::string& path, WorkbookFailure& failure) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(failure, WorkbookError::kDamaged, "无法读取文件");
  if (static_cast<std::uint64_t>(st.st_size) > kXlsMaxFileBytes)
    return Fail(failure, WorkbookError::kTooLarge,
                "文件" + std::to_string(st.st_size) + "字节，上限" + std::to_string(kXlsMaxFileBytes) + "字节");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return Fail(failure, WorkbookError::kDamaged, std::string("无法创建管道：") + std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Fail(failure, WorkbookError::kDamaged, std::string("无法创建读取进程：") + std::strerror(errno));
  }
  if (child == 0) {
    ::close(fds[0]);
    // The pipe is the child's only output: what it would print (a sanitizer's report on
    // libfreexl) goes nowhere.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    Writer out(fds[1]);
    ReadInChild(path, out);
    out.Flush();
    ::_exit(0);  // no exit handlers, no destructors of the parent's objects
  }
  ::close(fds[1]);
  std::string bytes;
  bool tooMuch = false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > kXlsMaxTransferBytes) {
      tooMuch = true;
      ::kill(child, SIGKILL);
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooMuch)
    return Fail(failure, WorkbookError::kTooLarge,
                "工作簿内容超过" + std::to_string(kXlsMaxTransferBytes) + "字节");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Fail(failure, WorkbookError::kDamaged,
                WIFSIGNALED(status) ? "libfreexl读取进程因信号" + std::to_string(WTERMSIG(status)) + "终止"
                                    : "libfreexl读取进程异常结束");
  return Decode(bytes, failure);
}

}  // namespace

std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, WorkbookFailure& failure) {
  failure = {};
  auto book = std::make_unique<XlsWorkbook>();
  if (!book->Open(path, failure)) return nullptr;
  return book;
}

}  // namespace morvex
