// A qpdf input source over a file read with pread(2) through a window.
#include "pdfops/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <qpdf/QPDFExc.hh>

namespace morvex::pdfops {

// Serves a file's bytes to qpdf from a position kept in memory. Short reads and the line-end
// search ask Fill for a window holding that position, and Fill loads it through ReadAt, which
// opens the file when needed and closes it again unless it is kept open. The size taken at
// construction bounds all later reads. Seeking moves only the position, so a window that still
// covers the new place is used again. Position, window and descriptor change without a lock, so
// one source must not be used by two threads at once.
FileSource::FileSource(const std::string& path, bool closed)
    : path_(path), closed_(closed), keepOpen_(!closed) {
  Open();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // The error is saved first because close may change errno. A constructor that throws gets no
    // destructor call, so the descriptor has to be closed here.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    throw std::runtime_error("open " + path_ + ": " + std::strerror(error));
  }
  // Only the bytes the file held when it was opened are read, as from a buffer; a
  // device that never ends reads as empty.
  size_ = S_ISREG(st.st_mode) ? st.st_size : 0;
  CloseUnlessKept();
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

void FileSource::Open() {
  if (fd_ >= 0) return;
  do {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw std::runtime_error("open " + path_ + ": " + std::strerror(errno));
}

void FileSource::CloseUnlessKept() {
  if (keepOpen_ || fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

void FileSource::KeepOpen(bool keep) {
  // A source built with closed false has keepOpen_ true for good, so its descriptor lasts until
  // the destructor.
  if (!closed_) return;
  keepOpen_ = keep;
  // With keep true this does nothing: the file is opened by the next ReadAt, not here.
  CloseUnlessKept();
}

std::size_t FileSource::ReadAt(qpdf_offset_t offset, char* buffer, std::size_t length) {
  Open();
  std::size_t done = 0;
  while (done < length) {
    // pread may deliver less than asked, so the loop goes on behind the bytes already stored. It
    // leaves the descriptor's own position alone.
    ssize_t n =
        ::pread(fd_, buffer + done, length - done, offset + static_cast<qpdf_offset_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      CloseUnlessKept();
      throw QPDFExc(qpdf_e_system, path_, "", offset,
                    "read " + std::to_string(length) + " bytes: " + std::strerror(error));
    }
    if (n == 0) break;  // the file became shorter
    done += static_cast<std::size_t>(n);
  }
  CloseUnlessKept();
  return done;
}

bool FileSource::Fill(qpdf_offset_t offset) {
  // A window of 32768 bytes starting at 32768 serves offsets 32768 to 65535; 65536 needs a new
  // one. A window of length 0 matches no offset.
  if (offset >= windowStart_ && offset < windowStart_ + static_cast<qpdf_offset_t>(windowLength_))
    return true;
  if (offset >= size_) return false;
  // A window no larger than the file, left uninitialised: every byte used is read first.
  const auto capacity = static_cast<std::size_t>(
      std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(kWindowSize), size_));
  // The capacity depends only on size_, which stays fixed after construction, so the buffer
  // allocated once fits every later window.
  if (!window_) window_.reset(new char[capacity]);
  // Near the end the window is shorter: in a file of 40000 bytes, offset 32768 asks for 7232.
  const auto wanted = static_cast<std::size_t>(
      std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(capacity), size_ - offset));
  windowStart_ = offset;
  windowLength_ = ReadAt(offset, window_.get(), wanted);
  return windowLength_ > 0;
}

size_t FileSource::read(char* buffer, size_t length) {
  if (offset_ >= size_) {
    last_offset = size_;
    return 0;
  }
  last_offset = offset_;
  if (length == 0) return 0;
  length = static_cast<std::size_t>(
      std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(length), size_ - offset_));
  // As from a buffer, a read is short only at the end of the file.
  std::size_t done = 0;
  // A long read goes straight into the caller's buffer and leaves the window as it was, still
  // valid for its own offsets.
  if (length >= kWindowSize) {
    done = ReadAt(offset_, buffer, length);
  } else {
    // A read may span windows: 100 bytes from position 32700, with a window over 0 to 32767, copy
    // 68 bytes, refill at 32768 and copy the other 32.
    while (done < length && Fill(offset_ + static_cast<qpdf_offset_t>(done))) {
      const auto at =
          static_cast<std::size_t>(offset_ + static_cast<qpdf_offset_t>(done) - windowStart_);
      const std::size_t n = std::min(length - done, windowLength_ - at);
      std::memcpy(buffer + done, window_.get() + at, n);
      done += n;
    }
  }
  offset_ += static_cast<qpdf_offset_t>(done);
  return done;
}

qpdf_offset_t FileSource::findAndSkipNextEOL() {
  if (offset_ >= size_) {
    last_offset = offset_ = size_;
    return size_;
  }
  // Finds the first \r or \n, then moves past every \r and \n that follows it.
  qpdf_offset_t eol = -1;
  // The found line end is remembered across windows, so a \r ending one window and a \n starting
  // the next count as one run. For "abc\r\n\ndef" read from 0 the result is 3 and the position
  // becomes 6.
  while (Fill(offset_)) {
    const char* start = window_.get() + (offset_ - windowStart_);
    const char* end = window_.get() + windowLength_;
    const char* p = start;
    if (eol < 0) {
      while (p < end && *p != '\r' && *p != '\n') ++p;
      if (p < end) eol = offset_ + (p - start);
    }
    if (eol >= 0) {
      while (p < end && (*p == '\r' || *p == '\n')) ++p;
      offset_ += p - start;
      if (p < end) return eol;
    } else {
      offset_ += end - start;
    }
  }
  offset_ = std::min(offset_, size_);
  return eol >= 0 ? eol : size_;
}

std::string const& FileSource::getName() const { return path_; }

qpdf_offset_t FileSource::tell() { return offset_; }

void FileSource::seek(qpdf_offset_t offset, int whence) {
  qpdf_offset_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = offset_; break;
    case SEEK_END: base = size_; break;
    default: throw std::logic_error("FileSource::seek: bad whence");
  }
  qpdf_offset_t target = 0;
  // The sum is checked for overflow and for a negative result, but a position past the end is
  // accepted; read then returns 0 there.
  if (__builtin_add_overflow(base, offset, &target) || target < 0)
    throw std::runtime_error(path_ + ": seek outside the file");
  offset_ = target;
}

void FileSource::rewind() { offset_ = 0; }

void FileSource::unreadCh(char) {
  if (offset_ > 0) --offset_;
}

}  // namespace morvex::pdfops
