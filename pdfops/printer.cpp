// The virtual PDF printer over the spool folder.
#include "pdfops/printer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <tuple>

#include "pdfops/document.h"
#include "pdfops/file_ops.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "pdfops/utf.h"
#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/number_format.h"
#include "shared/print_spool.h"

namespace morvex::pdfops {
namespace {

// The order of jobs: by the writer's process and sequence number, then by name.
std::tuple<std::int32_t, std::int32_t, std::string> JobOrder(const std::string& name) {
  std::string_view middle(name);
  middle = middle.substr(4, middle.size() - 8);  // between "job-" and ".pdf"
  // Names without two numbers keep INT_MAX and sort after the numbered ones. "job-12-3.pdf" gives
  // 12 and 3, compared as numbers, so process 9 comes before 12.
  std::int32_t pid = INT_MAX, seq = INT_MAX;
  auto dash = middle.find('-');
  if (dash != std::string_view::npos) {
    std::int32_t p = 0, s = 0;
    if (TryStrToInt(middle.substr(0, dash), p) && TryStrToInt(middle.substr(dash + 1), s))
      pid = p, seq = s;
  }
  return {pid, seq, name};
}

// Moves `from` onto `to`; across file systems it copies through a temporary file.
void MoveFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  // Only a move between file systems falls back to copying; other causes are reported as they are.
  if (errno != EXDEV) throw Error(std::strerror(errno));
  std::optional<std::string> bytes = ReadFileBytes(from);
  if (!bytes) throw Error("无法读取打印任务文件");
  // The source is removed only after the copy is written, so an exception here leaves the job in
  // the spool folder.
  WriteFileAtomic(to, *bytes);
  ::unlink(from.c_str());
}

}  // namespace

std::uint32_t SystemTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // The value wraps after 2^32 ms, about 49.7 days, so only differences between two readings mean
  // anything.
  return static_cast<std::uint32_t>(ms.count());
}

VirtualPrinter::VirtualPrinter(std::string spoolFolder, MillisecondClock clock)
    : spool_(std::move(spoolFolder)), clock_(std::move(clock)) {
  // Job names are appended directly to spool_, so it must end with a slash; Init and TakeJobs cut
  // it off again to name the folder itself.
  if (!spool_.empty() && spool_.back() != '/') spool_ += '/';
}

void VirtualPrinter::Init() {
  if (initialised_) return;
  if (::mkdir(spool_.c_str(), 0700) != 0 && errno != EEXIST) {
    // Kept so that a later AddTask can name the cause.
    initError_ = msg::SpoolFailed(spool_, std::strerror(errno));
    throw Error(initError_);
  }
  struct stat st {};
  // Without the trailing slash, lstat sees a symbolic link itself instead of the directory behind
  // it, and such a link is refused.
  std::string folder = spool_.substr(0, spool_.size() - 1);
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    initError_ = msg::SpoolFailed(spool_, "不是目录");
    throw Error(initError_);
  }
  ::chmod(folder.c_str(), 0700);
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (spool::IsJobFileName(name) || spool::IsPartFileName(name)) {
        ::unlink((spool_ + name).c_str());
        Log("虚拟打印机删除遗留的打印任务：" + name);
      }
    }
    ::closedir(dir);
  }
  name_ = std::string(msg::kPrinterName);
  optionsApplied_ = false;
  initError_.clear();
  // Set last, so that Init can be tried again after an exception above.
  initialised_ = true;
}

void VirtualPrinter::SetDoneCallback(std::function<void(const std::u16string&)> callback) {
  callback_ = std::move(callback);
}

void VirtualPrinter::AddTask(const std::string& file) {
  if (!initialised_)
    throw Error(msg::PrinterNotReady(initError_.empty() ? msg::kPrinterNotInitialised
                                                        : std::string_view(initError_)));
  if (busy_) throw Error(std::string(msg::kAssertion));
  // Start of the time that CheckBusy measures against kTaskTimeoutMs.
  lastTime_ = clock_();
  taskFile_ = file;
  ApplySaveOptions(file);
  // Set after the options, so that an exception from them leaves no task pending.
  busy_ = true;
}

// The options are recorded for Options(); delivery reads only taskFile_. The flag set here makes
// the next Fire call OnPostApply once.
void VirtualPrinter::ApplySaveOptions(const std::string& file) {
  RemoveOutputFile(file);
  options_ = {
      {"Save.RunApp", "false"},        {"Save.File", file},
      {"Save.SaveType", "Save"},       {"Save.ShowSaveDialog", "No"},
      {"Save.WhenExists", "Overwrite"}, {"Saver.ShowProgress", "false"},
      {"Fonts.EmbedAll", "true"},
  };
  optionsApplied_ = true;
}

