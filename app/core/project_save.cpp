// SaveProject: the working folder's files in one FolderTransaction, then the pack;
// CheckRequiredBasicInfo; CopyPackageTo.
#include "app/core/project_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/core/folder_transaction.h"
#include "app/grid/grid_model.h"
#include "data/u_Progress.h"
#include "data/mx_file_io.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/held_temp.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

// The files a save writes into the working folder, in the order it writes them.
constexpr std::string_view kTablesFile = "ATemp.dat";
constexpr std::string_view kTenderNotesFile = "ATemp.zb";
constexpr std::string_view kBidNotesFile = "ATemp.tb";
constexpr std::string_view kFeesFile = "FLSZ.ini";
constexpr std::string_view kAttributesFile = "ATemp.arr";
constexpr std::string_view kConfigFile = "Config.ini";
const std::vector<std::string_view> kSavedFiles = {kTablesFile,     kTenderNotesFile, kBidNotesFile,
                                                   kFeesFile,       kAttributesFile,  kConfigFile};

constexpr std::string_view kFeesSection = "费率设置";
constexpr std::string_view kCaption = "提示";

bool g_saveUnderWay = false;

// Marks a save as under way for its lifetime.
class UnderWay {
 public:
  UnderWay() { g_saveUnderWay = true; }
  ~UnderWay() { g_saveUnderWay = false; }
  UnderWay(const UnderWay&) = delete;
  UnderWay& operator=(const UnderWay&) = delete;
};

// The save's progress window, closed at the latest when it goes out of scope.
class SaveProgress {
 public:
  SaveProgress() { ShowProgress(std::string(kSaveProgressTitle), kSaveProgressSteps, false); }
  ~SaveProgress() { Close(); }
  SaveProgress(const SaveProgress&) = delete;
  SaveProgress& operator=(const SaveProgress&) = delete;

  void Step(std::string_view text) {
    SetProgressText(std::string(text));
    StepProgress(1);
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    CloseProgress();
  }

 private:
  bool open_ = true;
};

std::string Reason(int err) { return std::strerror(err != 0 ? err : EIO); }

bool ExistsAsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole file at `path`; morvex::Error when it cannot be read.
std::string ReadWhole(const std::string& path) {
  errno = 0;
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) throw Error("无法读取文件“" + path + "”：" + Reason(errno));
  return std::move(*bytes);
}

// "FLSZ.ini" with the three choices set: `existing` (the file's bytes) keeps every
// other line; without one, the section and the three keys alone.
std::string FeesFileBytes(const std::optional<std::string>& existing, const FeeSelections& fees) {
  IniDocument doc = existing ? IniDocument::Parse(*existing) : IniDocument();
  doc.Set(kFeesSection, "工程性质", fees.nature);
  doc.Set(kFeesSection, "工程类别", fees.category);
  doc.Set(kFeesSection, "施工地区", fees.region);
  return doc.Bytes();
}

bool NeedTbhIn(const std::string& configPath) {
  return IniFile(configPath).ReadBool("Other", "NeedTbh", false);
}

// Writes the project's files into the working folder under `files`, stepping
// `progress` through every text before the pack's. Returns the NeedTbh choice the
// package is made with.
bool WriteProjectFiles(const ProjectSaveInput& in, SaveProgress& progress, FolderTransaction& files) {
  const std::string folder =
      in.workingFolder.empty() || in.workingFolder.back() == '/' ? in.workingFolder : in.workingFolder + '/';
  progress.Step(kSaveTablesText);
  files.CreateFolder();
  files.RemoveStaleBackups(kSavedFiles);

  files.Keep(kTablesFile);
  const std::string tablesPath = folder + std::string(kTablesFile);
  struct stat st {};
  // SaveAll rewrites an existing container file; a lost one starts again empty.
  if (::lstat(tablesPath.c_str(), &st) != 0 && errno == ENOENT) TFileIO::CreateNew(tablesPath);
  in.saveTables([&progress](int, int, const std::string& text) { progress.Step(text); });

  progress.Step(kSaveNotesText);
  files.Keep(kTenderNotesFile);
  WriteFileAtomic(folder + std::string(kTenderNotesFile), in.tenderNotes);
  files.Keep(kBidNotesFile);
  WriteFileAtomic(folder + std::string(kBidNotesFile), in.bidNotes);

  progress.Step(kSaveFeesText);
  const std::string feesPath = folder + std::string(kFeesFile);
  std::optional<std::string> oldFees;
  if (ExistsAsFile(feesPath)) oldFees = ReadWhole(feesPath);
  const std::string fees = FeesFileBytes(oldFees, in.fees);
  files.Keep(kFeesFile);
  WriteFileAtomic(feesPath, fees);

  progress.Step(kSaveAttributesText);
  const std::string attributes = in.attributes();
  files.Keep(kAttributesFile);
  WriteFileAtomic(folder + std::string(kAttributesFile), attributes);

  const std::string configCopy = folder + std::string(kConfigFile);
  if (!in.tenderSide) return NeedTbhIn(configCopy);  // a copy the tender side packed
  const bool needTbh = NeedTbhIn(in.programConfig);
  if (needTbh) {
    const std::string config = ReadWhole(in.programConfig);
    files.Keep(kConfigFile);
    WriteFileAtomic(configCopy, config);
  }
  return needTbh;
}

