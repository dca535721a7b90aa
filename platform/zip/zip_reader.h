// Reading zip archives: the directory, and each entry's data decoded and checked.
//
// Archives come from outside (other parties' packages, discs, spreadsheets): every
// length and offset is checked against the bytes the source has, and no entry is
// inflated beyond its declared size. ZIP64 archives are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/byte_source.h"
#include "platform/zip/signatures.h"

namespace morvex {

// Why one entry could not be decoded or extracted.
enum class ZipEntryError {
  kNone,
  kZip64,              // the entry carries ZIP64 markers
  kUnsupportedMethod,  // a method other than stored and deflated, or strong encryption
  kBadLocalHeader,     // the local header lies outside the archive's data or is damaged
  kHeaderMismatch,     // the local header's name or method differs from the directory's
  kDataOutOfRange,     // the compressed data runs past the archive's data
  kNeedsPassword,      // the entry is encrypted and no password was given
  kWrongPassword,      // the encryption header does not match the password
  kDataError,          // the compressed data is damaged or cut short
  kSizeMismatch,       // the data decodes to another size than the directory's
  kCrcMismatch,        // the data's CRC-32 differs from the directory's
  kBadName,            // extraction: the name would leave the destination folder
  kLinkOrDevice,       // extraction: the entry is a link or a device
  kWriteFailed,        // extraction: the file could not be written
};

// A short description of an entry error, for the log.
const char* DescribeZipEntryError(ZipEntryError error);

// One entry of the central directory.
struct ZipEntry {
  std::string rawName;    // the name's bytes as stored
  std::string name;       // UTF-8: decoded from GBK unless flag bit 11 says UTF-8
  std::uint16_t versionMadeBy = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;    // including a 12-byte encryption header
  std::uint64_t uncompressedSize = 0;
  std::uint64_t localHeaderOffset = 0;
  std::uint32_t externalAttributes = 0;
  // Damage found in the directory record itself; such an entry cannot be decoded.
  ZipEntryError problem = ZipEntryError::kNone;

  bool IsEncrypted() const;
  // The name ends with "/" or "\".
  bool IsFolder() const;
  // The entry was made on Unix and its mode names a symbolic link, a device, a FIFO
  // or a socket.
  bool IsLinkOrDevice() const;
};

class ZipReader {
 public:
  // Receives decoded data in pieces; returns false to stop decoding (kWriteFailed).
  using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

  // Reads the directory of the archive in `source`, whose records carry
  // `signatures`. Returns nothing, and sets `error` (UTF-8, for the log), when the
  // archive as a whole is damaged or not of this kind: no end record, an end record
  // or central directory outside the data, ZIP64 markers or several disks in the end
  // record, or fewer directory records than the end record counts. An archive with
  // no entries opens.
  static std::unique_ptr<ZipReader> Open(std::unique_ptr<ByteSource> source,
                                         const ZipSignatures& signatures,
                                         std::string* error = nullptr);
  // Opens the file at `path` and keeps it open for the reader's lifetime.
  static std::unique_ptr<ZipReader> OpenFile(const std::string& path,
                                             const ZipSignatures& signatures,
                                             std::string* error = nullptr);

  // The entries in directory order.
  const std::vector<ZipEntry>& Entries() const { return entries_; }

  // The last entry whose UTF-8 name is exactly `name`, or null.
  const ZipEntry* FindEntry(std::string_view name) const;

  // Decodes one entry, passing its data to `sink` in pieces as it is decoded. The
  // data is checked against the directory's size and CRC-32 only at the end, so a
  // sink must not trust what it got until kNone is returned. `password` is needed
  // for encrypted entries and ignored for the others.
  ZipEntryError Decode(const ZipEntry& entry, std::string_view password, const Sink& sink) const;

  // Decodes one entry into `out` (replaced). On failure `out` is emptied.
  ZipEntryError ReadEntry(const ZipEntry& entry, std::string_view password, std::string& out) const;

 private:
  ZipReader(std::unique_ptr<ByteSource> source, ZipSignatures signatures)
      : source_(std::move(source)), signatures_(signatures) {}
  bool ReadDirectory(std::string* error);

  std::unique_ptr<ByteSource> source_;
  ZipSignatures signatures_;
  std::vector<ZipEntry> entries_;
  // Local records lie before the central directory: their data must end here.
  std::uint64_t dataLimit_ = 0;
};

}  // namespace morvex
