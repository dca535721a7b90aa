// The .xlsx writer: libxlsxwriter into a temporary file, then fsync and rename.
#include "platform/xlsx/xlsx_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <xlsxwriter.h>

#include "platform/text/utf8.h"

namespace morvex {
namespace {

// Writes one worksheet through libxlsxwriter so that the target path changes only by a rename.
// Begin creates the temporary file, cell writes go into the library's workbook, and Commit closes,
// syncs and renames the result. Cell writes return no status: the first error is kept and makes
// Commit fail. A non-empty temp_ marks a file still to be removed, which Abandon relies on in the
// failure paths and the destructor.
std::string FolderOf(const std::string& path) {
  const std::size_t at = path.rfind('/');
  if (at == std::string::npos) return ".";
  return at == 0 ? "/" : path.substr(0, at);
}

std::string NameOf(const std::string& path) {
  const std::size_t at = path.rfind('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool EscapeAt(std::string_view text, std::size_t i) {
  return i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && IsHex(text[i + 2]) &&
         IsHex(text[i + 3]) && IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == '_';
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

std::string XlsxCellText(std::string_view text) {
  // An underscore also leaves the fast path, since it may begin an escape.
  bool plain = true;
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x80 || c == '_') {
      plain = false;
      break;
    }
  if (plain) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r') {
        // "_x0041_" becomes "_x005F_x0041_": the prefix goes before the underscore, and the rest
        // is copied by later passes.
        if (EscapeAt(text, i)) out += "_x005F";
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len == 0 || cp == 0xFFFE || cp == 0xFFFF) {  // no character XML can hold
      AppendUtf8(out, 0xFFFD);
      // A failed decode skips one byte, so the loop still advances and decoding resumes at the
      // next byte.
      i += len == 0 ? 1 : len;
      continue;
    }
    out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

XlsxSheetWriter::XlsxSheetWriter(std::string target) : target_(std::move(target)) {}

XlsxSheetWriter::~XlsxSheetWriter() { Abandon(); }

void XlsxSheetWriter::Abandon() {
  if (workbook_ != nullptr) {
    // workbook_close also writes the file, so an unlink before it would leave the file created
    // anew.
    workbook_close(workbook_);  // frees it; its file is removed below
    workbook_ = nullptr;
    sheet_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool XlsxSheetWriter::Begin(std::string& reason) {
  // Staying in the target's folder keeps the later rename within one filesystem. mkstemp fills in
  // the X's in place.
  std::string pattern = FolderOf(target_) + "/." + NameOf(target_) + ".tmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  temp_ = pattern;
  // The shared-strings mode, not the constant-memory one: readers decode "_x005F_" in
  // shared strings, while some take inline strings literally.
  workbook_ = workbook_new(temp_.c_str());
  if (workbook_ != nullptr) sheet_ = workbook_add_worksheet(workbook_, "Sheet1");
  if (sheet_ == nullptr) {
    reason = "无法创建工作簿";
    Abandon();
    return false;
  }
  return true;
}

void XlsxSheetWriter::Remember(int error) {
  if (error != LXW_NO_ERROR && firstError_ == LXW_NO_ERROR) firstError_ = error;
}

void XlsxSheetWriter::WriteNumber(std::uint32_t row, std::uint16_t column, double value) {
  if (sheet_ == nullptr) return;
  Remember(worksheet_write_number(sheet_, row, column, value, nullptr));
}

void XlsxSheetWriter::WriteText(std::uint32_t row, std::uint16_t column, std::string_view text) {
  if (sheet_ == nullptr) return;
  // The filter drops NUL bytes too, so c_str() below passes the whole text.
  scratch_ = XlsxCellText(text);
  if (scratch_.empty()) return;
  Remember(worksheet_write_string(sheet_, row, column, scratch_.c_str(), nullptr));
}

bool XlsxSheetWriter::Commit(std::string& reason) {
  if (workbook_ == nullptr) {
    reason = "工作簿未创建";
    return false;
  }
  if (firstError_ != LXW_NO_ERROR) {
    reason = lxw_strerror(static_cast<lxw_error>(firstError_));
    Abandon();
    return false;
  }
  const lxw_error closed = workbook_close(workbook_);
  // The library frees the workbook even when closing fails, so the pointers are cleared before
  // Abandon could close it again.
  workbook_ = nullptr;
  sheet_ = nullptr;
  if (closed != LXW_NO_ERROR) {
    reason = lxw_strerror(closed);
    Abandon();
    return false;
  }
  errno = 0;
  // The contents are synced before the rename, so that after a crash the target name does not
  // refer to unwritten data.
  if (!SyncPath(temp_, O_RDONLY) || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    reason = errno != 0 ? std::strerror(errno) : "写入失败";
    Abandon();
    return false;
  }
  temp_.clear();
  // Syncing the folder makes the rename itself durable. The target is already replaced here, so
  // the result stays true either way.
  SyncPath(FolderOf(target_), O_RDONLY | O_DIRECTORY);
  return true;
}

}  // namespace morvex