// Logs why the save failed; a log that cannot be written does not hide the message.
void LogSaveFailure(const std::string& cause) {
  try {
    WriteLog(std::string(kSaveLogPrefix) + cause);
  } catch (const std::exception&) {
  }
}

// Trims the blanks (control characters and spaces) at both ends.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Copies `from` over `to` through a held temporary beside it; false with `reason` set.
bool CopyOver(const std::string& from, const std::string& to, std::string& reason) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(to).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      reason = "无法创建文件夹“" + folder.string() + "”：" + ec.message();
      return false;
    }
  }
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = in < 0 ? errno : S_ISREG(st.st_mode) ? errno : EINVAL;
    if (in >= 0) ::close(in);
    reason = "无法读取文件“" + from + "”：" + Reason(err);
    return false;
  }
  RemoveAbandonedTemporaries(to);
  HeldTemporary temp;
  if (!TryCreateHeldTemporary(to, temp)) {
    reason = Reason(errno);
    ::close(in);
    return false;
  }
  int err = 0;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && err == 0;) {
      const ssize_t w = ::write(temp.fd, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno != EINTR) err = errno;
      if (w > 0) done += w;
    }
    if (err != 0) break;
  }
  ::close(in);
  if (err == 0 && ::fsync(temp.fd) != 0) err = errno;
  if (err == 0 && ::rename(temp.path.c_str(), to.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.path.c_str());
    ::close(temp.fd);
    reason = Reason(err);
    return false;
  }
  ::close(temp.fd);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

bool SaveUnderWay() { return g_saveUnderWay; }

bool CheckRequiredBasicInfo(const GridModel& basicInfo, bool tenderSide) {
  const int required = basicInfo.FindColumnByName("CxTLCBtx");
  const int content = basicInfo.FindColumnByName("CxTLCContent");
  const int name = basicInfo.FindColumnByName("CxTLCName");
  if (required < 0 || content < 0) return true;
  const std::string_view mark = tenderSide ? "招标" : "投标";
  for (int row = 0; row < basicInfo.RowCount(); ++row) {
    if (basicInfo.CellText(row, required) != mark) continue;
    if (!TrimBlanks(basicInfo.CellText(row, content)).empty()) continue;
    ShowInfoMsg("必须填写[" + (name >= 0 ? basicInfo.CellText(row, name) : std::string()) + "]！",
                std::string(kCaption));
    return false;
  }
  return true;
}

bool SaveProject(const ProjectSaveInput& in) {
  if (g_saveUnderWay) return false;
  UnderWay underWay;
  if (!in.saveTables || !in.attributes)
    throw std::logic_error("SaveProject: saveTables and attributes must be given");
  if (in.commitEdits && !in.commitEdits()) return false;
  if (in.basicInfo != nullptr && !CheckRequiredBasicInfo(*in.basicInfo, in.tenderSide)) return false;
  if (in.storeGrids && !in.storeGrids()) return false;

  std::string_view failure;  // the message shown, empty when saved
  {
    ExcludeUserInputScope excludeUserInput;
    SaveProgress progress;
    FolderTransaction files(in.workingFolder);  // rolls back when an error passes out
    try {
      const bool needTbh = WriteProjectFiles(in, progress, files);
      progress.Step(kSavePackText);
      try {
        PackProjectFolder(in.packageFile, in.workingFolder, needTbh, "");
        files.Commit();
      } catch (const std::exception& e) {
        files.Rollback();
        progress.Close();
        LogSaveFailure(e.what());
        failure = kSavePackErrorMessage;
      }
    } catch (const Error& e) {
      files.Rollback();
      progress.Close();
      LogSaveFailure(e.what());
      failure = kSaveFileErrorMessage;
    }
  }
  if (failure.empty()) return true;
  ShowInfoMsg(std::string(failure), std::string(kCaption));
  return false;
}

bool CopyPackageTo(const std::string& package, const std::string& target) {
  std::string reason;
  if (!CopyOver(package, target, reason)) {
    ShowInfoMsg("无法保存工程文件“" + target + "”：" + reason, std::string(kCaption));
    return false;
  }
  ::unlink(package.c_str());
  return true;
}

}  // namespace morvex
