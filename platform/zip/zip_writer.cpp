// The zip writer: local headers, streamed deflate and encryption, central directory.
#include "platform/zip/zip_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/text/gbk.h"
#include "platform/zip/crc32.h"
#include "platform/zip/dos_time.h"
#include "platform/zip/zip_crypto.h"
#include "platform/zip/zip_format.h"

namespace morvex {

using namespace zip_format;

namespace {

// Builds an archive in a ZipOutput as entries arrive. AddFile and AddBytes wrap their input in a
// reader callback for AddEntry, which writes a local header with zeroed sizes, sends the data
// through StoreData or DeflateData and then patches that header. Both feed the plain bytes to a
// DataCounter and the bytes to be stored to an EntrySink, which encrypts and counts them. AddEntry
// keeps a record of each completed entry, and Finish turns the records into the central directory,
// so it has to be called last.
constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::uint16_t kVersionNeeded = 20;
// Made on Unix (3) by a writer of format version 2.0; external attributes hold the mode.
constexpr std::uint16_t kVersionMadeBy = (kHostUnix << 8) | 20;
// The upper 16 bits hold the Unix mode: octal 100644 is 0x81A4, a regular file with rw-r--r--,
// which gives 0x81A40000.
constexpr std::uint32_t kRegularFileAttributes = 0100644u << 16;
constexpr int kDeflateLevel = 6;

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The name's stored bytes and whether it needs the UTF-8 flag: GBK where every
// character has a GBK form, UTF-8 otherwise.
std::pair<std::string, bool> StoredName(std::string_view utf8) {
  // ASCII bytes are the same in GBK and UTF-8, so such a name needs neither conversion nor the
  // flag.
  if (IsAscii(utf8)) return {std::string(utf8), false};
  if (HasGbkForm(utf8)) return {ToGbk(utf8), false};
  return {std::string(utf8), true};
}

// Closes a file descriptor when it goes out of scope.
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// Encrypts (when there is a cipher), writes and counts the bytes of one entry as stored.
class EntrySink {
 public:
  EntrySink(ZipOutput& output, TraditionalZipCipher* cipher) : output_(output), cipher_(cipher) {}

  // Encrypts in place, so the caller's buffer no longer holds the plain data afterwards. The
  // cipher's state runs on from piece to piece, so pieces must come in the order they are stored.
  void Write(unsigned char* data, std::size_t size) {
    if (size == 0) return;
    if (cipher_) cipher_->Encrypt(data, size);
    output_.Write(data, size);
    written_ += size;
  }
  // The entry's compressed size so far (the encryption header included).
  std::uint64_t written() const { return written_; }

 private:
  ZipOutput& output_;
  TraditionalZipCipher* cipher_;
  std::uint64_t written_ = 0;
};

// The CRC-32 and size of an entry's data before compression.
struct DataSummary {
  std::uint32_t crc32;
  std::uint64_t size;
};

// Counts the entry's data as it is read; a member of 4 GiB or more is refused.
class DataCounter {
 public:
  void Add(const unsigned char* data, std::size_t n) {
    crc_.Update(data, n);
    size_ += n;
    // Checked after each piece because a file can grow after AddFile has looked at its size. The
    // limit also lets AddEntry narrow the size to 32 bits without loss.
    if (size_ >= kZip64Value) throw Error("文件太大，不能压缩（4 GiB 以上）");
  }
  DataSummary Summary() const { return {crc_.Value(), size_}; }

