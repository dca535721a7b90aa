// Reading and writing a document's outlines (bookmarks) with qpdf.
//
// Outline trees come from outside files: they are walked without recursion, with a
// visited set (a /Next or /First that points back ends the walk there) and a depth
// limit. qpdf reads outlines but does not write them, so new items are built here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace morvex::pdfops {

// One collected bookmark.
struct OutlineItem {
  int markId = 0;    // 0-based position in the collected list
  int parentId = 0;  // 0 at the top, otherwise the parent's markId + 1
  std::string title;
  int page = 0;      // 1-based; 0 when the destination does not resolve
};

// Items deeper than this are not collected.
inline constexpr int kMaxOutlineDepth = 256;

// Collects the titled outline items of `pdf` in pre-order, a parent before its
// children. A first child without a title is skipped with its subtree; later
// untitled siblings are walked, and the children of an untitled item get the
// nearest titled ancestor's id + 1 (0 at the top). The document is not changed.
std::vector<OutlineItem> CollectOutlines(QPDF& pdf);

// The 1-based page that an outline item's /Dest or /A /GoTo /D points to, looking
// named destinations up in /Dests and the /Names /Dests tree; 0 when unresolved.
// `pageNumbers` maps each page object to its number.
int DestinationPage(QPDF& pdf, QPDFObjectHandle item,
                    const std::map<QPDFObjGen, int>& pageNumbers);

// Builds new outlines in a document whose old ones were removed.
class OutlineWriter {
 public:
  explicit OutlineWriter(QPDF& pdf);

  // Removes every outline: the catalog's /Outlines goes.
  void RemoveAll();

  // Adds an item titled `title` under `parentId` (0: top level; otherwise an id
  // returned earlier), pointing to the top of page `page`. Returns the new id, the
  // 1-based creation order. Returns 0 when the parent or the page does not exist.
  int Add(const std::string& title, int parentId, int page);

  // Makes readers open the document with the outline panel shown.
  void ShowOutlines();

 private:
  QPDF& pdf_;
  QPDFObjectHandle root_;                 // the /Outlines dictionary, made on first Add
  std::vector<QPDFObjectHandle> items_;   // by id - 1
  std::vector<int> parents_;              // parent id of each item
};

}  // namespace morvex::pdfops
