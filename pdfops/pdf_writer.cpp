// Writing a document through a temporary file renamed over the target.
#include "pdfops/pdf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <qpdf/QPDFWriter.hh>

#include "pdfops/messages.h"
#include "pdfops/pdf_version.h"
#include "platform/error.h"
#include "platform/fs/held_temp.h"

namespace morvex::pdfops {
namespace {

// Writes a qpdf document to a temporary file and renames it over the target once its bytes are on
// disk. WritePdf settles the real target, its folder and the permission bits through the helpers,
// then creates the temporary, lets qpdf write through a stdio stream, flushes, renames and finally
// syncs the folder. The failure counter is the only state kept between calls.
std::atomic<int> g_failNext{0};

// "a.pdf" gives ".", "/a.pdf" gives "/" and "/x/a.pdf" gives "/x".
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that a write to `path` replaces.
std::string RealTarget(const std::string& path, WriteTarget target) {
  if (target == WriteTarget::kReplace) {
    // realpath allocates the result with malloc, hence the free deleter. When it fails, as for a
    // file that does not exist yet, the path is used as given.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                     &std::free);
    if (real) return real.get();
  }
  return path;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The mode a new file gets from the process's umask.
mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0666 &
  // ~022 = 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void WritePdf(QPDF& pdf, const std::string& path, WriteTarget target, const PDFVersion& inputs) {
  if (path.empty()) throw Error(msg::WriteFailed(path, "文件名为空"));
  const std::string real = RealTarget(path, target);
  const std::string folder = FolderOf(real);

  mode_t mode = NewFileMode();
  struct stat st {};
  if (::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  // The stat above followed the link, so its mode belongs to the file behind it and not to the
  // link being replaced.
  if (target == WriteTarget::kNewFile && ::lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    mode = NewFileMode();

  RemoveAbandonedTemporaries(real);
  HeldTemporary held;
  if (!TryCreateHeldTemporary(real, held)) throw Error(msg::WriteFailed(path, std::strerror(errno)));
  const std::string& temp = held.path;
  const int fd = held.fd;
  // From here the stream owns the descriptor: fclose closes both, so only the branch below closes
  // fd itself.
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    // Copied first, because close and unlink may overwrite errno.
    std::string reason = std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    throw Error(msg::WriteFailed(path, reason));
  }

  auto fail = [&](const std::string& reason) {
    if (file) std::fclose(file);
    file = nullptr;
    ::unlink(temp.c_str());
    throw Error(msg::WriteFailed(path, reason));
  };

  try {
    QPDFWriter writer(pdf);
    // The false keeps qpdf from closing the stream, which is still needed for the flush, fchmod
    // and fsync below.
    writer.setOutputFile(temp.c_str(), file, false);
    writer.setMinimumPDFVersion(RequiredVersion(pdf, inputs));
    writer.write();
  } catch (const std::exception& e) {
    fail(e.what());
  }
  // fsync covers only what the kernel has, so the stdio buffer must be emptied first.
  if (std::fflush(file) != 0 || std::ferror(file)) fail(std::strerror(errno));
  if (::fchmod(fd, mode) != 0) fail(std::strerror(errno));
  if (::fsync(fd) != 0) fail(std::strerror(errno));
  if (g_failNext.load() > 0) {
    --g_failNext;
    fail("写入失败（测试）");
  }
  // Renamed while still held, so that no other writer takes it for abandoned first.
  if (::rename(temp.c_str(), real.c_str()) != 0) fail(std::strerror(errno));
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (!closed) throw Error(msg::WriteFailed(path, std::strerror(errno)));
  SyncFolder(folder);
}

namespace testing {
void FailNextWrites(int count) { g_failNext = count; }
}  // namespace testing

}  // namespace morvex::pdfops
