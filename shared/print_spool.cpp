// The print spool convention: job names, the exclusive part file and its publication.
#include "shared/print_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/text/number_format.h"

namespace morvex::spool {
namespace {

// Publishes print jobs so that a reader never meets a half-written PDF. CreateJobPart claims a
// fresh name by exclusive creation, the bytes go into that part file, and PublishJob renames it to
// drop the ".part" ending; PublishJobBytes chains the three steps. Names join the process id to
// the process-wide counter g_nextSeq, and failures end as Error carrying the errno text.
constexpr std::string_view kJobPrefix = "job-";
constexpr std::string_view kJobSuffix = ".pdf";
constexpr std::string_view kPartSuffix = ".part";

std::atomic<unsigned long> g_nextSeq{1};

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string Reason() { return std::strerror(errno); }

// Writes all of `bytes` to `fd`, retrying short writes.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string SpoolFolder(const std::string& programFolder) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += kFolderName;
  return folder;
}

// Process 4321 with sequence 7 gives "job-4321-7.pdf".
std::string JobFileName(long pid, unsigned long seq) {
  return std::string(kJobPrefix) + FormatGeneral(static_cast<double>(pid)) + "-" +
         FormatGeneral(static_cast<double>(seq)) + std::string(kJobSuffix);
}

bool IsJobFileName(std::string_view name) {
  // "job-.pdf" has exactly the 8 characters of prefix and suffix and is refused; "job-1.pdf"
  // passes.
  return name.size() > kJobPrefix.size() + kJobSuffix.size() &&
         name.substr(0, kJobPrefix.size()) == kJobPrefix && EndsWith(name, kJobSuffix) &&
         name.find('/') == std::string_view::npos;
}

bool IsPartFileName(std::string_view name) { return EndsWith(name, kPartSuffix); }

std::string CreateJobPart(const std::string& spoolFolder) {
  std::string folder = spoolFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = folder + JobFileName(static_cast<long>(::getpid()), g_nextSeq++) +
                       std::string(kPartSuffix);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a name already taken, such as a leftover of an earlier process with the same id, is
    // worth another number; other errors would just repeat.
    if (errno != EEXIST) throw Error("创建打印任务文件失败：[" + path + "]" + Reason());
  }
  throw Error("创建打印任务文件失败：[" + folder + "]没有可用的任务序号");
}

std::string PublishJob(const std::string& partPath) {
  if (!IsPartFileName(partPath)) throw Error("不是打印任务文件：[" + partPath + "]");
  std::string published = partPath.substr(0, partPath.size() - kPartSuffix.size());
  // Reopened only to flush the contents to disk before the rename makes the job visible.
  int fd = ::open(partPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (::rename(partPath.c_str(), published.c_str()) != 0) {
    // Taken before the unlink, which may overwrite errno.
    std::string reason = Reason();
    ::unlink(partPath.c_str());
    throw Error("发布打印任务失败：[" + published + "]" + reason);
  }
  return published;
}

std::string PublishJobBytes(const std::string& spoolFolder, std::string_view pdfBytes) {
  std::string part = CreateJobPart(spoolFolder);
  int fd = ::open(part.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  // The chain stops at the first failing step, so errno still belongs to that step when the next
  // line reads it, ahead of close and unlink.
  bool ok = fd >= 0 && WriteAll(fd, pdfBytes) && ::fsync(fd) == 0;
  std::string reason = ok ? std::string() : Reason();
  if (fd >= 0) ::close(fd);
  if (!ok) {
    ::unlink(part.c_str());
    throw Error("写入打印任务文件失败：[" + part + "]" + reason);
  }
  return PublishJob(part);
}

}  // namespace morvex::spool
