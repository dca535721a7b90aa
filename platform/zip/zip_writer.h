// Writing zip archives: stored or deflated entries, optionally encrypted, with settable
// record signatures. ZIP64 is not written: members and archives stay below 4 GiB.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/signatures.h"
#include "platform/zip/zip_output.h"

namespace morvex {

enum class ZipMethod { kStored, kDeflated };

// Writes one archive to `output`, entry by entry, in one pass: each local header is
// written first and patched with the CRC-32 and sizes once the data is out, so no
// data descriptor is needed. With a password every entry is encrypted with
// traditional zip encryption; its check byte is then the high byte of the DOS time,
// so such entries carry flag bit 3 and a data descriptor as well. Errors throw
// morvex::Error; the output then holds no usable archive.
class ZipWriter {
 public:
  ZipWriter(ZipOutput& output, const ZipSignatures& signatures, std::string password = {});

  // Adds the regular file at `path` under `entryName` (UTF-8), with its modification
  // time. Throws when the file cannot be read or has 4 GiB or more.
  void AddFile(std::string_view entryName, const std::string& path,
               ZipMethod method = ZipMethod::kDeflated);

  // Adds `bytes` under `entryName` with the modification time `mtime`.
  void AddBytes(std::string_view entryName, std::string_view bytes, std::time_t mtime,
                ZipMethod method = ZipMethod::kDeflated);

  // Writes the central directory and the end record. No entry may follow.
  void Finish();

 private:
  // Fills `buffer` with the next piece of the entry's data and returns its length;
  // 0 at the end.
  using Reader = std::function<std::size_t(unsigned char* buffer, std::size_t capacity)>;

  struct CentralRecord {
    std::string name;  // stored bytes
    std::uint16_t flags;
    std::uint16_t method;
    std::uint16_t dosTime;
    std::uint16_t dosDate;
    std::uint32_t crc32;
    std::uint32_t compressedSize;
    std::uint32_t uncompressedSize;
    std::uint32_t localHeaderOffset;
  };

  // Writes one entry: its local header, the encryption header (with a password), the
  // data, and then the CRC-32 and sizes into the local header.
  void AddEntry(std::string_view entryName, const Reader& reader, std::time_t mtime,
                ZipMethod method);
  void WriteLocalHeader(const CentralRecord& rec);
  // Patches the local header of `rec` with its CRC-32 and sizes; with `dataDescriptor`
  // writes them again as a data descriptor after the data.
  void PatchSizes(const CentralRecord& rec, bool dataDescriptor);

  ZipOutput& output_;
  ZipSignatures signatures_;
  std::string password_;
  std::vector<CentralRecord> records_;
  bool finished_ = false;
};

}  // namespace morvex
