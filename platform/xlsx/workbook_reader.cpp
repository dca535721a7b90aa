// Choosing a workbook reader by the file's first bytes, and the texts of the refusals.
#include "platform/xlsx/workbook_reader.h"

#include <cstring>
#include <fstream>

#include "platform/xlsx/xls_reader.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/zip/byte_source.h"

namespace morvex {
namespace {

// Tells .xlsx from .xls by the leading bytes of the file, not by its name, and hands it to the
// matching reader. OpenWorkbook passes on the source it has opened to the .xlsx reader, while the
// .xls reader gets the path. DateTextToSerial gives both readers the same serial numbers for date
// and time texts: Digits and TimeFraction check the characters at fixed positions and
// DaysFromEpoch counts the days.
constexpr unsigned char kZipMagic[] = {'P', 'K', 3, 4};
constexpr unsigned char kCompoundMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Days from 1899-12-30 to the given civil date (proleptic Gregorian).
long long DaysFromEpoch(int y, unsigned m, unsigned d) {
  // Days since 1970-01-01 (H. Hinnant's algorithm), then moved to 1899-12-30.
  y -= m <= 2;
  // January of year 0000 arrives here as year -1. Integer division truncates toward zero, so 399
  // is taken off first to reach era -1.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March, which puts the leap day at the end of the counted year: March 1 gives
  // 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 comes out as 25569, its serial number.
  return era * 146097 + static_cast<long long>(doe) - 719468 + 25569;
}

bool Digits(const std::string& text, std::size_t at, std::size_t n, int& value) {
  if (at + n > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "HH:MM:SS[.fff…]" at `at` to the end of `text`, as a fraction of a day.
bool TimeFraction(const std::string& text, std::size_t at, double& fraction) {
  int h = 0, m = 0, s = 0;
  // Digits and the length test run before the separators are read, so a short text is never
  // indexed past its end.
  if (!Digits(text, at, 2, h) || text.size() < at + 8 || text[at + 2] != ':' ||
      !Digits(text, at + 3, 2, m) || text[at + 5] != ':' || !Digits(text, at + 6, 2, s))
    return false;
  if (h > 23 || m > 59 || s > 59) return false;
  double seconds = h * 3600.0 + m * 60.0 + s;
  std::size_t i = at + 8;
  if (i < text.size()) {
    // A point needs at least one digit after it: "12:00:00." is refused.
    if (text[i] != '.' || i + 1 == text.size()) return false;
    double scale = 0.1;
    for (++i; i < text.size(); ++i, scale /= 10) {
      if (text[i] < '0' || text[i] > '9') return false;
      seconds += (text[i] - '0') * scale;
    }
  }
  // "18:00:00" is 64800 seconds and gives 0.75.
  fraction = seconds / 86400.0;
  return true;
}

}  // namespace

const char* WorkbookErrorText(WorkbookError error) {
  switch (error) {
    case WorkbookError::kNone: return "";
    case WorkbookError::kNotWorkbook: return "不是Excel文件";
    case WorkbookError::kDamaged: return "文件已损坏";
    case WorkbookError::kTooLarge: return "文件过大，超出读取限制";
    case WorkbookError::kNoWorksheet: return "工作簿中没有工作表";
  }
  return "";
}

bool DateTextToSerial(const std::string& text, double& serial) {
  // A date has a digit in this place, so a colon marks a time alone.
  if (text.size() >= 3 && text[2] == ':') {
    double fraction = 0;
    if (!TimeFraction(text, 0, fraction)) return false;
    serial = fraction;
    return true;
  }
  int y = 0, m = 0, d = 0;
  if (!Digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, m) ||
      text[7] != '-' || !Digits(text, 8, 2, d))
    return false;
  // February stands at 29 here; the leap year test below refuses the 29th in other years.
  static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return false;
  double fraction = 0;
  if (text.size() > 10) {
    if ((text[10] != 'T' && text[10] != ' ') || !TimeFraction(text, 11, fraction)) return false;
  }
  serial = static_cast<double>(DaysFromEpoch(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) +
           fraction;
  return true;
}

std::unique_ptr<Workbook> OpenWorkbook(const std::string& path, WorkbookFailure& failure) {
  failure = {};
  std::string error;
  std::unique_ptr<FileByteSource> source = FileByteSource::Open(path, &error);
  if (!source) {
    failure = {WorkbookError::kDamaged, "无法打开文件：" + error};
    return nullptr;
  }
  unsigned char head[8] = {};
  const bool have8 = source->ReadAt(0, head, sizeof head);
  // A file too short for eight bytes can still show the four-byte zip signature.
  const bool have4 = have8 || source->ReadAt(0, head, sizeof kZipMagic);
  if (have4 && std::memcmp(head, kZipMagic, sizeof kZipMagic) == 0)
    return OpenXlsxWorkbook(std::move(source), failure);
  if (have8 && std::memcmp(head, kCompoundMagic, sizeof kCompoundMagic) == 0) {
    source.reset();
    return OpenXlsWorkbook(path, failure);
  }
  failure = {WorkbookError::kNotWorkbook, "文件开头既不是zip也不是复合文档"};
  return nullptr;
}

}  // namespace morvex
