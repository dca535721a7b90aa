// Replacing a file all or nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct iovec;

namespace morvex {

// Writes `bytes` to `path` so that readers see either the old file or the whole
// new one: a temporary file in the same folder is written, flushed with fsync and
// renamed over the target, then the folder is flushed. The folder must exist. On
// failure the target is unchanged, the temporary file is removed and
// morvex::Error is thrown naming the file and the system's reason.
//
// A writer holds its temporary file (".<name>.tmp-" and 12 hexadecimal digits) with
// an exclusive flock from its creation until it is renamed or removed. Before it
// makes its own, every write of `path` (here and in AtomicFileWriter) removes the
// temporary files of `path` that nobody holds: those of writers that died before
// they were done, which no one else would ever remove. Temporary files of a live
// writer, in this process or another, are never touched.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// Replaces a file all or nothing like WriteFileAtomic, with the content streamed in
// pieces: the bytes go through one large buffer (those given to WriteKept straight
// from where they are) into a temporary file in the target's folder, and Commit()
// flushes it, fsyncs it (unless `syncToDisk` is false), renames it over the target
// and flushes the folder. Until Commit() returns the target is unchanged; a failure
// throws morvex::Error naming the file and the system's reason and removes the
// temporary file, and so does destroying a writer that was not committed. The folder
// must exist. Skip the fsync only for scratch files that may be lost in a crash.
// Temporary files are held, and those left by dead writers of the same target
// removed, as for WriteFileAtomic. SetAtomicWriteFailAfter applies as to
// WriteFileAtomic.
class AtomicFileWriter {
 public:
  // `reuse`, when given, names a scratch file of the caller's in the target's folder,
  // linked nowhere else, that takes the new content in place of a fresh temporary file:
  // its cached pages and disk blocks serve again, which is cheaper than allocating new
  // ones, and each piece of the new content that it already holds at the same place
  // (an earlier save of nearly the same content) is compared rather than written. Its
  // old content is lost whatever happens: it becomes the target at Commit() and is
  // removed when the writer is abandoned. When it cannot be opened for reading and
  // writing or has other links, a fresh temporary file is used instead. No other
  // process may shorten the file while the writer works on it.
  explicit AtomicFileWriter(const std::string& path, bool syncToDisk = true,
                            const std::string& reuse = {});
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Tells the writer how many bytes the new content will hold, so that the file
  // system allocates them at once rather than page by page; a disk too full for them
  // fails here (throwing as Write does) before anything is written. Optional, and
  // without effect where the file system cannot allocate ahead.
  void Reserve(unsigned long long bytes);
  // Appends bytes to the new content.
  void Write(std::string_view bytes);
  // Appends bytes that stay valid and unchanged until Commit() returns or the writer
  // is destroyed: they are written from where they are instead of being copied into
  // the writer's buffer first. For content held in many records of a few hundred
  // bytes and more.
  void WriteKept(std::string_view bytes);
  // Makes the new content the file's. Nothing may be written afterwards.
  void Commit();

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  // Writes `iov` at the current end of the new content (changing its entries).
  void WriteRun(std::vector<iovec>& iov);
  // True when the reused file holds `bytes` at `at` already.
  bool AlreadyHolds(unsigned long long at, std::string_view bytes) const;
  void UnmapOld();
  void Queue(const char* data, std::size_t n);
  [[noreturn]] void Abandon(int err);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool syncToDisk_;
  bool reused_ = false;  // temp_ is the caller's scratch file, written over
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  // The pieces not yet written, in order: kept bytes of the caller and runs of buffer_.
  std::vector<std::string_view> pieces_;
  std::size_t queued_ = 0;  // bytes in pieces_
  unsigned long long written_ = 0;  // the new content's length so far, in the file
  const char* old_ = nullptr;  // the reused file's old content, mapped for reading
  std::size_t oldSize_ = 0;
};

// Reads a whole regular file. Returns nothing when it does not exist, is not a
// regular file (a folder, a FIFO, a device) or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Reads at most `maxBytes` bytes from the start of the regular file `path`; the open
// does not block, so a FIFO at the path cannot hang the reader. Returns nothing when the
// file cannot be opened or read or is not a regular file; `openError`, when given, then
// holds the errno of a failed open (ENOENT for a missing file), else 0. A caller that
// must tell a file longer than its limit asks for one byte more than the limit.
std::optional<std::string> ReadFilePrefix(const std::string& path, std::size_t maxBytes,
                                          int* openError = nullptr) noexcept;

// Why ReadFilePrefix(path, ...) gave nothing, as a reason to show after the path: the
// system's text of `openError` when the open failed, else that of EISDIR for a folder,
// "不是普通文件" for another file that is not a regular one (a FIFO, a device), and that of
// EIO when reading failed.
std::string ReadFailureReason(const std::string& path, int openError);

namespace testing {
// Makes every following WriteFileAtomic call (and AtomicFileWriter) fail with EIO once it has written
// `bytes` bytes (or the whole text, if shorter) of its temporary file; nothing
// restores normal writing. For tests only.
void SetAtomicWriteFailAfter(std::optional<std::size_t> bytes);
}  // namespace testing

}  // namespace morvex
