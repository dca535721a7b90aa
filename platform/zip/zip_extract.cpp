// Safe extraction: names checked, folders walked without links, temporary file then rename.
#include "platform/zip/zip_extract.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/zip/dos_time.h"
#include "platform/zip/entry_name.h"

namespace morvex {

namespace {

// The destination folder, created and opened when first needed.
class Destination {
 public:
  // Only keeps the path; the disk is not touched until Fd() is called.
  explicit Destination(std::string path) : path_(std::move(path)) {}
  ~Destination() {
    if (fd_ >= 0) ::close(fd_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // The open folder, or -1 when it cannot be created or opened.
  int Fd() {
    // A failure is remembered, so later entries get -1 at once instead of trying to create the
    // folders again.
    if (fd_ >= 0 || failed_) return fd_;
    std::string prefix;
    std::size_t pos = 0;
    while (pos < path_.size()) {
      // Searching from pos + 1 steps over the slash just handled: "/a/b" gives the prefixes "/a"
      // and then "/a/b".
      const std::size_t slash = path_.find('/', pos + 1);
      prefix = path_.substr(0, slash);
      // The result is not looked at, since the folder may already exist; if it is really missing,
      // the open below fails.
      if (!prefix.empty() && prefix != "/") ::mkdir(prefix.c_str(), 0777);
      if (slash == std::string::npos) break;
      pos = slash;
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    failed_ = fd_ < 0;
    return fd_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool failed_ = false;
};

// Opens (creating when missing) the folder `components[0, count)` below `base`,
// never following a symbolic link. Returns a new descriptor or -1.
int OpenFolder(int base, const std::vector<std::string>& components, std::size_t count) {
  // Works on a duplicate, so the loop can close each folder on its way down while the caller's
  // descriptor stays open. With a count of 0 the result is a new descriptor for `base` itself.
  int fd = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
  for (std::size_t i = 0; i < count && fd >= 0; ++i) {
    // EEXIST is also returned when the name belongs to a file or a symbolic link; the openat below
    // then fails because of O_DIRECTORY and O_NOFOLLOW.
    if (::mkdirat(fd, components[i].c_str(), 0777) != 0 && errno != EEXIST) {
      ::close(fd);
      return -1;
    }
    const int next = ::openat(fd, components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}

// Creates a new, empty temporary file in `folder`; sets `name` to its name.
int CreateTempFile(int folder, std::string& name) {
  static const char kHex[] = "0123456789abcdef";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = ".morvex-unzip-";
    for (unsigned char b : random) {
      name += kHex[b >> 4];
      name += kHex[b & 0x0F];
    }
    name += ".tmp";
    const int fd = ::openat(folder, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name that is already taken leads to another attempt; after a different error the
    // caller gets -1.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Decodes one file entry into `folderComponents` + `fileName` below the destination.
ZipEntryError ExtractFile(const ZipReader& reader, const ZipEntry& entry, std::string_view password,
                          Destination& dest, const std::vector<std::string>& folderComponents,
                          const std::string& fileName) {
  int folder = -1;
  int temp = -1;
  std::string tempName;
  bool openFailed = false;
  // The folders and the temporary file are made only once there is data to write.
  auto openTarget = [&]() {
    if (temp >= 0) return true;
    if (openFailed) return false;
    const int base = dest.Fd();
    if (base >= 0) folder = OpenFolder(base, folderComponents, folderComponents.size());
    if (folder >= 0) temp = CreateTempFile(folder, tempName);
    openFailed = temp < 0;
    return !openFailed;
  };

  ZipEntryError error = reader.Decode(entry, password, [&](const unsigned char* p, std::size_t n) {
    // Returning false makes Decode stop and report kWriteFailed.
    return openTarget() && WriteAll(temp, p, n);
  });
  // An empty entry never calls the sink, so its temporary file is made here.
  if (error == ZipEntryError::kNone && !openTarget()) error = ZipEntryError::kWriteFailed;
  if (error == ZipEntryError::kNone) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = FromDosDateTime(DosDateTime{entry.dosTime, entry.dosDate});
    times[1].tv_nsec = 0;
    ::futimens(temp, times);
    const int fd = temp;
    // Cleared before close, so that the cleanup below does not close the same descriptor again,
    // even when close reports an error.
    temp = -1;
    // Both names are relative to the same folder descriptor, so the rename stays in the folder
    // that was walked to and replaces an existing file in one step.
    if (::close(fd) != 0 || ::renameat(folder, tempName.c_str(), folder, fileName.c_str()) != 0)
      error = ZipEntryError::kWriteFailed;
  }
  if (temp >= 0) ::close(temp);
  // After a successful rename `error` is still kNone and nothing is removed. A failed decode,
  // close or rename removes the temporary file and leaves the target alone.
  if (error != ZipEntryError::kNone && !tempName.empty() && folder >= 0)
    ::unlinkat(folder, tempName.c_str(), 0);
  if (folder >= 0) ::close(folder);
  return error;
}

}  // namespace

ZipExtractResult ExtractZipEntries(const ZipReader& reader, const std::string& destFolder,
                                   std::string_view password, const ZipExtractOptions& options) {
  ZipExtractResult result;
  result.entries = reader.Entries().size();
  Destination dest(destFolder);
  for (const ZipEntry& entry : reader.Entries()) {
    ZipEntryError error = ZipEntryError::kNone;
    std::vector<std::string> folders;
    std::string fileName;
    bool isFolder = false;
    // Flattening refuses folder names, so in this branch `folders` stays empty and `isFolder`
    // stays false.
    if (options.flatten) {
      std::optional<std::string> flat = FlattenEntryName(entry.name);
      if (flat) fileName = *flat;
      else error = ZipEntryError::kBadName;
    } else if (std::optional<EntryPath> path = NormaliseEntryName(entry.name)) {
      folders = path->components;
      isFolder = path->isFolder;
      // For the file "a/b.txt" `folders` becomes {"a"} and `fileName` "b.txt"; a folder entry
      // keeps all its components in `folders`.
      if (!isFolder) {
        fileName = folders.back();
        folders.pop_back();
      }
    } else {
      error = ZipEntryError::kBadName;
    }
    // The first problem found is the one reported: the name, then the link or device type, then
    // the problem noted when the directory was read.
    if (error == ZipEntryError::kNone && entry.IsLinkOrDevice()) error = ZipEntryError::kLinkOrDevice;
    if (error == ZipEntryError::kNone && entry.problem != ZipEntryError::kNone) error = entry.problem;

    if (error == ZipEntryError::kNone && isFolder) {
      const int base = dest.Fd();
      // OpenFolder accepts folders that already exist, so repeated folder entries count as
      // extracted.
      const int fd = base >= 0 ? OpenFolder(base, folders, folders.size()) : -1;
      if (fd >= 0) ::close(fd);
      else error = ZipEntryError::kWriteFailed;
    } else if (error == ZipEntryError::kNone) {
      error = ExtractFile(reader, entry, password, dest, folders, fileName);
    }

    // Each entry is either counted or listed, so `extracted` plus the number of failures equals
    // `entries`.
    if (error == ZipEntryError::kNone) ++result.extracted;
    else result.failures.push_back({entry.name, error});
  }
  return result;
}

}  // namespace morvex
