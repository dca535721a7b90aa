// Replacing a file all or nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvex {

// Writes `bytes` to `path` so that readers see either the old file or the whole
// new one: a temporary file in the same folder is written, flushed with fsync and
// renamed over the target, then the folder is flushed. The folder must exist. On
// failure the target is unchanged, the temporary file is removed and
// morvex::Error is thrown naming the file and the system's reason.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// Reads a whole regular file. Returns nothing when it does not exist, is not a
// regular file (a folder, a FIFO, a device) or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

namespace testing {
// Makes every following WriteFileAtomic call fail with EIO once it has written
// `bytes` bytes (or the whole text, if shorter) of its temporary file; nothing
// restores normal writing. For tests only.
void SetAtomicWriteFailAfter(std::optional<std::size_t> bytes);
}  // namespace testing

}  // namespace morvex
