// The zip reader: end record, central directory, local headers and entry decoding.
#include "platform/zip/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/text/gbk.h"
#include "platform/zip/crc32.h"
#include "platform/zip/zip_crypto.h"
#include "platform/zip/zip_format.h"

namespace morvex {

using namespace zip_format;

namespace {

// Opens an archive by finding its end record and loading the central directory into entries_, then
// decodes single entries through a sink. ReadDirectory has to succeed first: it also sets
// dataLimit_, the start of the directory, which Decode uses as the bound for local headers and
// data. Structural damage fails the open, while a fault found in one entry's directory fields is
// kept in its `problem` and returned when that entry is decoded. Decode passes data on before its
// final size and CRC-32 checks, so a sink must treat the data as provisional until kNone comes
// back.
constexpr std::size_t kChunkSize = 1 << 20;

bool IsZip64Size(std::uint64_t v) { return v == kZip64Value; }

}  // namespace

const char* DescribeZipEntryError(ZipEntryError error) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new one; the last return serves values outside the enumeration.
  switch (error) {
    case ZipEntryError::kNone: return "ok";
    case ZipEntryError::kZip64: return "ZIP64 entry";
    case ZipEntryError::kUnsupportedMethod: return "unsupported compression or encryption method";
    case ZipEntryError::kBadLocalHeader: return "damaged local header";
    case ZipEntryError::kHeaderMismatch: return "local header differs from the directory";
    case ZipEntryError::kDataOutOfRange: return "data runs past the archive";
    case ZipEntryError::kNeedsPassword: return "encrypted entry without password";
    case ZipEntryError::kWrongPassword: return "wrong password";
    case ZipEntryError::kDataError: return "damaged compressed data";
    case ZipEntryError::kSizeMismatch: return "size differs from the directory";
    case ZipEntryError::kCrcMismatch: return "CRC-32 differs from the directory";
    case ZipEntryError::kBadName: return "unsafe entry name";
    case ZipEntryError::kLinkOrDevice: return "link or device entry";
    case ZipEntryError::kWriteFailed: return "file could not be written";
  }
  return "unknown error";
}

bool ZipEntry::IsEncrypted() const { return (flags & kFlagEncrypted) != 0; }

bool ZipEntry::IsFolder() const {
  return !rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\');
}

bool ZipEntry::IsLinkOrDevice() const {
  if ((versionMadeBy >> 8) != kHostUnix) return false;
  // The upper 16 bits hold the Unix mode, and the mask keeps its file type. A mode of 0120777
  // gives 0120000, a symbolic link; the others are character device, block device, FIFO and
  // socket.
  const std::uint32_t type = (externalAttributes >> 16) & 0170000u;
  return type == 0120000u || type == 0020000u || type == 0060000u || type == 0010000u ||
         type == 0140000u;
}

std::unique_ptr<ZipReader> ZipReader::Open(std::unique_ptr<ByteSource> source,
                                           const ZipSignatures& signatures, std::string* error) {
  std::unique_ptr<ZipReader> reader(new ZipReader(std::move(source), signatures));
  // A reader whose directory cannot be read is destroyed here, so the caller gets null and not a
  // half-filled object.
  if (!reader->ReadDirectory(error)) return nullptr;
  return reader;
}

std::unique_ptr<ZipReader> ZipReader::OpenFile(const std::string& path,
                                               const ZipSignatures& signatures,
                                               std::string* error) {
  std::unique_ptr<FileByteSource> source = FileByteSource::Open(path, error);
  if (!source) return nullptr;
  return Open(std::move(source), signatures, error);
}