void VirtualPrinter::Fire(PrinterEvent event) {
  if (observer_) observer_->OnEvent(event);
  if (optionsApplied_) {
    optionsApplied_ = false;
    if (observer_) observer_->OnPostApply();
  }
  if (event == PrinterEvent::kDocumentSaved) {
    if (callback_) {
      // A copy is called, so the callback may replace or remove itself through SetDoneCallback
      // while it runs.
      auto callback = callback_;
      try {
        callback(Utf8ToUtf16(taskFile_));
      } catch (const std::exception& e) {
        Log(std::string("虚拟打印机回调异常：") + e.what());
      } catch (...) {
        Log("虚拟打印机回调异常");
      }
    }
    // Cleared only after the callback returns: an AddTask made inside it still finds the task
    // pending and throws, which the handlers above log.
    busy_ = false;
  }
}

std::vector<std::string> VirtualPrinter::TakeJobs() {
  std::vector<std::string> jobs;
  std::string folder = spool_.substr(0, spool_.size() - 1);
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened counts as holding no jobs.
  if (!dir) return jobs;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!spool::IsJobFileName(name)) continue;
    struct stat st {};
    std::string path = spool_ + name;
    if (::lstat(path.c_str(), &st) != 0) continue;
    // lstat does not follow links, so a symbolic link under a job name is deleted below and never
    // delivered; a directory is skipped.
    if (S_ISREG(st.st_mode)) {
      jobs.push_back(name);
    } else if (!S_ISDIR(st.st_mode)) {
      ::unlink(path.c_str());
      Log("虚拟打印机删除不是普通文件的打印任务：" + name);
    }
  }
  ::closedir(dir);
  // readdir promises no order, and CheckBusy delivers the first entry.
  std::sort(jobs.begin(), jobs.end(), [](const std::string& a, const std::string& b) {
    return JobOrder(a) < JobOrder(b);
  });
  return jobs;
}

void VirtualPrinter::Deliver(const std::string& job) {
  const std::string path = spool_ + job;
  int pages = 0;
  try {
    pages = PdfDocument::Open(path)->PageCount();
  } catch (const std::exception& e) {
    // An unreadable job keeps pages at 0: it is still moved to the task's file, with no page
    // events between StartDoc and EndDoc.
    Log("虚拟打印机无法读取打印任务[" + job + "]：" + e.what());
  }
  Fire(PrinterEvent::kStartDoc);
  for (int p = 0; p < pages; ++p) {
    Fire(PrinterEvent::kStartPage);
    Fire(PrinterEvent::kEndPage);
  }
  Fire(PrinterEvent::kEndDoc);
  try {
    // The move comes before DocumentSaved so that the callback finds the file in place.
    MoveFile(path, taskFile_);
  } catch (const std::exception& e) {
    ::unlink(path.c_str());
    // The task ends and its job is deleted before the exception leaves, so the next CheckBusy does
    // not try the same job again.
    busy_ = false;
    throw Error(msg::PrintSaveFailed(taskFile_, e.what()));
  }
  Fire(PrinterEvent::kDocumentSaved);
  Fire(PrinterEvent::kDocumentSent);
}

bool VirtualPrinter::CheckBusy() {
  if (!initialised_) return false;
  // The callback or observer may call CheckBusy during a delivery. The nested call then skips the
  // spool folder, so the job in progress is not taken twice.
  if (!pumping_) {
    pumping_ = true;
    try {
      std::vector<std::string> jobs = TakeJobs();
      // Jobs that arrive with no task pending are dropped, so that a later task does not receive
      // them.
      if (!busy_) {
        for (const std::string& job : jobs) {
          ::unlink((spool_ + job).c_str());
          Log("虚拟打印机没有待完成的任务，删除打印任务：" + job);
        }
      } else if (!jobs.empty()) {
        // One job is delivered per call. The others stay in the folder for the next call, which
        // gives them to a new task or deletes them.
        Deliver(jobs.front());
      }
    } catch (...) {
      pumping_ = false;
      throw;
    }
    pumping_ = false;
  }
  // Unsigned subtraction survives the wrap: from 4294967000 to 500 is 796 ms. At exactly 600000 ms
  // the task is still pending.
  if (busy_ && static_cast<std::uint32_t>(clock_() - lastTime_) > kTaskTimeoutMs) busy_ = false;
  return busy_;
}

}  // namespace morvex::pdfops
