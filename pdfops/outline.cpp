// Reading and writing a document's outlines.
#include "pdfops/outline.h"

#include <set>

#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include "pdfops/document.h"
#include "pdfops/page_content.h"

namespace morvex::pdfops {
namespace {

std::string TitleOf(QPDFObjectHandle item) {
  QPDFObjectHandle title = item.getKey("/Title");
  // A missing title, one that is not a string and an empty one all come back as "", which the walk
  // treats as untitled.
  return title.isString() ? title.getUTF8Value() : std::string();
}

// A child or sibling link that is an outline item not seen before.
QPDFObjectHandle Link(QPDFObjectHandle item, const char* key, const std::set<QPDFObjGen>& seen) {
  QPDFObjectHandle next = item.getKey(key);
  if (!next.isDictionary()) return QPDFObjectHandle::newNull();
  // Only indirect objects have an identity to compare, and a loop needs an indirect reference.
  // This function only checks the set; the caller has to mark what it accepts.
  if (next.isIndirect() && seen.count(next.getObjGen())) return QPDFObjectHandle::newNull();
  return next;
}

// Resolves a named destination through /Dests or the /Names /Dests tree.
QPDFObjectHandle LookUpName(QPDF& pdf, QPDFObjectHandle name) {
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle found = QPDFObjectHandle::newNull();
  if (name.isName()) {
    QPDFObjectHandle dests = root.getKey("/Dests");
    if (dests.isDictionary()) found = dests.getKey(name.getName());
  } else if (name.isString()) {
    QPDFObjectHandle names = root.getKey("/Names");
    // When /Names is not a dictionary, `tree` takes that same value and fails the next test, so
    // the lookup goes on to /Dests.
    QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : names;
    if (tree.isDictionary()) {
      // The false turns off qpdf's automatic repair of damaged name trees, so a lookup does not
      // change the document.
      QPDFNameTreeObjectHelper helper(tree, pdf, false);
      helper.findObject(name.getUTF8Value(), found);
    }
    if (found.isNull()) {
      QPDFObjectHandle dests = root.getKey("/Dests");
      // Dictionary keys carry their slash, so the string "ch1" is looked up as "/ch1".
      std::string key = "/";
      key += name.getUTF8Value();
      if (dests.isDictionary()) found = dests.getKey(key);
    }
  }
  // An entry is either the destination array itself or a dictionary that holds it under /D.
  if (found.isDictionary()) found = found.getKey("/D");
  return found;
}

}  // namespace

int DestinationPage(QPDF& pdf, QPDFObjectHandle item,
                    const std::map<QPDFObjGen, int>& pageNumbers) {
  try {
    QPDFObjectHandle dest = item.getKey("/Dest");
    // /Dest takes precedence; the action is consulted only when it is absent, and only a /GoTo
    // action counts.
    if (dest.isNull()) {
      QPDFObjectHandle action = item.getKey("/A");
      if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
        dest = action.getKey("/D");
    }
    if (dest.isName() || dest.isString()) dest = LookUpName(pdf, dest);
    if (dest.isDictionary()) dest = dest.getKey("/D");
    if (!dest.isArray() || dest.getArrayNItems() < 1) return 0;
    QPDFObjectHandle page = dest.getArrayItem(0);
    // The first element has to refer to a page object. A plain page number is a direct value and
    // resolves to 0.
    if (!page.isIndirect()) return 0;
    auto found = pageNumbers.find(page.getObjGen());
    return found == pageNumbers.end() ? 0 : found->second;
  } catch (const std::exception&) {
    // A malformed destination costs the item its page number but does not end the collection.
    return 0;
  }
}

std::vector<OutlineItem> CollectOutlines(QPDF& pdf) {
  std::vector<OutlineItem> items;
  QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
  if (!outlines.isDictionary()) return items;

  std::map<QPDFObjGen, int> pageNumbers;
  const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
  for (std::size_t i = 0; i < pages.size(); ++i)
    pageNumbers.emplace(pages[i].getObjGen(), static_cast<int>(i) + 1);

  // `parentMark` is the nearest titled ancestor's markId + 1, or 0, and `depth` is 1 for top-level
  // items.
  struct Frame {
    QPDFObjectHandle item;
    int parentMark;
    int depth;
  };
  std::set<QPDFObjGen> seen;
  // The root is marked first, so a link that leads back to it ends the walk.
  if (outlines.isIndirect()) seen.insert(outlines.getObjGen());
  auto markSeen = [&](QPDFObjectHandle h) {
    if (h.isIndirect()) seen.insert(h.getObjGen());
  };

  // The children of `parent` as walked: the first child (dropped with its subtree
  // when untitled, unless `keepUntitledFirst`) and its following siblings.
  auto childrenOf = [&](QPDFObjectHandle parent, bool keepUntitledFirst) {
    std::vector<QPDFObjectHandle> children;
    QPDFObjectHandle first = Link(parent, "/First", seen);
    if (first.isNull()) return children;
    // Items are marked when they are listed, not when they are visited. A link from deeper down to
    // a sibling still waiting on the stack is therefore dropped and the item is collected once.
    markSeen(first);
    // Leaving out an untitled first child does not end the list: its /Next is still followed
    // below.
    if (keepUntitledFirst || !TitleOf(first).empty()) children.push_back(first);
    for (QPDFObjectHandle next = Link(first, "/Next", seen); !next.isNull();
         next = Link(next, "/Next", seen)) {
      markSeen(next);
      children.push_back(next);
    }
    return children;
  };

  std::vector<Frame> stack;
  std::vector<QPDFObjectHandle> top = childrenOf(outlines, true);
  // The stack hands out the last entry first, so pushing in reverse makes the first item come off
  // first and gives document order.
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, 0, 1});

  int current = 0;
  while (!stack.empty()) {
    Frame frame = stack.back();
    stack.pop_back();
    // An untitled item passes its parent's mark on to its children. For a titled A with child B, A
    // gets markId 0 and sets `own` to 1, so B gets markId 1 and parentId 1.
    int own = frame.parentMark;
    std::string title = TitleOf(frame.item);
    if (!title.empty()) {
      items.push_back({current, frame.parentMark, title,
                       DestinationPage(pdf, frame.item, pageNumbers)});
      ++current;
      own = current;
    }
    // An item at the limit is itself collected, but its children are not looked at.
    if (frame.depth >= kMaxOutlineDepth) continue;
    std::vector<QPDFObjectHandle> children = childrenOf(frame.item, false);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back({*it, own, frame.depth + 1});
  }
  return items;
}

