// One file whose bookmarks are written or read.
#include "pdfops/bookmarks.h"

#include "pdfops/document.h"
#include "pdfops/file_ops.h"
#include "pdfops/log.h"
#include "pdfops/messages.h"
#include "pdfops/pdf_writer.h"
#include "platform/error.h"

namespace morvex::pdfops {

BookmarkFile::BookmarkFile(std::string pdfFile) : fileName_(std::move(pdfFile)) {}

// Defined here because destroying the unique_ptr needs the complete PdfDocument, which the header
// only declares.
BookmarkFile::~BookmarkFile() = default;

bool BookmarkFile::Clear() {
  // The writer goes before the document because it was made from that document's QPDF.
  writer_.reset();
  doc_.reset();
  try {
    auto doc = PdfDocument::Open(fileName_);
    // Reads the page tree now, so a file whose pages cannot be read fails before anything is
    // stored in the members.
    doc->Pages();
    OutlineWriter writer(doc->Qpdf());
    writer.RemoveAll();
    doc_ = std::move(doc);
    writer_.emplace(doc_->Qpdf());
    return true;
  } catch (const std::exception& e) {
    Log(std::string("ClearBookMark: ") + e.what());
    writer_.reset();
    doc_.reset();
    return false;
  }
}

int BookmarkFile::Add(const std::string& title, int parentId, int page) {
  if (!doc_) throw Error(msg::AddBookMarkFailed(page, title, ""));
  int id = 0;
  try {
    id = writer_->Add(title, parentId, page);
  } catch (const std::exception& e) {
    throw Error(msg::AddBookMarkFailed(page, title, e.what()));
  }
  // Id 0 means no bookmark was made. This throw stays outside the try block so that its message is
  // not wrapped a second time.
  if (id == 0) throw Error(msg::AddBookMarkFailed(page, title, ""));
  return id;
}

bool BookmarkFile::Save(const std::string& pdfFile) {
  if (!doc_) return false;
  writer_->ShowOutlines();
  WritePdf(doc_->Qpdf(), pdfFile,
           SameFile(pdfFile, fileName_) ? WriteTarget::kReplace : WriteTarget::kNewFile);
  return true;
}

void BookmarkFile::Load() {
  items_.clear();
  // The document is local: only the collected items outlive this call, and Add and Save still find
  // no loaded document.
  auto doc = PdfDocument::Open(fileName_);
  items_ = CollectOutlines(doc->Qpdf());
}

const OutlineItem& BookmarkFile::Item(int index) const {
  if (index < 0 || index >= Count()) throw Error(msg::IndexOutOfBounds(index));
  return items_[static_cast<std::size_t>(index)];
}

}  // namespace morvex::pdfops
