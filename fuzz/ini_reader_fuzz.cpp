// Fuzz target of the ini reader: any bytes as an ini file, read whole, then one key set in memory.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/gbk.h"

namespace {

using morvex::IniDocument;
using morvex::IniFile;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The value text an entry line reads back as: outer blanks, then one pair of quotes removed.
std::string AsRead(std::string v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.erase(0, 1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

// A file the inputs are written to, so that IniFile reads them as from disk; in
// memory (/dev/shm) where there is one, since rewriting a file on disk is slow.
struct InputFile {
  std::string dir, path;
  InputFile() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/morvex-ini-fuzz-XXXXXX";
      if (mkdtemp(pattern.data())) {
        dir = pattern;
        break;
      }
    }
    Check(!dir.empty());
    path = dir + "/input.ini";
  }
  ~InputFile() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

const std::string& InputPath() {
  static const InputFile file;
  return file.path;
}

void WriteInput(std::string_view bytes) {
  const int fd = open(InputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Check(fd >= 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    Check(n > 0);
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Reading through the file layer: every section, key and value, as text, integer and flag.
  WriteInput(bytes);
  const IniFile file(InputPath());
  const IniDocument doc = IniDocument::Parse(bytes);
  Check(doc.Bytes() == bytes);  // an unchanged file is kept byte for byte
  const auto sections = file.ReadSections();
  for (const std::string& section : sections) {
    Check(file.SectionExists(section));
    for (const std::string& key : file.ReadSection(section)) {
      Check(file.ValueExists(section, key));
      const std::string text = file.ReadString(section, key, "");
      Check(doc.Value(section, key) == text);
      const std::int32_t n = file.ReadInteger(section, key, 7);
      const bool flag = file.ReadBool(section, key, false);
      Check(flag == (n != 0) || n == 7);
    }
  }

  // Writing one key into a copy in memory and reading it back.
  const std::string section = sections.empty() ? "Fuzz" : sections.front();
  const auto keys = doc.Keys(section);
  const std::string key = keys.empty() ? "Key" : keys.back();
  std::string value = morvex::FromGbk(bytes.substr(0, 24));
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  IniDocument copy = doc;
  try {
    copy.Set(section, key, value);
  } catch (const morvex::Error&) {
    // Only names that cannot be written back are refused: a CR inside, or an empty section.
    Check(section.empty() || section.find('\r') != std::string::npos || key.find('\r') != std::string::npos);
    return 0;
  }
  const std::string expected = AsRead(morvex::FromGbk(morvex::ToGbk(value)));
  Check(copy.Value(section, key) == expected);
  Check(IniDocument::Parse(copy.Bytes()).Value(section, key) == expected);
  // Every other key of the file reads as before.
  for (const std::string& s : sections) {
    for (const std::string& k : doc.Keys(s)) {
      if (&s == &sections.front() && k == key) continue;
      Check(copy.Value(s, k) == doc.Value(s, k));
    }
  }
  return 0;
}
