// Shared helpers: message boxes, money text, rounding, text and folder helpers.
#include "data/ut_Pubfun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/text/number_format.h"

namespace morvex {

void ShowInfoMsg(const std::string& text, const std::string& caption) {
  CurrentUi().ShowMessage(MsgKind::kInfo, text, caption);
}
int ShowOkCancelMsg(const std::string& text, const std::string& caption) {
  return CurrentUi().ShowMessage(MsgKind::kOkCancel, text, caption);
}
int ShowYesNoCancelMsg(const std::string& text, const std::string& caption) {
  return CurrentUi().ShowMessage(MsgKind::kYesNoCancel, text, caption);
}
int ShowYesNoMsg(const std::string& text, const std::string& caption) {
  return CurrentUi().ShowMessage(MsgKind::kYesNo, text, caption);
}

// ---------------------------------------------------------------------------
// Money text

namespace {

constexpr const char* kDigitText[10] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
// Place units within a group of four, by place 1 (ones) to 4 (thousands).
constexpr const char* kPlaceUnit[5] = {"", "", "拾", "佰", "仟"};
// Group units, by group 1 (lowest) to 4.
constexpr const char* kGroupUnit[5] = {"", "", "万", "亿", "兆"};

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

void EraseFirst(std::string& text, std::string_view part) {
  std::size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

}  // namespace

// The amount is first written with the money pattern "0.00" (halves away from
// zero on its 15-digit decimal form); every later step works on that text, so the
// words and the "整" always agree with the two decimals shown. Only the lowest 16
// integer digits (four groups of four) are converted: amounts of 1E16 and more
// lose their highest digits, since there is no group unit above "兆". An amount
// whose text is zero, negative zero included, gives "零"; NaN and infinities give "".
std::string MoneyToChineseUpper(double amount) {
  if (!std::isfinite(amount)) return {};
  std::string text = FormatFixed2(amount);
  if (text == "0.00" || text == "-0.00") return "零";

  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);

  const std::size_t point = text.find('.');
  const std::string integer = text.substr(0, point);
  const std::string decimals =
      point == std::string::npos ? std::string("00") : (text.substr(point + 1) + "00").substr(0, 2);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (integer.empty() || !std::all_of(integer.begin(), integer.end(), isDigit) ||
      !std::all_of(decimals.begin(), decimals.end(), isDigit))
    return {};  // not a plain "0.00" text; the formatter never gives one for a finite amount

  // Integer digits, lowest group of four first. The zero marker starts set and
  // carries across the groups, so no "零" is written below the lowest non-zero
  // digit and at most one for a run of zeros.
  std::string result;
  bool zeroMarker = true;
  std::size_t remaining = integer.size();
  for (int group = 1; group <= 4 && remaining > 0; ++group) {
    std::string groupText;
    for (int place = 1; place <= 4 && remaining > 0; ++place) {
      const int digit = integer[--remaining] - '0';
      if (digit != 0) {
        groupText = std::string(kDigitText[digit]) + kPlaceUnit[place] + groupText;
        zeroMarker = false;
      } else {
        if (place > 1 && !zeroMarker) groupText = std::string("零") + groupText;
        zeroMarker = true;
      }
    }
    if (groupText.empty()) {
      if (!result.empty() && !StartsWith(result, "零")) result = "零" + result;
    } else {
      result = groupText + kGroupUnit[group] + result;
    }
  }

