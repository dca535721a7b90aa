// FolderTransaction: backups by hard link (or copy), put back on rollback.
#include "app/core/folder_transaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error.h"

namespace morvex {
namespace {

std::atomic<bool> g_linksFail{false};
std::function<void(std::string_view)> g_afterKeep;

constexpr std::string_view kBackupSuffix = ".save-backup";

std::string Reason(int err) { return std::strerror(err); }

void FsyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Writes all of `n` bytes; false with errno set on failure.
bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies the regular file `from` to the new file `to` with its permission bits,
// flushed to disk. False with errno set on failure; `to` is then removed.
bool CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(in);
    errno = err;
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    errno = err;
    return false;
  }
  bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = WriteAll(out, buf, static_cast<std::size_t>(n));
  }
  if (ok) ok = ::fsync(out) == 0;
  const int err = errno;
  if (::close(out) != 0 && ok) ok = false;
  ::close(in);
  if (!ok) {
    ::unlink(to.c_str());
    errno = err;
  }
  return ok;
}

}  // namespace

FolderTransaction::FolderTransaction(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

FolderTransaction::~FolderTransaction() {
  if (open_) Rollback();
}

std::string FolderTransaction::PathOf(std::string_view name) const { return folder_ + std::string(name); }

std::string FolderTransaction::BackupOf(std::string_view name) const {
  return folder_ + "." + std::string(name) + std::string(kBackupSuffix);
}

void FolderTransaction::CreateFolder() {
  // Every prefix of the folder ending at a "/", outermost first.
  for (std::size_t slash = folder_.find('/', 1); slash != std::string::npos;
       slash = folder_.find('/', slash + 1)) {
    const std::string prefix = folder_.substr(0, slash);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (::mkdir(prefix.c_str(), 0777) == 0) {
      createdFolders_.push_back(prefix);
      continue;
    }
    // Made by someone else in between, or something else is in the way.
    const int err = errno;
    if (err != EEXIST || ::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      throw Error("无法创建文件夹“" + folder_ + "”：" + Reason(err == EEXIST ? ENOTDIR : err));
  }
}

void FolderTransaction::RemoveStaleBackups(const std::vector<std::string_view>& names) {
  for (std::string_view name : names) {
    const std::string backup = BackupOf(name);
    struct stat st {};
    if (::lstat(backup.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(backup.c_str());
  }
}

void FolderTransaction::Keep(std::string_view name) {
  const std::string path = PathOf(name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) throw Error("无法备份文件“" + path + "”：" + Reason(errno));
    entries_.push_back({std::string(name), false});
    if (g_afterKeep) g_afterKeep(name);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    if (g_afterKeep) g_afterKeep(name);
    return;
  }
  const std::string backup = BackupOf(name);
  ::unlink(backup.c_str());
  if (g_linksFail.load() || ::link(path.c_str(), backup.c_str()) != 0) {
    // Where links fail a regular file is copied; a symbolic link can only be linked.
    const int linkErr = g_linksFail.load() ? EPERM : errno;
    if (!S_ISREG(st.st_mode)) throw Error("无法备份文件“" + path + "”：" + Reason(linkErr));
    if (!CopyFile(path, backup)) throw Error("无法备份文件“" + path + "”：" + Reason(errno));
  }
  entries_.push_back({std::string(name), true});
  if (g_afterKeep) g_afterKeep(name);
}

void FolderTransaction::Commit() {
  open_ = false;
  for (const Entry& e : entries_)
    if (e.existed) ::unlink(BackupOf(e.name).c_str());
  entries_.clear();
  createdFolders_.clear();
}

void FolderTransaction::Rollback() {
  open_ = false;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const std::string path = PathOf(it->name);
    if (it->existed) {
      // A file that was not replaced is still the backup's file, and renaming one link
      // of a file over another does nothing: the backup is then only removed.
      const std::string backup = BackupOf(it->name);
      struct stat kept {};
      struct stat now {};
      if (::lstat(backup.c_str(), &kept) == 0 && ::lstat(path.c_str(), &now) == 0 &&
          kept.st_dev == now.st_dev && kept.st_ino == now.st_ino)
        ::unlink(backup.c_str());
      else
        ::rename(backup.c_str(), path.c_str());
    } else {
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
    }
  }
  entries_.clear();
  FsyncFolder(folder_);
  for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) ::rmdir(it->c_str());
  createdFolders_.clear();
}

namespace testing {
void SetBackupLinksFail(bool fail) { g_linksFail.store(fail); }
void SetAfterKeep(std::function<void(std::string_view name)> action) { g_afterKeep = std::move(action); }
}  // namespace testing

}  // namespace morvex
