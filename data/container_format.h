// The table container file's header and directory: layout, checks and building.
//
// "ATemp.dat", all numbers little-endian: a 28-byte header (tag, major and minor
// version, save counter, entry count), one 64-byte directory entry per table, then the
// table segments in directory order without gaps. docs/container-format.md describes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/record_text.h"

namespace morvex {

class TReadStream;

// The header, 28 bytes.
struct TFileHeader {
  TextField<15> Tag;          // length byte 5, "KQMXB", ten zero bytes
  std::uint16_t Major;        // always 1
  std::uint16_t Minor;        // always 0
  std::uint32_t SaveCounter;  // 1 in a new file, raised by one per table written
  std::uint32_t EntryCount;   // directory entries that follow
};
static_assert(sizeof(TFileHeader) == 28);
static_assert(offsetof(TFileHeader, Major) == 16 && offsetof(TFileHeader, Minor) == 18 &&
              offsetof(TFileHeader, SaveCounter) == 20 && offsetof(TFileHeader, EntryCount) == 24);

// A directory entry, 64 bytes; a bill item's two sub-entries have the same layout.
struct TTableEntry {
  TextField<25> Name;        // the table key ("JBXX"...; "ZMQF"/"DEHL" in a bill segment)
  std::uint8_t Padding[2];   // zero
  std::int32_t Version;      // record-layout version of the segment's records
  std::int64_t Offset;       // file offset of the segment (of the sub-entry itself)
  std::int64_t Size;         // bytes of the segment (of the sub-records)
  std::uint8_t Reserved[16]; // zero
};
static_assert(sizeof(TTableEntry) == 64);
static_assert(offsetof(TTableEntry, Version) == 28 && offsetof(TTableEntry, Offset) == 32 &&
              offsetof(TTableEntry, Size) == 40 && offsetof(TTableEntry, Reserved) == 48);

inline constexpr std::int64_t kHeaderSize = sizeof(TFileHeader);
inline constexpr std::int64_t kEntrySize = sizeof(TTableEntry);
inline constexpr std::uint16_t kMajorVersion = 1;
inline constexpr std::uint16_t kMinorVersion = 0;

// A header with the tag, version 1.0, and the given counter and entry count.
TFileHeader MakeHeader(std::uint32_t saveCounter, std::uint32_t entryCount);

// An entry named `key` (its bytes cut to 25), every other byte zero.
TTableEntry MakeEntry(std::string_view key);

// The entry's name bytes (the length byte clamped to 25).
std::string_view EntryName(const TTableEntry& entry);

// The header and directory of a file, checked against the file's bytes.
struct TDirectory {
  TFileHeader header;
  std::vector<TTableEntry> entries;

  // The index of the entry named `key` (byte for byte), or -1.
  int Find(std::string_view key) const;
};

// Reads the header and the directory from the start of `stream` and checks them:
// the tag ("文件标示不对！"), the major ("文件大版本号不对！") and the minor version
// ("文件小版本号不对！"); then EReadError unless the file holds the whole directory,
// every entry's offset and size are non-negative and within the file, and no name
// occurs twice. Nothing is allocated before the count has been checked.
TDirectory ReadDirectory(TReadStream& stream);

}  // namespace morvex