OutlineWriter::OutlineWriter(QPDF& pdf) : pdf_(pdf) {}

void OutlineWriter::RemoveAll() {
  pdf_.getRoot().removeKey("/Outlines");
  // The cached root and the ids go with the old tree. The next Add makes a new root, and ids start
  // at 1 again.
  root_ = QPDFObjectHandle();
  items_.clear();
  parents_.clear();
}

int OutlineWriter::Add(const std::string& title, int parentId, int page) {
  const std::vector<QPDFObjectHandle>& pages = pdf_.getAllPages();
  if (parentId < 0 || parentId > static_cast<int>(items_.size())) return 0;
  // This also turns away a document without pages, which pages.front() below relies on.
  if (page < 1 || page > static_cast<int>(pages.size())) return 0;

  // The root is made on demand, so a document that gets no items gets no /Outlines either.
  if (!root_.isInitialized()) {
    root_ = pdf_.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 0 >>"));
    pdf_.getRoot().replaceKey("/Outlines", root_);
  }
  QPDFPageObjectHelper first(pages.front());
  const double top = MediaBoxOf(first).Height();

  QPDFObjectHandle parent = parentId == 0 ? root_ : items_[parentId - 1];
  QPDFObjectHandle item = pdf_.makeIndirectObject(QPDFObjectHandle::newDictionary());
  item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
  item.replaceKey("/Parent", parent);
  // The destination reads [page /XYZ null top null]; the nulls leave the reader's horizontal
  // position and zoom as they are.
  QPDFObjectHandle dest = QPDFObjectHandle::newArray();
  dest.appendItem(pages[page - 1]);
  dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
  dest.appendItem(QPDFObjectHandle::newNull());
  dest.appendItem(QPDFObjectHandle::newReal(PdfNumber(top)));
  dest.appendItem(QPDFObjectHandle::newNull());
  item.replaceKey("/Dest", dest);

  // New items go to the end of the parent's list. The old last item is linked both ways with the
  // new one, and a parent without children gets it as /First too.
  QPDFObjectHandle last = parent.getKey("/Last");
  if (last.isDictionary()) {
    last.replaceKey("/Next", item);
    item.replaceKey("/Prev", last);
  } else {
    parent.replaceKey("/First", item);
  }
  parent.replaceKey("/Last", item);

  // Every item is open: each ancestor counts all of its descendants.
  for (int id = parentId; ; id = parents_[id - 1]) {
    // The walk goes up from the parent and adds 1 at each level. Adding A at the top sets the root
    // to 1; adding B under A then sets A to 1 and the root to 2.
    QPDFObjectHandle node = id == 0 ? root_ : items_[id - 1];
    QPDFObjectHandle count = node.getKey("/Count");
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(
                                  (count.isInteger() ? count.getIntValue() : 0) + 1));
    // The test comes after the update so that the root is counted as well, and before the step
    // that would index parents_ with -1.
    if (id == 0) break;
  }
  // Both vectors grow together, and only once the item is linked. The id is the new size, so an
  // item's entries are at id - 1.
  items_.push_back(item);
  parents_.push_back(parentId);
  return static_cast<int>(items_.size());
}

void OutlineWriter::ShowOutlines() {
  pdf_.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

}  // namespace morvex::pdfops
