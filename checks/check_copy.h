// Copying the project's table container file to the check copy.
#pragma once

#include <cstdint>
#include <string>

#include "checks/background_close.h"

namespace morvex {

// Makes `target` hold the bytes of `source`, replacing it all or nothing: a new name
// in the target's folder is made to hold them and renamed over `target` (no fsync:
// the copy is scratch data). Where the file system allows it the new name is a second
// link to the source's bytes, so that a copy of a large project costs nothing; both
// files are only ever replaced by rename (TFileIO, AtomicFileWriter), never written in
// place, so neither can change the other afterwards. Elsewhere the bytes are copied.
// Returns false, leaving `target` as it was, when the source is missing or not a
// regular file or every way fails.
bool CopyToCheckFile(const std::string& source, const std::string& target);

// The previous check copy, when the last run saved it into a file of its own, set aside
// under a hidden name beside it while the new copy takes its name: the run's save can
// write over it (its cached pages and disk blocks serve again, see AtomicFileWriter), and
// replacing the old copy drops nothing. A copy that is a link to the project's file is
// left where it is. Whatever is left of the spare when this object goes is removed, its
// pages dropped on `closer`'s thread.
class TSpareCopy {
 public:
  TSpareCopy(const std::string& copy, TBackgroundClose& closer);
  ~TSpareCopy();
  TSpareCopy(const TSpareCopy&) = delete;
  TSpareCopy& operator=(const TSpareCopy&) = delete;

  // The spare's path, or an empty text when there is none.
  std::string Path() const { return set_ ? spare_ : std::string(); }
  // Gives the spare its old name back (when no new copy could be made).
  void PutBack();

 private:
  std::string copy_;
  std::string spare_;
  TBackgroundClose& closer_;
  bool set_ = false;
};

// Writes `value` into `field`, a number of a row of the check copy, and counts the
// write as an edit of the copy when the stored bits change. Every correction a check
// makes in the copy goes through here: a run whose checks changed nothing leaves the
// copy as the project's own bytes and need not save it.
void WriteCheckCopyValue(double& field, double value);

// The number of edits counted so far; a run compares it before and after its checks.
std::uint64_t CheckCopyEditCount();

}  // namespace morvex
