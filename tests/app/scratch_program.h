// Test helper for tests that start the program: a scratch copy of the built program
// folder and a private runtime folder for its single-instance lock, so that tests side
// by side and a developer's open program never share a lock or a working folder.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace morvex::testsupport {

// A copy of MORVEX_PROGRAM_DIR without what runs leave in it ("我的工程/", "Log.txt");
// the program itself is hard-linked where the file system allows (so that it runs from
// the copy), else copied.
class ScratchProgram {
 public:
  ScratchProgram() {
    namespace fs = std::filesystem;
    const fs::path source = MORVEX_PROGRAM_DIR;
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
      const std::string name = entry.path().filename().string();
      if (name == "我的工程" || name == "Log.txt") continue;
      const fs::path target = fs::path(folder_.path()) / name;
      if (name == "morvex") {
        std::error_code ec;
        fs::create_hard_link(entry.path(), target, ec);
        if (!ec) continue;
      }
      fs::copy(entry.path(), target, fs::copy_options::recursive);
    }
    if (::chmod(runtime_.path().c_str(), 0700) != 0) throw std::runtime_error("chmod failed");
  }

  // The program folder, ending with "/".
  const std::string& Folder() const { return folder_.path(); }
  std::string Program() const { return folder_ / "morvex"; }
  // The folder to give as XDG_RUNTIME_DIR (mode 0700), ending with "/".
  const std::string& Runtime() const { return runtime_.path(); }
  std::string LockFile() const { return runtime_ / "morvex.lock"; }

  // True when someone holds the lock of the lock file (false when there is none).
  bool LockHeld() const {
    const int fd = ::open(LockFile().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
  }

 private:
  TempDir folder_;
  TempDir runtime_;
};

}  // namespace morvex::testsupport
