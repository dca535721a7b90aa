// The document operations: merge, split, page count, page move, save-as, page numbers.
//
// Paths are UTF-8. Every operation reads its inputs as untrusted files and writes
// through WritePdf, so a failure leaves an existing target byte-identical. Errors
// are thrown (morvex::Error or qpdf's exceptions); the exports add their prefixes.
#pragma once

#include <string>
#include <vector>

namespace morvex::pdfops {

// Merges the pages of the existing files among `files`, in order, into `out`.
// An output that is not one of the inputs is removed first; one that is an input is
// replaced only at the end. With fewer than two existing inputs nothing is written
// and the result is false; otherwise it is whether `out` exists afterwards.
bool MergeFiles(const std::vector<std::string>& files, const std::string& out);

// Writes the pages of `pdf` named by the page ranges `ranges` ("1-3,5"), in document
// order, to `out`. A page outside the document is an error naming it.
bool SplitFile(const std::string& pdf, const std::string& ranges, const std::string& out);

// The page count of `pdf`; 0 for a missing file.
int PageCountOf(const std::string& pdf);

// Moves page `source` to position `destination` (both 1-based), in place.
bool MovePage(const std::string& pdf, int source, int destination);

// Saves `source` as `dest`; the result is whether `dest` exists.
bool SaveFileAs(const std::string& source, const std::string& dest);

// Writes page numbers in Helvetica 8 at the middle of each page, 15 pt above its
// lower edge; without `includeFirstPage` page 1 gets none and page 2 shows 1.
// False for a missing file.
bool AddPageNumbers(const std::string& pdf, bool includeFirstPage);

// The pages named by `ranges` in a document of `pageCount` pages, sorted, each once.
std::vector<int> ParsePageRanges(const std::string& ranges, int pageCount);

// Files with more inputs than this are merged with their files closed between reads.
inline constexpr std::size_t kOpenFilesLimit = 200;

}  // namespace morvex::pdfops
