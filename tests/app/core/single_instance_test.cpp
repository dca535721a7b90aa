// The single-instance guard: one holder per lock file across processes, the lock folder
// chosen from the environment, and a private temporary folder trusted only when it is
// a real folder of the user with mode 0700.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/single_instance.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::Exists;
using testsupport::TempDir;
using testsupport::WriteBytes;

// Sets (or, with nothing, unsets) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SingleInstanceTest, OneGuardHoldsTheLockUntilItIsReleased) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  EXPECT_EQ(InstanceLockFolder(), runtime.path());
  std::optional<SingleInstanceGuard> first(std::in_place);
  EXPECT_TRUE(first->Holds());
  EXPECT_FALSE(first->AnotherInstanceRuns());
  EXPECT_TRUE(Exists(runtime / "morvex.lock"));
  {
    SingleInstanceGuard second;
    EXPECT_TRUE(second.AnotherInstanceRuns());
    EXPECT_FALSE(second.Holds());
  }
  first.reset();
  // The lock file stays behind and a new start takes it.
  EXPECT_TRUE(Exists(runtime / "morvex.lock"));
  SingleInstanceGuard third;
  EXPECT_TRUE(third.Holds());
  third.Release();
  EXPECT_FALSE(third.Holds());
  SingleInstanceGuard fourth;
  EXPECT_TRUE(fourth.Holds());
}

TEST(SingleInstanceTest, AnotherProcessHoldingTheLockIsSeenAndItsEndFreesIt) {
  TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  {
    ChildProcess child([](ChildProcess& self) {
      SingleInstanceGuard guard;
      if (!guard.Holds()) throw std::runtime_error("no lock");
      self.Pause();
    });
    ASSERT_TRUE(child.WaitForPause());
    SingleInstanceGuard here;
    EXPECT_TRUE(here.AnotherInstanceRuns());
    child.Kill();
  }
  // A holder that was killed leaves its lock file, not its lock.
  SingleInstanceGuard after;
  EXPECT_TRUE(after.Holds());
}

TEST(SingleInstanceTest, WithoutARuntimeFolderAPrivateTemporaryFolderIsUsed) {
  TempDir tmp;
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", tmp.path());
  const std::string folder = tmp / ("morvex-" + std::to_string(::geteuid()));
  EXPECT_EQ(InstanceLockFolder(), folder + "/");
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  SingleInstanceGuard guard;
  EXPECT_TRUE(guard.Holds());
  EXPECT_TRUE(Exists(folder + "/morvex.lock"));
  // A relative runtime folder counts as none.
  ScopedEnv relative("XDG_RUNTIME_DIR", "run/user");
  EXPECT_EQ(InstanceLockFolder(), folder + "/");
}

TEST(SingleInstanceTest, AnUntrustedTemporaryFolderIsNotUsedAndStartUpGoesOn) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  const std::string name = "morvex-" + std::to_string(::geteuid());
  // Each case makes the untrusted entry at `path`; false when this user cannot make it.
  const struct {
    const char* what;
    bool (*make)(const TempDir& tmp, const std::string& path);
  } cases[] = {
      {"a folder others may enter",
       [](const TempDir&, const std::string& path) {
         fs::create_directory(path);
         return ::chmod(path.c_str(), 0755) == 0;
       }},
      {"a link to a private folder",
       [](const TempDir& tmp, const std::string& path) {
         fs::create_directory(tmp / "real");
         ::chmod((tmp / "real").c_str(), 0700);
         fs::create_directory_symlink(tmp / "real", path);
         return true;
       }},
      {"a file",
       [](const TempDir&, const std::string& path) {
         WriteBytes(path, "x");
         return true;
       }},
      // Made by another user who named it for this one; only a privileged user can give a
      // folder away, so elsewhere this case is not run.
      {"a private folder of another user",
       [](const TempDir&, const std::string& path) {
         fs::create_directory(path);
         ::chmod(path.c_str(), 0700);
         return ::chown(path.c_str(), ::geteuid() + 1, ::getegid()) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.path());
    if (!c.make(tmp, tmp / name)) continue;
    EXPECT_EQ(InstanceLockFolder(), "");
    SingleInstanceGuard guard;
    EXPECT_FALSE(guard.Holds());
    EXPECT_FALSE(guard.AnotherInstanceRuns());
    EXPECT_FALSE(Exists(tmp / name + "/morvex.lock"));
    EXPECT_FALSE(Exists(tmp / "real/morvex.lock"));
  }
}

TEST(SingleInstanceTest, ALockThatCannotBeMadeIsNoOtherInstance) {
  TempDir runtime;
  // A folder where the lock file should be.
  fs::create_directory(runtime / "morvex.lock");
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  SingleInstanceGuard guard;
  EXPECT_FALSE(guard.Holds());
  EXPECT_FALSE(guard.AnotherInstanceRuns());
  // A missing runtime folder likewise.
  ScopedEnv missing("XDG_RUNTIME_DIR", runtime / "missing");
  SingleInstanceGuard none;
  EXPECT_FALSE(none.Holds());
  EXPECT_FALSE(none.AnotherInstanceRuns());
}

}  // namespace
}  // namespace morvex
