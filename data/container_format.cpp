// The table container file's header and directory: layout, checks and building.
#include "data/container_format.h"

#include <algorithm>
#include <cstring>

#include "data/mx_errors.h"
#include "data/mx_streams.h"

namespace morvex {
namespace {

// Builds and verifies the fixed-size records at the start of a container file. MakeHeader and
// MakeEntry fill zeroed records for writing; ReadDirectory goes the other way and gives a
// TDirectory only after the checks have passed, so that Find can then serve lookups by table key.
constexpr std::string_view kTag = "KQMXB";

}  // namespace

TFileHeader MakeHeader(std::uint32_t saveCounter, std::uint32_t entryCount) {
  TFileHeader h;
  std::memset(&h, 0, sizeof h);
  h.Tag.Len = static_cast<std::uint8_t>(kTag.size());
  std::memcpy(h.Tag.Bytes, kTag.data(), kTag.size());
  h.Major = kMajorVersion;
  h.Minor = kMinorVersion;
  h.SaveCounter = saveCounter;
  h.EntryCount = entryCount;
  return h;
}

TTableEntry MakeEntry(std::string_view key) {
  TTableEntry e;
  std::memset(&e, 0, sizeof e);
  const std::size_t n = std::min<std::size_t>(key.size(), sizeof e.Name.Bytes);
  e.Name.Len = static_cast<std::uint8_t>(n);
  std::memcpy(e.Name.Bytes, key.data(), n);
  return e;
}

std::string_view EntryName(const TTableEntry& entry) { return entry.Name.Gbk(); }

// The first match is the only one in a directory from ReadDirectory, which refuses repeated names.
int TDirectory::Find(std::string_view key) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (EntryName(entries[i]) == key) return static_cast<int>(i);
  return -1;
}

TDirectory ReadDirectory(TReadStream& stream) {
  TDirectory dir;
  const std::int64_t fileSize = stream.Size();
  if (fileSize < kHeaderSize) throw EReadError();
  stream.Seek(0);
  stream.Read(&dir.header, sizeof dir.header);
  const TFileHeader& h = dir.header;
  if (h.Tag.Len != kTag.size() || std::memcmp(h.Tag.Bytes, kTag.data(), kTag.size()) != 0)
    throw Error(std::string(kMsgBadTag));
  if (h.Major != kMajorVersion) throw Error(std::string(kMsgBadMajor));
  if (h.Minor != kMinorVersion) throw Error(std::string(kMsgBadMinor));
  // Bounds the count by what the file can hold before memory is sized from it: 156 bytes leave
  // (156 - 28) / 64 = 2 entries, so a count of 3 is refused.
  if (static_cast<std::int64_t>(h.EntryCount) > (fileSize - kHeaderSize) / kEntrySize)
    throw EReadError();
  dir.entries.resize(h.EntryCount);
  if (h.EntryCount > 0) stream.Read(dir.entries.data(), h.EntryCount * sizeof(TTableEntry));
  std::vector<std::string_view> names;
  names.reserve(dir.entries.size());
  for (const TTableEntry& e : dir.entries) {
    // The order matters: once Offset is known to lie within 0 and fileSize, the subtraction cannot
    // overflow, as Offset + Size could.
    if (e.Offset < 0 || e.Size < 0 || e.Offset > fileSize || e.Size > fileSize - e.Offset)
      throw EReadError();
    names.push_back(EntryName(e));
  }
  // Sorting brings equal names together for adjacent_find. The views point into dir.entries, which
  // must not be resized meanwhile; the entries themselves keep their file order.
  std::sort(names.begin(), names.end());
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) throw EReadError();
  return dir;
}

}  // namespace morvex
