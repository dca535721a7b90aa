// Temporary files that a writer holds while it works on them, and the removal of those
// that writers which died part-way left behind.
#pragma once

#include <string>

namespace morvex {

// A temporary file open for writing beside its target, held with an exclusive flock
// for as long as `fd` stays open.
struct HeldTemporary {
  int fd = -1;
  std::string path;
};

// Creates a new, empty temporary file in the folder of `target`, named "." + the
// target's name + ".tmp-" + 12 lower-case hexadecimal digits, with the permissions
// 0666 less the umask, and holds it: nobody takes it for abandoned while its
// descriptor is open. The caller writes it, renames it over the target while it still
// holds it (so that no remover can take it in between), then closes it; or removes and
// closes it. Throws morvex::Error naming `target` and the system's reason when the
// file cannot be made. The folder must exist.
HeldTemporary CreateHeldTemporary(const std::string& target);

// CreateHeldTemporary for callers with messages of their own: false, with errno set to
// the system's reason, when the file cannot be made.
bool TryCreateHeldTemporary(const std::string& target, HeldTemporary& temp);

// Removes the temporary files of `target` (named as CreateHeldTemporary names them)
// that nobody holds: those of writers that died before they renamed or removed them,
// which nothing else would ever remove. A file that cannot be locked at once belongs to
// a live writer, in this process or another, and is left alone, as is anything but a
// regular file. Errors are ignored: such files stay for a later write of the target.
// Every writer calls this before it creates its own temporary file.
void RemoveAbandonedTemporaries(const std::string& target);

}  // namespace morvex
