// The table container file: reading named tables into lists and writing lists back.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/check_progress.h"

namespace morvex {

class TDataList;

// One table of a read or a write: its key (the directory name), its list, and the
// progress text shown before it is written.
struct TTableRef {
  std::string_view key;
  TDataList* list;
  std::string_view progressText;
};

// The container file at one path. It keeps no handle and no content between calls.
//
// Every read first checks the header ("文件标示不对！", "文件大版本号不对！",
// "文件小版本号不对！") and the directory (EReadError, "文件数据已损坏！"); every
// write replaces the file all or nothing: a temporary file in the same folder is
// written in one pass and renamed over it, so a failure at any point leaves the file
// byte for byte as it was and no temporary file behind.
class TFileIO {
 public:
  // For an existing file: stores the name, reads nothing.
  explicit TFileIO(std::string fileName);

  // Creates the file's folder with any missing parents, replaces any file of that
  // name by a 28-byte file holding only the header (save counter 1, no entries) and
  // returns a TFileIO on it.
  static std::unique_ptr<TFileIO> CreateNew(const std::string& fileName);

  const std::string& FileName() const { return fileName_; }

  // Appends the records of the entry named `key` (byte for byte) to `list`; a missing
  // key leaves the list as it was. On a damaged segment the records completed before
  // the damage stay in the list.
  void ReadList(std::string_view key, TDataList& list) const;

  // Stores `list` as the table `key` (cut to 25 bytes): an entry already present keeps
  // its directory position, a new one is appended; every other segment is copied
  // unchanged with its version. The save counter rises by 1.
  void WriteList(std::string_view key, TDataList& list) const;

  // Reads several tables in one pass over the file. Every entry's version is checked
  // before any list changes. Errors pass out unchanged; the caller clears the lists.
  void ReadTables(std::span<const TTableRef> tables) const;

  // Writes several tables in one pass (see WriteList): each segment's size is worked
  // out first, then the new file is streamed once. `progress` (may be empty) is called
  // with (n, number of tables, text) before the n-th table's segment is produced. The
  // save counter rises by the number of tables. `syncToDisk` false skips the fsync,
  // for scratch copies only; `reuse` names a scratch file that the new file may be
  // written over (see AtomicFileWriter).
  void WriteTables(std::span<const TTableRef> tables, const TCheckProgressEvent& progress,
                   bool syncToDisk = true, const std::string& reuse = {}) const;

 private:
  std::string fileName_;
};

}  // namespace morvex