 private:
  Crc32 crc_;
  std::uint64_t size_ = 0;
};

// The encryption header: 11 random bytes and the check byte, the high byte of the DOS
// time (the entry has a data descriptor, so its CRC-32 is not known here).
void WriteEncryptionHeader(std::uint16_t dosTime, EntrySink& sink) {
  unsigned char header[kEncryptionHeaderSize];
  if (::getrandom(header, kEncryptionHeaderSize - 1, 0) !=
      static_cast<ssize_t>(kEncryptionHeaderSize - 1))
    throw Error("无法生成随机数");
  // For 14:30:00 the DOS time is 14 * 2048 + 30 * 32 = 0x73C0, so the check byte is 0x73.
  header[kEncryptionHeaderSize - 1] = static_cast<unsigned char>(dosTime >> 8);
  // Passing through the sink encrypts the header with the cipher state that the data then
  // continues, and counts it in the compressed size.
  sink.Write(header, sizeof header);
}

// `reader` gives the entry's data in pieces, 0 at the end (ZipWriter::Reader).
template <typename Reader>
DataSummary StoreData(const Reader& reader, EntrySink& sink) {
  DataCounter counter;
  std::vector<unsigned char> in(kChunkSize);
  while (std::size_t n = reader(in.data(), in.size())) {
    // The CRC-32 is that of the plain data, so counting must come before the sink encrypts the
    // buffer.
    counter.Add(in.data(), n);
    sink.Write(in.data(), n);
  }
  return counter.Summary();
}

template <typename Reader>
DataSummary DeflateData(const Reader& reader, EntrySink& sink) {
  z_stream zs{};
  // Negative window bits make zlib emit a raw deflate stream, without the zlib header and
  // checksum, as zip entries require.
  if (deflateInit2(&zs, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Error("压缩初始化失败");
  struct DeflateEnd {
    z_stream* zs;
    ~DeflateEnd() { deflateEnd(zs); }
  } deflateEndGuard{&zs};
  DataCounter counter;
  std::vector<unsigned char> in(kChunkSize);
  std::vector<unsigned char> out(kChunkSize);
  bool done = false;
  while (!done) {
    const std::size_t n = reader(in.data(), in.size());
    counter.Add(in.data(), n);
    // A read of 0 bytes ends the input and makes deflate finish the stream. An empty entry gets
    // here on the first pass and still produces a short, complete stream.
    const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = in.data();
    zs.avail_in = static_cast<uInt>(n);
    // A full output buffer may mean that deflate holds more, so it is called again until it leaves
    // space. If nothing was left, the extra call yields 0 bytes, which the sink ignores.
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      const int ret = deflate(&zs, flush);
      if (ret == Z_STREAM_ERROR) throw Error("压缩失败");
      sink.Write(out.data(), out.size() - zs.avail_out);
      if (ret == Z_STREAM_END) done = true;
    } while (zs.avail_out == 0);
  }
  return counter.Summary();
}

}  // namespace

ZipWriter::ZipWriter(ZipOutput& output, const ZipSignatures& signatures, std::string password)
    : output_(output), signatures_(signatures), password_(std::move(password)) {}

void ZipWriter::AddFile(std::string_view entryName, const std::string& path, ZipMethod method) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error("无法打开文件 " + path + ": " + std::strerror(errno));
  FdCloser closer{fd};
  struct stat st {};
  // Asking the open descriptor rather than the path ties the checks and the modification time to
  // the very file that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Error("不是普通文件: " + path);
  if (static_cast<std::uint64_t>(st.st_size) >= kZip64Value)
    throw Error("文件太大，不能压缩（4 GiB 以上）: " + path);
  AddEntry(
      entryName,
      [fd, &path](unsigned char* buffer, std::size_t capacity) -> std::size_t {
        while (true) {
          const ssize_t n = ::read(fd, buffer, capacity);
          if (n >= 0) return static_cast<std::size_t>(n);
          // A read interrupted by a signal is retried; other failures abort the entry by throwing
          // through AddEntry, and the closer still releases the descriptor.
          if (errno != EINTR) throw Error("读取文件失败 " + path + ": " + std::strerror(errno));
        }
      },
      st.st_mtime, method);
}

void ZipWriter::AddBytes(std::string_view entryName, std::string_view bytes, std::time_t mtime,
                         ZipMethod method) {
  // Kept outside the callback, which is called through a const Reader. For 2.5 MiB and a 1 MiB
  // buffer it moves to 1, 2 and 2.5 MiB, and the next call returns 0.
  std::size_t pos = 0;
  AddEntry(
      entryName,
      [bytes, &pos](unsigned char* buffer, std::size_t capacity) {
        const std::size_t n = std::min(capacity, bytes.size() - pos);
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return n;
      },
      mtime, method);
}

void ZipWriter::AddEntry(std::string_view entryName, const Reader& reader, std::time_t mtime,
                         ZipMethod method) {
  // The checks down to the name's length come before the first write, so an entry refused by them
  // leaves the output as it was.
  if (finished_) throw Error("压缩文件已写完");
  if (records_.size() >= kZip64Count - 1) throw Error("压缩文件的条目太多");
  const std::uint64_t offset = output_.Position();
  if (offset >= kZip64Value) throw Error("压缩文件太大（4 GiB 以上）");

  auto [name, utf8] = StoredName(entryName);
  // The length is that of the stored bytes, after any GBK conversion, and has to fit the 16-bit
  // field in both headers.
  if (name.empty() || name.size() > 0xFFFF) throw Error("条目名称无效");
  const bool encrypted = !password_.empty();
  const DosDateTime dos = ToDosDateTime(mtime);

  CentralRecord rec{};
  rec.name = name;
  rec.flags = static_cast<std::uint16_t>((utf8 ? kFlagUtf8Name : 0) |
                                         (encrypted ? kFlagEncrypted | kFlagDataDescriptor : 0));
  rec.method = method == ZipMethod::kStored ? kMethodStored : kMethodDeflated;
  rec.dosTime = dos.time;
  rec.dosDate = dos.date;
  rec.localHeaderOffset = static_cast<std::uint32_t>(offset);
  // The offset was taken just before this write, so the directory record will point at the
  // header's first byte.
  WriteLocalHeader(rec);

  std::optional<TraditionalZipCipher> cipher;
  // Each entry starts with a fresh cipher from the password, so it can be decrypted without
  // reading the entries before it.
  if (encrypted) cipher.emplace(password_);
  EntrySink sink(output_, cipher ? &*cipher : nullptr);
  if (encrypted) WriteEncryptionHeader(rec.dosTime, sink);
  const DataSummary data =
      rec.method == kMethodStored ? StoreData(reader, sink) : DeflateData(reader, sink);
  // Stored data can be larger than the plain data, through the encryption header or incompressible
  // input, so it needs its own check before the casts to 32 bits.
  if (sink.written() >= kZip64Value || output_.Position() >= kZip64Value)
    throw Error("压缩文件太大（4 GiB 以上）");

  rec.crc32 = data.crc32;
  rec.compressedSize = static_cast<std::uint32_t>(sink.written());
  rec.uncompressedSize = static_cast<std::uint32_t>(data.size);
  // Must follow the data: the sizes are known only now, and a descriptor is appended directly
  // behind the data. It bypasses the sink, so the compressed size leaves it out.
  PatchSizes(rec, encrypted);
  records_.push_back(std::move(rec));
}

void ZipWriter::WriteLocalHeader(const CentralRecord& rec) {
  std::string header;
  header.reserve(kLocalHeaderSize + rec.name.size());
  Put32(header, signatures_.localHeader);
  Put16(header, kVersionNeeded);
  Put16(header, rec.flags);
  Put16(header, rec.method);
  Put16(header, rec.dosTime);
  Put16(header, rec.dosDate);
  Put32(header, 0);  // CRC-32, compressed and uncompressed size: patched by PatchSizes
  Put32(header, 0);
  Put32(header, 0);
  Put16(header, static_cast<std::uint16_t>(rec.name.size()));
  Put16(header, 0);
  header += rec.name;
  output_.Write(header.data(), header.size());
}

void ZipWriter::PatchSizes(const CentralRecord& rec, bool dataDescriptor) {
  unsigned char sizes[12];
  Set32(sizes, rec.crc32);
  Set32(sizes + 4, rec.compressedSize);
  Set32(sizes + 8, rec.uncompressedSize);
  // The CRC-32 field follows the 4-byte signature and five 2-byte fields: 4 + 5 * 2 = 14.
  // WriteLocalHeader must keep that layout.
  output_.WriteAt(rec.localHeaderOffset + 14, sizes, sizeof sizes);
  if (dataDescriptor) {
    std::string descriptor;
    Put32(descriptor, kDataDescriptorSignature);
    descriptor.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
    output_.Write(descriptor.data(), descriptor.size());
  }
}

// Collects the directory and end record in one buffer and writes them together. With no entries
// that is just the 22-byte end record. A repeated call after success does nothing.
void ZipWriter::Finish() {
  if (finished_) return;
  const std::uint64_t directoryOffset = output_.Position();
  std::string directory;
  for (const CentralRecord& rec : records_) {
    Put32(directory, signatures_.centralHeader);
    Put16(directory, kVersionMadeBy);
    Put16(directory, kVersionNeeded);
    Put16(directory, rec.flags);
    Put16(directory, rec.method);
    Put16(directory, rec.dosTime);
    Put16(directory, rec.dosDate);
    Put32(directory, rec.crc32);
    Put32(directory, rec.compressedSize);
    Put32(directory, rec.uncompressedSize);
    Put16(directory, static_cast<std::uint16_t>(rec.name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk number
    Put16(directory, 0);  // internal attributes
    Put32(directory, kRegularFileAttributes);
    Put32(directory, rec.localHeaderOffset);
    directory += rec.name;
  }
  if (directoryOffset + directory.size() >= kZip64Value) throw Error("压缩文件太大（4 GiB 以上）");
  // Taken before the end record is appended to the same buffer, because the size field covers the
  // directory records alone.
  const auto directorySize = static_cast<std::uint32_t>(directory.size());
  const auto count = static_cast<std::uint16_t>(records_.size());
  Put32(directory, signatures_.endOfCentralDirectory);
  Put16(directory, 0);
  Put16(directory, 0);
  // The entry count appears twice, for this disk and for the whole archive; they agree because
  // there is a single disk, numbered 0 above.
  Put16(directory, count);
  Put16(directory, count);
  Put32(directory, directorySize);
  Put32(directory, static_cast<std::uint32_t>(directoryOffset));
  Put16(directory, 0);  // comment
  output_.Write(directory.data(), directory.size());
  finished_ = true;
}

}  // namespace morvex
