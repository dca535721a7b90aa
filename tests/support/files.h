// Test helper: whole files read and written as bytes, with no code of the program in
// between, so that what a test checks is what lies on disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex::testsupport {

// Writes `bytes` to `path`, replacing the file. Throws std::runtime_error when the file
// cannot be created or written.
void WriteBytes(const std::string& path, std::string_view bytes);

// The whole content of the file at `path`. Throws std::runtime_error when it cannot be
// opened or read, so that a missing file never passes for an empty one.
std::string ReadBytes(const std::string& path);

// The whole content of the file at `path`, or nothing when no file can be read there.
std::optional<std::string> ReadBytesIfAny(const std::string& path);

// The lines of the file at `path`, split at each "\n" and without it (a "\r" before it
// stays); a last line without "\n" counts too. Throws like ReadBytes.
std::vector<std::string> ReadLines(const std::string& path);

// True when anything is at `path`: a file, a folder, or a symbolic link even when it
// points nowhere.
bool Exists(const std::string& path);

}  // namespace morvex::testsupport