bool ZipReader::ReadDirectory(std::string* error) {
  auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const std::uint64_t size = source_->Size();
  if (size < kEndRecordSize) return fail("不是有效的压缩文件：文件太短");

  // The end record lies within the last 22 + 65,535 bytes; search backwards.
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndRecordSize + kMaxCommentSize));
  std::vector<unsigned char> tail(tailSize);
  if (!source_->ReadAt(size - tailSize, tail.data(), tailSize))
    return fail("无法读取压缩文件");
  std::size_t found = tailSize;
  // Visits the offsets from tailSize - 22 down to 0, so a whole end record fits at each of them. A
  // 22-byte archive is tried at offset 0 only.
  for (std::size_t i = tailSize - kEndRecordSize + 1; i-- > 0;) {
    // The record's comment must fit into the rest of the tail, which rejects many chance matches
    // of the signature. Using <= instead of == accepts archives with extra bytes after the end
    // record.
    if (Get32(&tail[i]) == signatures_.endOfCentralDirectory &&
        i + kEndRecordSize + Get16(&tail[i + 20]) <= tailSize) {
      found = i;
      break;
    }
  }
  if (found == tailSize) return fail("不是有效的压缩文件：找不到目录结尾记录");

  const unsigned char* end = &tail[found];
  // For a file of 100,000 bytes without a comment the tail has 65,557 bytes and `found` is 65,535,
  // so endPos is 34,443 + 65,535 = 99,978.
  const std::uint64_t endPos = size - tailSize + found;
  const std::uint16_t disk = Get16(end + 4);
  const std::uint16_t directoryDisk = Get16(end + 6);
  const std::uint16_t entriesOnDisk = Get16(end + 8);
  const std::uint16_t totalEntries = Get16(end + 10);
  const std::uint32_t directorySize = Get32(end + 12);
  const std::uint32_t directoryOffset = Get32(end + 16);
  // Tested before the disk numbers, as a ZIP64 marker of 0xFFFF there would otherwise be reported
  // as a split archive.
  if (entriesOnDisk == kZip64Count || totalEntries == kZip64Count ||
      directorySize == kZip64Value || directoryOffset == kZip64Value || disk == kZip64Count ||
      directoryDisk == kZip64Count)
    return fail("不支持 ZIP64 压缩文件");
  if (disk != 0 || directoryDisk != 0 || entriesOnDisk != totalEntries)
    return fail("不支持分卷压缩文件");
  // Added in 64 bits, because the sum of two 32-bit fields could wrap. The test also keeps the
  // buffer below from being larger than the file.
  if (static_cast<std::uint64_t>(directoryOffset) + directorySize > endPos)
    return fail("压缩文件已损坏：目录超出文件范围");

  std::vector<unsigned char> directory(directorySize);
  if (!source_->ReadAt(directoryOffset, directory.data(), directory.size()))
    return fail("无法读取压缩文件目录");
  dataLimit_ = directoryOffset;

  entries_.clear();
  entries_.reserve(totalEntries);
  std::size_t pos = 0;
  for (std::uint32_t n = 0; n < totalEntries; ++n) {
    // `pos` never exceeds the directory size, since each record is checked against the remaining
    // bytes before `pos` moves on, so the subtraction cannot wrap.
    if (directory.size() - pos < kCentralHeaderSize ||
        Get32(&directory[pos]) != signatures_.centralHeader)
      return fail("压缩文件已损坏：目录记录不完整");
    const unsigned char* h = &directory[pos];
    const std::size_t nameLength = Get16(h + 28);
    const std::size_t extraLength = Get16(h + 30);
    const std::size_t commentLength = Get16(h + 32);
    const std::size_t recordLength = kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (directory.size() - pos < recordLength)
      return fail("压缩文件已损坏：目录记录超出目录范围");

    ZipEntry e;
    e.versionMadeBy = Get16(h + 4);
    e.flags = Get16(h + 8);
    e.method = Get16(h + 10);
    e.dosTime = Get16(h + 12);
    e.dosDate = Get16(h + 14);
    e.crc32 = Get32(h + 16);
    e.compressedSize = Get32(h + 20);
    e.uncompressedSize = Get32(h + 24);
    const std::uint16_t startDisk = Get16(h + 34);
    e.externalAttributes = Get32(h + 38);
    e.localHeaderOffset = Get32(h + 42);
    // The raw bytes are kept beside the converted name, because Decode compares them with the name
    // in the local header.
    e.rawName.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
    e.name = (e.flags & kFlagUtf8Name) != 0 ? e.rawName : FromGbk(e.rawName);

    // A problem here marks only this entry and the loop goes on, so the other entries stay
    // readable.
    if (IsZip64Size(e.compressedSize) || IsZip64Size(e.uncompressedSize) ||
        IsZip64Size(e.localHeaderOffset) || startDisk == kZip64Count)
      e.problem = ZipEntryError::kZip64;
    else if ((e.flags & (kFlagStrongEncryption | kFlagMaskedHeaders)) != 0 ||
             (e.method != kMethodStored && e.method != kMethodDeflated))
      e.problem = ZipEntryError::kUnsupportedMethod;
    else if (e.localHeaderOffset + kLocalHeaderSize > dataLimit_)
      e.problem = ZipEntryError::kBadLocalHeader;
    entries_.push_back(std::move(e));
    pos += recordLength;
  }
  return true;
}

