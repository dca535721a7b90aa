// The table container file: reading named tables into lists and writing lists back.
#include "data/mx_file_io.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "data/container_format.h"
#include "data/mx_errors.h"
#include "data/mx_lists.h"
#include "data/mx_streams.h"
#include "platform/fs/atomic_file.h"

namespace morvex {
namespace {

// Directory names hold at most 25 bytes of a key.
std::string_view StoredKey(std::string_view key) { return key.substr(0, 25); }

// A write stream into an atomic file writer.
class TAtomicWriteStream : public TWriteStream {
 public:
  explicit TAtomicWriteStream(AtomicFileWriter& writer) : writer_(writer) {}
  void Write(const void* data, std::size_t n) override {
    writer_.Write(std::string_view(static_cast<const char*>(data), n));
    // SaveToStream takes each entry's offset and size from the stream position, so the count has
    // to follow the file offset.
    pos_ += static_cast<std::int64_t>(n);
  }
  void WriteKept(const void* data, std::size_t n) override {
    writer_.WriteKept(std::string_view(static_cast<const char*>(data), n));
    pos_ += static_cast<std::int64_t>(n);
  }

 private:
  AtomicFileWriter& writer_;
};

// One entry of the file being written.
struct TPlannedEntry {
  TTableEntry entry;
  const TTableRef* table = nullptr;  // nullptr: copy the old segment
  std::int64_t oldOffset = 0;
};

}  // namespace

TFileIO::TFileIO(std::string fileName) : fileName_(std::move(fileName)) {}

std::unique_ptr<TFileIO> TFileIO::CreateNew(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  // A bare file name has no parent path, and create_directories would report an error for an empty
  // one.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Error("无法创建文件夹“" + folder.string() + "”：" + ec.message());
  }
  const TFileHeader header = MakeHeader(1, 0);
  WriteFileAtomic(fileName,
                  std::string_view(reinterpret_cast<const char*>(&header), sizeof header));
  return std::make_unique<TFileIO>(fileName);
}

void TFileIO::ReadList(std::string_view key, TDataList& list) const {
  const TTableRef table{key, &list, {}};
  ReadTables(std::span(&table, 1));
}

void TFileIO::WriteList(std::string_view key, TDataList& list) const {
  const TTableRef table{key, &list, {}};
  WriteTables(std::span(&table, 1), {});
}

void TFileIO::ReadTables(std::span<const TTableRef> tables) const {
  TReadStream stream(fileName_);
  const TDirectory dir = ReadDirectory(stream);
  auto tableOf = [&](const TTableEntry& e) -> const TTableRef* {
    for (const TTableRef& t : tables)
      if (EntryName(e) == t.key) return &t;
    return nullptr;
  };
  // All versions are checked in a pass of their own, so that a newer table late in the directory
  // cannot fail the read after earlier lists have been filled.
  for (const TTableEntry& e : dir.entries)
    if (const TTableRef* t = tableOf(e); t && e.Version > t->list->VerControl().Version())
      throw Error(NewerVersionMessage(t->key, e.Version));
  // Segments load in directory order, not in the order of `tables`; entries that no table asks for
  // are skipped.
  for (const TTableEntry& e : dir.entries)
    if (const TTableRef* t = tableOf(e)) t->list->LoadFromStream(e, stream);
}

void TFileIO::WriteTables(std::span<const TTableRef> tables, const TCheckProgressEvent& progress,
                          bool syncToDisk, const std::string& reuse) const {
  TReadStream old(fileName_);
  const TDirectory dir = ReadDirectory(old);

  // The new directory: the old entries in place, then the tables not yet present.
  std::vector<TPlannedEntry> plan;
  plan.reserve(dir.entries.size() + tables.size());
  for (const TTableEntry& e : dir.entries) {
    // The old offset is kept apart because the plan's own Offset is overwritten with the new
    // position below, while the copy still has to seek to the old one.
    TPlannedEntry p{e, nullptr, e.Offset};
    for (const TTableRef& t : tables)
      if (EntryName(e) == StoredKey(t.key)) p.table = &t;
    plan.push_back(p);
  }
  for (const TTableRef& t : tables) {
    const bool present = std::any_of(plan.begin(), plan.end(),
                                     [&](const TPlannedEntry& p) { return p.table == &t; });
    if (!present) plan.push_back({MakeEntry(t.key), &t, 0});
  }

  // Every segment's size and offset, before anything is written.
  std::int64_t offset = kHeaderSize + kEntrySize * static_cast<std::int64_t>(plan.size());
  // The running offset starts behind the header and directory: with two entries that is 28 + 2 ×
  // 64 = 156, and a first segment of 704 bytes puts the second at 860. A copied entry keeps its
  // version and size and only moves.
  for (TPlannedEntry& p : plan) {
    if (p.table) {
      p.entry.Version = p.table->list->VerControl().Version();
      p.entry.Size = p.table->list->DataSize();
    }
    p.entry.Offset = offset;
    offset += p.entry.Size;
  }

  AtomicFileWriter writer(fileName_, syncToDisk, reuse);
  // After the loop `offset` has passed the last segment, so it is the size of the whole new file.
  writer.Reserve(static_cast<unsigned long long>(offset));
  TAtomicWriteStream out(writer);
  // Each table counts as one save: writing all 22 over a new file takes the counter from 1 to 23.
  const TFileHeader header =
      MakeHeader(dir.header.SaveCounter + static_cast<std::uint32_t>(tables.size()),
                 static_cast<std::uint32_t>(plan.size()));
  out.Write(&header, sizeof header);
  // The directory goes out ahead of the segments it describes, in one forward pass, which is why
  // the sizes were needed first.
  for (const TPlannedEntry& p : plan) out.Write(&p.entry, sizeof p.entry);

  std::vector<std::uint8_t> copyBuffer;
  int written = 0;
  for (const TPlannedEntry& p : plan) {
    if (p.table) {
      ++written;
      if (progress)
        progress(written, static_cast<int>(tables.size()), std::string(p.table->progressText));
      TTableEntry produced;
      p.table->list->SaveToStream(produced, out);
      // The directory is already written by now, so a list whose DataSize and SaveToStream
      // disagree has to stop the save here, before Commit.
      if (produced.Offset != p.entry.Offset || produced.Size != p.entry.Size)
        throw std::logic_error("a table segment differs from its worked-out size");
      continue;
    }
    old.Seek(p.oldOffset);
    // Segments are copied in pieces of at most 1 MiB: one of 2.5 MiB takes pieces of 1, 1 and 0.5
    // MiB, and an empty one skips the loop.
    copyBuffer.resize(static_cast<std::size_t>(std::min<std::int64_t>(p.entry.Size, 1 << 20)));
    for (std::int64_t left = p.entry.Size; left > 0;) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20));
      old.Read(copyBuffer.data(), n);
      out.Write(copyBuffer.data(), n);
      left -= static_cast<std::int64_t>(n);
    }
  }
  writer.Commit();
}

}  // namespace morvex
