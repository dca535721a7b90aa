// The per-user single-instance guard: an exclusive lock on "morvex.lock" in the user's
// runtime folder, taken before any Qt object exists and held until the event loop ends.
#pragma once

#include <string>

namespace morvex {

// The folder of the lock file, ending with "/": $XDG_RUNTIME_DIR when it is set to an
// absolute path; else "morvex-" + the user id in the system's temporary folder
// ($TMPDIR, else "/tmp"), created with mode 0700 when missing and used only when it is a
// real folder (not a link) of this user with exactly that mode. "" when there is none.
std::string InstanceLockFolder();

class SingleInstanceGuard {
 public:
  // Tries to take the lock (flock LOCK_EX | LOCK_NB on InstanceLockFolder() +
  // "morvex.lock", made when missing and never removed). A lock that cannot be made is not
  // reported: the guard then holds nothing and AnotherInstanceRuns() is false.
  SingleInstanceGuard();
  // Releases the lock when it is still held.
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // True when another process (or another guard) holds the lock: this start must end.
  bool AnotherInstanceRuns() const { return anotherRuns_; }
  // True while this guard holds the lock.
  bool Holds() const { return fd_ >= 0; }
  // Releases the lock; the lock file stays. Nothing happens when none is held.
  void Release();

 private:
  int fd_ = -1;
  bool anotherRuns_ = false;
};

}  // namespace morvex
