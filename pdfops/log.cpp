// The library's hourly log files in the host's program folder.
#include "pdfops/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <mutex>

#include "pdfops/location.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::pdfops {
namespace {

// Appends each message as one line to a file named after the hour. Log stamps, formats and encodes
// the line before it takes this mutex, then holds it while it finds the folder and writes, so
// lines from several threads do not mix. The same mutex guards the folder setting. A failure to
// open or write ends the call silently.
std::mutex g_mutex;
std::string g_folder;  // empty: the default folder

// `value` in decimal, padded with leading zeros to `width` digits.
std::string Digits(int value, std::size_t width) {
  // 7 with width 2 becomes "07"; a longer number is not cut.
  std::string text = FormatGeneral(static_cast<double>(value));
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

struct Stamp {
  std::tm local{};
  int millis = 0;
};

Stamp Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  Stamp stamp;
  localtime_r(&seconds, &stamp.local);
  // Time zones shift by whole seconds, so the milliseconds of the epoch time also fit the local
  // time.
  stamp.millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
      1000);
  return stamp;
}

std::string FileName(const std::tm& t) {
  return Digits(t.tm_year + 1900, 4) + Digits(t.tm_mon + 1, 2) + Digits(t.tm_mday, 2) +
         Digits(t.tm_hour, 2) + ".log";
}

// The caller must hold g_mutex. Locking it here again would deadlock, since std::mutex is not
// recursive.
std::string FolderLocked() {
  return g_folder.empty() ? HostProgramFolder() + "log/" : g_folder;
}

}  // namespace

std::string LogFolder() {
  std::lock_guard lock(g_mutex);
  return FolderLocked();
}

void SetLogFolder(const std::string& folder) {
  std::lock_guard lock(g_mutex);
  g_folder = folder;
  // An empty folder stays empty because that selects the default.
  if (!g_folder.empty() && g_folder.back() != '/') g_folder += '/';
}

std::string CurrentLogFile() {
  std::lock_guard lock(g_mutex);
  return FolderLocked() + FileName(Now().local);
}

void Log(std::string_view message) {
  Stamp s = Now();
  const std::tm& t = s.local;
  std::string line = Digits(t.tm_year + 1900, 4) + "-" + Digits(t.tm_mon + 1, 2) + "-" +
                     Digits(t.tm_mday, 2) + " " + Digits(t.tm_hour, 2) + ":" +
                     Digits(t.tm_min, 2) + ":" + Digits(t.tm_sec, 2) + "." +
                     Digits(s.millis, 3) + " ";
  line += message;
  // One message is one line.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  line += '\n';
  std::string bytes = ToGbk(line);

  std::lock_guard lock(g_mutex);
  // mkdir creates only the last folder of the path. Its result is ignored, as the folder usually
  // exists already; if it is missing, open fails below.
  std::string folder = FolderLocked();
  ::mkdir(folder.c_str(), 0777);
  // The name comes from the line's own stamp, so a line stamped 09:59:59.999 goes to the file of
  // hour 09 even when the lock is won after ten.
  std::string path = folder + FileName(t);
  // O_APPEND puts each write at the file's current end, also when another process writes to it;
  // O_NOFOLLOW makes open fail if the name is a symlink.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace morvex::pdfops
