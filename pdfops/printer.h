// The virtual PDF printer: print jobs published into a spool folder become the
// pending task's PDF file.
//
// A task names the file the next job goes to (AddTask). The job's writer publishes
// the printed PDF into the spool folder (see shared/print_spool.h); CheckBusy then
// delivers it: it raises StartDoc, StartPage/EndPage per page, EndDoc, moves the
// job onto the task's file, raises DocumentSaved (which calls the done callback
// and ends the task) and DocumentSent. No thread is started: delivery happens in
// CheckBusy, on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace morvex::pdfops {

enum class PrinterEvent {
  kStartDoc = 1,
  kStartPage = 2,
  kEndPage = 3,
  kEndDoc = 4,
  kDocumentSaved = 5,
  kDocumentSent = 6,
};

// Sees what the printer does; for tests and diagnostics.
class PrinterObserver {
 public:
  virtual ~PrinterObserver() = default;
  virtual void OnEvent(PrinterEvent event) = 0;
  // The call that the first event after the save options were applied makes.
  virtual void OnPostApply() = 0;
};

// A millisecond tick count that wraps at 32 bits.
using MillisecondClock = std::function<std::uint32_t()>;

// The system's tick count: milliseconds of the monotonic clock, cut to 32 bits.
std::uint32_t SystemTickCount();

class VirtualPrinter {
 public:
  // A task that never reports becomes idle after this many milliseconds.
  static constexpr std::uint32_t kTaskTimeoutMs = 600000;

  explicit VirtualPrinter(std::string spoolFolder, MillisecondClock clock = SystemTickCount);

  // Makes the printer once: creates the spool folder (mode 0700), deletes leftover
  // jobs and part files, sets the name. Later calls change nothing. Throws when the
  // spool folder cannot be made; the printer then stays unmade.
  void Init();
  bool Initialised() const { return initialised_; }

  // The printer's name; "" before Init.
  const std::string& Name() const { return name_; }
  const std::string& SpoolFolder() const { return spool_; }

  // Registers a task whose output is `file` (UTF-8). Throws "Assertion failure"
  // while a task is pending, and an error naming the cause before Init succeeded.
  void AddTask(const std::string& file);

  // Delivers a published job, then answers whether a task is pending. A task
  // pending for more than kTaskTimeoutMs ends. Throws, after ending the task, when a
  // job could not be moved onto the task's file. False before Init.
  bool CheckBusy();

  // The done callback (UTF-16 file name); an empty function removes it.
  void SetDoneCallback(std::function<void(const std::u16string&)> callback);
  void SetObserver(PrinterObserver* observer) { observer_ = observer; }

  // The save options of the current task, in the order applied.
  const std::vector<std::pair<std::string, std::string>>& Options() const { return options_; }
  const std::string& TaskFile() const { return taskFile_; }

 private:
  void Fire(PrinterEvent event);
  void ApplySaveOptions(const std::string& file);
  void Deliver(const std::string& job);
  std::vector<std::string> TakeJobs();

  std::string spool_;
  MillisecondClock clock_;
  bool initialised_ = false;
  std::string initError_;
  std::string name_;
  bool optionsApplied_ = false;
  bool busy_ = false;
  bool pumping_ = false;
  std::uint32_t lastTime_ = 0;
  std::string taskFile_;
  std::vector<std::pair<std::string, std::string>> options_;
  std::function<void(const std::u16string&)> callback_;
  PrinterObserver* observer_ = nullptr;
};

}  // namespace morvex::pdfops