const ZipEntry* ZipReader::FindEntry(std::string_view name) const {
  // Searches from the back, so the last of several entries with the same name is found, which is
  // also the one that remains after a full extraction. The pointer refers into entries_ and must
  // not outlive the reader.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

ZipEntryError ZipReader::Decode(const ZipEntry& entry, std::string_view password,
                                const Sink& sink) const {
  if (entry.problem != ZipEntryError::kNone) return entry.problem;

  // The local header: the same name and method, and its data inside the archive's data.
  unsigned char local[kLocalHeaderSize];
  if (entry.localHeaderOffset + kLocalHeaderSize > dataLimit_ ||
      !source_->ReadAt(entry.localHeaderOffset, local, sizeof local) ||
      Get32(local) != signatures_.localHeader)
    return ZipEntryError::kBadLocalHeader;
  const std::uint64_t nameLength = Get16(local + 26);
  const std::uint64_t extraLength = Get16(local + 28);
  // Uses the lengths from the local header, as its extra field may differ in size from the one in
  // the directory.
  const std::uint64_t dataStart = entry.localHeaderOffset + kLocalHeaderSize + nameLength + extraLength;
  // This must come before the size test further down, which subtracts dataStart from dataLimit_
  // and would wrap otherwise.
  if (dataStart > dataLimit_) return ZipEntryError::kBadLocalHeader;
  if (IsZip64Size(Get32(local + 18)) || IsZip64Size(Get32(local + 22))) return ZipEntryError::kZip64;
  if (nameLength != entry.rawName.size() || Get16(local + 8) != entry.method)
    return ZipEntryError::kHeaderMismatch;
  std::string localName(nameLength, '\0');
  if (!source_->ReadAt(entry.localHeaderOffset + kLocalHeaderSize, localName.data(), nameLength))
    return ZipEntryError::kBadLocalHeader;
  if (localName != entry.rawName) return ZipEntryError::kHeaderMismatch;
  // The size is taken from the directory, because the local header may hold zero when a data
  // descriptor follows the data.
  if (entry.compressedSize > dataLimit_ - dataStart) return ZipEntryError::kDataOutOfRange;

  std::uint64_t payloadStart = dataStart;
  std::uint64_t payloadSize = entry.compressedSize;
  std::unique_ptr<TraditionalZipCipher> cipher;
  if (entry.IsEncrypted()) {
    if (password.empty()) return ZipEntryError::kNeedsPassword;
    if (payloadSize < kEncryptionHeaderSize) return ZipEntryError::kDataError;
    unsigned char header[kEncryptionHeaderSize];
    if (!source_->ReadAt(payloadStart, header, sizeof header)) return ZipEntryError::kDataOutOfRange;
    // The same cipher object goes on to decrypt the payload: the 12 header bytes move its keys to
    // the state that the first payload byte needs.
    cipher = std::make_unique<TraditionalZipCipher>(password);
    cipher->Decrypt(header, sizeof header);
    // With a data descriptor the check byte is the high byte of the DOS time, as the
    // writer may not have known the CRC-32 when it wrote the header.
    const unsigned char check = (entry.flags & kFlagDataDescriptor) != 0
                                    ? static_cast<unsigned char>(Get16(local + 10) >> 8)
                                    : static_cast<unsigned char>(entry.crc32 >> 24);
    // Only one byte is compared, so a wrong password can also pass here and show up later as
    // kDataError, kSizeMismatch or kCrcMismatch.
    if (header[kEncryptionHeaderSize - 1] != check) return ZipEntryError::kWrongPassword;
    payloadStart += kEncryptionHeaderSize;
    // The compressed size includes the encryption header: an entry of 112 bytes has 100 bytes of
    // payload.
    payloadSize -= kEncryptionHeaderSize;
  }

  std::vector<unsigned char> in(static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, payloadSize)));
  std::uint64_t readPos = payloadStart;
  std::uint64_t inLeft = payloadSize;
  // Chunks must be read in order and without gaps, because the cipher's keys depend on all the
  // bytes before.
  auto readChunk = [&](std::size_t& got) {
    got = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), inLeft));
    if (!source_->ReadAt(readPos, in.data(), got)) return false;
    if (cipher) cipher->Decrypt(in.data(), got);
    readPos += got;
    inLeft -= got;
    return true;
  };

  Crc32 crc;
  std::uint64_t produced = 0;
  if (entry.method == kMethodStored) {
    // Stored data has the same length on both sides, so a difference is found before the sink gets
    // anything.
    if (payloadSize != entry.uncompressedSize) return ZipEntryError::kSizeMismatch;
    while (inLeft > 0) {
      std::size_t got = 0;
      if (!readChunk(got)) return ZipEntryError::kDataOutOfRange;
      crc.Update(in.data(), got);
      produced += got;
      if (!sink(in.data(), got)) return ZipEntryError::kWriteFailed;
    }
  } else {
    z_stream zs{};
    // Negative window bits select raw deflate data without a zlib header or trailer, which is how
    // zip stores it.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return ZipEntryError::kDataError;
    // Ends the zlib stream on every way out of this block, including the early returns.
    struct InflateEnd {
      z_stream* zs;
      ~InflateEnd() { inflateEnd(zs); }
    } inflateEndGuard{&zs};
    // One byte of room beyond the declared size tells an overlong entry.
    const std::size_t outSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, entry.uncompressedSize + 1));
    std::vector<unsigned char> out(outSize);
    while (true) {
      // Refilled only when zlib has used up the buffer, since next_in points into `in` and unread
      // bytes would be overwritten.
      if (zs.avail_in == 0 && inLeft > 0) {
        std::size_t got = 0;
        if (!readChunk(got)) return ZipEntryError::kDataOutOfRange;
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(got);
      }
      // Never below 1, as a larger `produced` returns further down. With a declared size of 10 and
      // 10 bytes produced, room is 1, so inflate can still report the end of the stream or deliver
      // an eleventh byte.
      const std::uint64_t room = entry.uncompressedSize - produced + 1;
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(std::min<std::uint64_t>(out.size(), room));
      const uInt before = zs.avail_out;
      const int ret = inflate(&zs, Z_NO_FLUSH);
      const std::size_t got = before - zs.avail_out;
      if (got > 0) {
        produced += got;
        // Tested before the sink is called, so the sink never receives more than the declared
        // size.
        if (produced > entry.uncompressedSize) return ZipEntryError::kSizeMismatch;
        crc.Update(out.data(), got);
        if (!sink(out.data(), got)) return ZipEntryError::kWriteFailed;
      }
      if (ret == Z_STREAM_END) break;
      if (ret != Z_OK && ret != Z_BUF_ERROR) return ZipEntryError::kDataError;
      // Z_BUF_ERROR only says that this call made no progress. With no input left the stream is
      // cut short, and without this test the loop would not end.
      if (ret == Z_BUF_ERROR && zs.avail_in == 0 && inLeft == 0) return ZipEntryError::kDataError;
    }
  }
  // Catches a deflate stream that ends properly but too early.
  if (produced != entry.uncompressedSize) return ZipEntryError::kSizeMismatch;
  if (crc.Value() != entry.crc32) return ZipEntryError::kCrcMismatch;
  return ZipEntryError::kNone;
}

ZipEntryError ZipReader::ReadEntry(const ZipEntry& entry, std::string_view password,
                                   std::string& out) const {
  out.clear();
  const ZipEntryError result = Decode(entry, password, [&out](const unsigned char* p, std::size_t n) {
    out.append(reinterpret_cast<const char*>(p), n);
    return true;
  });
  // Decode may have appended data before it failed, so the partial content is dropped and the
  // caller sees an empty string.
  if (result != ZipEntryError::kNone) {
    out.clear();
    out.shrink_to_fit();
  }
  return result;
}

}  // namespace morvex
