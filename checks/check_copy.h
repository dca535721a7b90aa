// Copying the project's table container file to the check copy.
#pragma once

#include <cstdint>
#include <string>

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

// Writes `value` into `field`, a number of a row of the check copy, and counts the
// write as an edit of the copy when the stored bits change. Every correction a check
// makes in the copy goes through here: a run whose checks changed nothing leaves the
// copy as the project's own bytes and need not save it.
void WriteCheckCopyValue(double& field, double value);

// The number of edits counted so far; a run compares it before and after its checks.
std::uint64_t CheckCopyEditCount();

}  // namespace morvex
