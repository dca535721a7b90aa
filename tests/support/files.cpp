// Whole files read and written as bytes.
#include "tests/support/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

namespace morvex::testsupport {

// Moves whole files between disk and memory in binary mode, so no byte is translated.
// ReadBytesIfAny does all the reading; ReadBytes turns its empty answer into an exception, and
// ReadLines splits what ReadBytes returns.
void WriteBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot create " + path);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed after a short write too; it
  // also reports buffered bytes that fail to reach the disk.
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

std::optional<std::string> ReadBytesIfAny(const std::string& path) {
  struct stat st {};
  // Folders are ruled out here because fopen can open one for reading on Linux.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end and on an error alike; ferror must be asked before the stream is
  // closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return bytes;
}

std::string ReadBytes(const std::string& path) {
  std::optional<std::string> bytes = ReadBytesIfAny(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return std::move(*bytes);
}

std::vector<std::string> ReadLines(const std::string& path) {
  const std::string text = ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", and an empty file no lines.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace morvex::testsupport
