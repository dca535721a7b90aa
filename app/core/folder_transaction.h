// FolderTransaction: several files of one folder replaced together, all or nothing,
// with a backup of each replaced file kept until the whole change is done.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// Makes the changes to a set of files in one folder revocable as a whole. Before a
// file is replaced (by an atomic writer, which renames a new file over it), Keep keeps
// the current one under its backup name: a hard link, or a copy where the file system
// refuses links. Rollback then renames every backup over its file, removes the files
// that did not exist before and the folders the transaction made, so that the folder
// is byte for byte as it was; Commit removes the backups. Destroying a transaction
// that was neither committed nor rolled back rolls it back.
//
// Backups are named "." + the file's name + ".save-backup" beside the file. A
// transaction that could not end (a crash) leaves them behind; RemoveStaleBackups
// removes them before the next one starts. Backups and the files they keep must not
// be changed in place while the transaction lives: the atomic writers never do.
class FolderTransaction {
 public:
  // A transaction on the folder `folder` (ending with "/"). Touches nothing yet.
  explicit FolderTransaction(std::string folder);
  ~FolderTransaction();
  FolderTransaction(const FolderTransaction&) = delete;
  FolderTransaction& operator=(const FolderTransaction&) = delete;

  // Creates the folder with every missing parent; Rollback removes the ones made here
  // again (when empty). Throws morvex::Error "无法创建文件夹“…”：" + reason.
  void CreateFolder();
  // Removes the backups of the files `names` that an earlier transaction left.
  void RemoveStaleBackups(const std::vector<std::string_view>& names);
  // Prepares the replacement of the folder's file `name`: a file (or link) there is
  // kept under its backup name, a missing one is noted to be removed by Rollback.
  // Anything else there (a folder) is left alone: the write that follows fails on it.
  // Once per name. Throws morvex::Error when the backup cannot be made; the folder
  // then holds no backup of `name`.
  void Keep(std::string_view name);
  // Ends the transaction keeping the new files: the backups are removed.
  void Commit();
  // Ends the transaction undoing it: every kept file is put back, files that were
  // missing are removed, the folders CreateFolder made are removed. Never throws; a
  // backup that cannot be put back stays under its backup name.
  void Rollback();

 private:
  struct Entry {
    std::string name;
    bool existed = false;  // a backup keeps the old file
  };
  std::string PathOf(std::string_view name) const;
  std::string BackupOf(std::string_view name) const;

  std::string folder_;
  std::vector<Entry> entries_;
  std::vector<std::string> createdFolders_;  // outermost first
  bool open_ = true;
};

namespace testing {
// Makes every following FolderTransaction::Keep act as on a file system that refuses
// hard links, so that it copies (false: links again). For tests only.
void SetBackupLinksFail(bool fail);
// Calls `action` with the file's name at the end of every following successful Keep,
// right before the file is replaced, so that a test can make that one write fail
// (empty: no call). For tests only.
void SetAfterKeep(std::function<void(std::string_view name)> action);
}  // namespace testing

}  // namespace morvex