  if (!result.empty()) result += "元";
  result += kDigitText[decimals[0] - '0'];
  result += "角";
  result += kDigitText[decimals[1] - '0'];
  result += "分";
  if (negative) result = "负" + result;
  if (decimals[1] == '0') result += "整";
  EraseFirst(result, "零分");
  EraseFirst(result, "零角");
  return result;
}

// ---------------------------------------------------------------------------
// Rounding to a text

namespace {

// The whole number nearest to `x`; a value exactly halfway goes to the even one.
double RoundHalfEven(double x) {
  double whole = std::floor(x);
  const double rest = x - whole;  // exact for every finite x
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole;
}

}  // namespace

// The value is divided by 10^digits in 64-bit arithmetic, rounded half to even,
// multiplied back and written in the general form with 15 significant digits
// (so 1.15 at -2 shows "1.15", and 2.675 at -2 shows "2.68"). A zero result is
// written without a sign. NaN and infinities give "".
std::string RoundToStr2(double value, int digits) {
  if (!std::isfinite(value)) return {};
  double power = 1.0;
  // Beyond 400 places the power is infinite (or zero) in any case.
  const int places = digits < 0 ? (digits < -400 ? 400 : -digits) : std::min(digits, 400);
  for (int i = 0; i < places; ++i) power *= 10.0;
  const double factor = digits < 0 ? 1.0 / power : power;

  double rounded = RoundHalfEven(value / factor) * factor;
  if (!std::isfinite(rounded)) rounded = value;  // a power of ten out of range: nothing to round
  if (rounded == 0.0) rounded = 0.0;             // no "-0"

  std::string text = FormatGeneral(rounded);
  const std::size_t point = text.find('.');
  if (point == std::string::npos)
    text += ".00";
  else if (text.size() - point - 1 == 1)
    text += "0";
  return text;
}

// ---------------------------------------------------------------------------
// Byte texts

std::string TrimHalfChar(std::string_view gbk) {
  // Walk the characters from the start: a lead byte 0x81..0xFE takes the next byte.
  std::size_t i = 0;
  std::size_t lastStart = 0;
  while (i < gbk.size()) {
    lastStart = i;
    const auto byte = static_cast<unsigned char>(gbk[i]);
    i += (byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
  }
  if (!gbk.empty() && gbk.size() - lastStart == 1 &&
      static_cast<unsigned char>(gbk[lastStart]) > 127)
    return std::string(gbk.substr(0, lastStart));
  return std::string(gbk);
}

std::string ReverseStr(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

// ---------------------------------------------------------------------------
// Emptying a folder

namespace {

// Opens the folder `name` (relative to `parentFd`, or absolute) for reading its
// entries without following a symbolic link, and gives its owner read, write and
// search permission so that its entries can be listed and removed. -1 on failure.
int OpenFolderForEmptying(int parentFd, const char* name) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parentFd, name, kFlags);
  if (fd < 0 && errno == EACCES) {
    // No read or search permission: grant it to the owner, never through a link.
    struct stat st{};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
      return -1;
    if (::fchmodat(parentFd, name, (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
      return -1;
    fd = ::openat(parentFd, name, kFlags);
  }
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if ((st.st_mode & S_IRWXU) != S_IRWXU && ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes every entry of the open folder `fd` (which it takes over and closes).
bool EmptyFolder(int fd) {
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  // Read the names first, so that removing entries does not disturb the listing.
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
    errno = 0;
  }
  bool ok = errno == 0;

  const int dirFd = ::dirfd(dir);
  for (std::size_t i = 0; ok && i < names.size(); ++i) {
    const char* name = names[i].c_str();
    struct stat st{};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      const int childFd = OpenFolderForEmptying(dirFd, name);
      ok = childFd >= 0 && EmptyFolder(childFd) && ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
    } else {
      // Files, symbolic links (the link itself) and every other kind of entry.
      ok = ::unlinkat(dirFd, name, 0) == 0;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DelTree(const std::string& folder) {
  // Only an absolute path: a wrongly built (empty or relative) path must never
  // empty whatever the current folder happens to be.
  if (folder.empty() || folder.front() != '/') return false;
  // Without trailing slashes, so that a symbolic link given as the folder is not
  // followed either.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();

  const int fd = OpenFolderForEmptying(AT_FDCWD, path.c_str());
  if (fd < 0) return false;
  return EmptyFolder(fd);
}

}  // namespace morvex
