// Reading an outside PDF file for qpdf with positioned reads through a window.
//
// qpdf's own file source asks a stdio stream for its position and seeks it for
// nearly every token it reads, each a system call. This source keeps the position
// itself and reads the file in windows with pread(2), so that tokens come from
// memory. It behaves as qpdf's buffer source does over the file's bytes.
#pragma once

#include <memory>
#include <string>

#include <qpdf/InputSource.hh>

namespace morvex::pdfops {

class FileSource : public InputSource {
 public:
  // Opens `path`; throws std::runtime_error naming it and the cause when it cannot.
  // With `closed` the file is open only while it is read (see KeepOpen), so that
  // many documents can be kept at once.
  FileSource(const std::string& path, bool closed);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // For a closed source: keeps the file open from now on (true) or closes it and
  // opens it again for each read from the file (false).
  void KeepOpen(bool keep);

  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override;
  qpdf_offset_t tell() override;
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override;
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char ch) override;

  // The window's size: reads this long or longer go to the file directly.
  static constexpr std::size_t kWindowSize = 32 * 1024;

 private:
  void Open();
  void CloseUnlessKept();
  // Reads up to `length` bytes at `offset` from the file; fewer only at its end.
  std::size_t ReadAt(qpdf_offset_t offset, char* buffer, std::size_t length);
  // Makes the window hold the bytes from `offset` on; false at the end of the file.
  bool Fill(qpdf_offset_t offset);

  std::string path_;
  bool closed_;
  bool keepOpen_;
  int fd_ = -1;
  qpdf_offset_t size_ = 0;    // the file's size when it was opened first
  qpdf_offset_t offset_ = 0;  // the position
  std::unique_ptr<char[]> window_;
  qpdf_offset_t windowStart_ = 0;
  std::size_t windowLength_ = 0;
};

}  // namespace morvex::pdfops
