// One file whose bookmarks are written or read: the object behind the bookmark exports.
//
// Writing: Open, Clear (loads the file and removes its outlines), Add..., Save.
// Reading: Open, Load, Count and Item..., then the object is dropped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdfops/outline.h"

namespace morvex::pdfops {

class PdfDocument;

class BookmarkFile {
 public:
  // Remembers `pdfFile`; nothing is read yet.
  explicit BookmarkFile(std::string pdfFile);
  ~BookmarkFile();

  // Loads the file and removes all its outlines. False on any error (which is
  // logged); the document is then not loaded.
  bool Clear();

  // Adds a bookmark under `parentId` (0: top level) pointing to `page`; returns its
  // id. Throws "添加第[page]页书签：[title]失败:<reason>" when no document is loaded,
  // the parent or the page does not exist (empty reason), or qpdf fails.
  int Add(const std::string& title, int parentId, int page);

  // Saves the loaded document with its new outlines, opening with the outline
  // panel, to `pdfFile`. False, writing nothing, when no document was loaded.
  // Write errors are thrown.
  bool Save(const std::string& pdfFile);

  // Reads the file's outlines into the collected list. Throws when the file cannot
  // be read; the list is then empty.
  void Load();

  int Count() const { return static_cast<int>(items_.size()); }

  // The collected item at `index`; throws an index error outside 0..Count()-1.
  const OutlineItem& Item(int index) const;

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::unique_ptr<PdfDocument> doc_;
  std::optional<OutlineWriter> writer_;
  std::vector<OutlineItem> items_;
};

}  // namespace morvex::pdfops
