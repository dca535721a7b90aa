// Bookmarks: writing, reading back, real files and hostile outline trees.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fixtures.h"
#include "pdfops/api.h"
#include "pdfops/log.h"

namespace morvex::pdfops {
namespace {

using test::OutlineNode;

// (title, parent id, page) of every collected bookmark, read through the exports.
using Item = std::tuple<std::string, int, int>;
// Drives the bookmark exports, which work on one shared open object, and compares the outline tree
// they write or read with the expected one. Writing goes Begin, Clear, Add, Save, and Save closes
// the object; reading goes Init, count, items, Fin, which the helper here wraps into one list.
// Items come back depth first, and a parent id is the parent's position in that list counted from
// 1, with 0 for the top level. A null title is turned into a visible marker, so that it fails the
// comparison instead of crashing.
std::vector<Item> ReadBookmarks(const std::string& pdf) {
  std::vector<Item> items;
  EXPECT_EQ(api::InitBookMark(pdf.c_str()), 1) << LastError();
  int count = api::GetBookCount();
  for (int i = 0; i < count; ++i) {
    int parent = -1, page = -1;
    const char* title = nullptr;
    EXPECT_EQ(api::GetBookMark(i, &parent, &page, &title), 1) << LastError();
    items.emplace_back(title ? title : "<null>", parent, page);
  }
  EXPECT_EQ(api::FinBookMark(), 1);
  return items;
}

class BookmarksTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogFolder(dir / "log/"); }
  void TearDown() override {
    // Closes whatever a test, or an assertion that ended it early, left open, so that the next
    // test starts without an object. With nothing open it just returns 0.
    api::FinBookMark();
    SetLogFolder("");
  }
  TempDir dir;
};

TEST_F(BookmarksTest, WriteAndReadBack) {
  // Page 1 is taller than the others: every destination's top is page 1's height.
  std::string tall = dir / "tall.pdf", low = dir / "low.pdf", f = dir / "f.pdf";
  test::WriteTextPdf(tall, {"P1"}, 595, 842);
  test::WriteTextPdf(low, {"P2", "P3"}, 595, 600);
  const char* parts[] = {tall.c_str(), low.c_str()};
  // The 1 is the last index of `parts`, so both files are merged and pages 2 and 3 come from the
  // lower one.
  ASSERT_EQ(api::MergePDF(parts, 1, f.c_str()), 1);

  ASSERT_EQ(api::BeginBookMark(f.c_str()), 1);
  ASSERT_EQ(api::ClearBookMark(), 1);
  int id1 = api::AddBookMark("第一章", 0, 1);
  EXPECT_EQ(id1, 1);
  EXPECT_EQ(api::AddBookMark("第二章", 0, 3), 2);
  // Added third and given id 3, but placed under the first chapter. Reading back numbers by
  // position in the tree, so it then comes second, ahead of the other chapter.
  EXPECT_EQ(api::AddBookMark("1.1", id1, 2), 3);
  ASSERT_EQ(api::SaveBookMark(f.c_str()), 1) << LastError();
  EXPECT_EQ(api::GetBookCount(), -1);  // the object was closed
  EXPECT_TRUE(test::QpdfCheck(f));

  EXPECT_EQ(ReadBookmarks(f),
            (std::vector<Item>{{"第一章", 0, 1}, {"1.1", 1, 2}, {"第二章", 0, 3}}));

  // What qpdf sees: page mode, titles, destination pages and tops.
  const std::string script =
      "import json,sys\n"
      "j=json.load(sys.stdin)\n"
      "objs=j['qpdf'][1]\n"
      "root=objs['obj:'+objs['trailer']['value']['/Root']]['value']\n"
      "print(root.get('/PageMode'))\n"
      "def walk(items):\n"
      "  for o in items:\n"
      "    print(o['title'], o['destpageposfrom1'], o['dest'][3])\n"
      "    walk(o['kids'])\n"
      "walk(j['outlines'])\n";
  // Kept in a file so that the script's quotes and line breaks need no escaping on the shell
  // command line.
  WriteBytes(dir / "outlines.py", script);
  CommandResult json =
      RunShell("qpdf --json=2 " + ShellQuote(f) + " | python3 " + ShellQuote(dir / "outlines.py"),
               StandardError::kDropped);
  // Pages 2 and 3 are 600 high, yet their tops read 842 as well, which is page 1's height.
  EXPECT_EQ(json.output, "/UseOutlines\n第一章 1 842\n1.1 2 842\n第二章 3 842\n");
}

TEST_F(BookmarksTest, SavingUnderAnotherNameLeavesTheSource) {
  std::string f = dir / "f.pdf", out = dir / "out.pdf";
  test::WriteOutlinedPdf(f, {"P1", "P2"}, {{"Old", 2, {}}});
  // The bytes are compared after the save to show that Begin and Clear work in memory and only the
  // name given to Save is written.
  const std::string before = ReadBytes(f);
  ASSERT_EQ(api::BeginBookMark(f.c_str()), 1);
  ASSERT_EQ(api::ClearBookMark(), 1);
  ASSERT_EQ(api::AddBookMark("New", 0, 2), 1);
  ASSERT_EQ(api::SaveBookMark(out.c_str()), 1) << LastError();
  EXPECT_EQ(ReadBytes(f), before);
  EXPECT_EQ(ReadBookmarks(out), (std::vector<Item>{{"New", 0, 2}}));
  EXPECT_EQ(ReadBookmarks(f), (std::vector<Item>{{"Old", 0, 2}}));
}

TEST_F(BookmarksTest, FixtureTreeReadsDepthFirst) {
  std::string f = dir / "tree.pdf";
  // Each node points to its own page, so a mixed-up node shows in the page as well as the title. B
  // is the fourth item collected, which makes its id 4 and gives B1 the parent 4.
  test::WriteOutlinedPdf(f, {"1", "2", "3", "4", "5"},
                         {{"A", 1, {{"A1", 2, {}}, {"A2", 3, {}}}}, {"B", 4, {{"B1", 5, {}}}}});
  EXPECT_EQ(ReadBookmarks(f), (std::vector<Item>{
                                  {"A", 0, 1}, {"A1", 1, 2}, {"A2", 1, 3}, {"B", 0, 4}, {"B1", 4, 5}}));
}

TEST_F(BookmarksTest, UntitledItems) {
  // A first child without a title is skipped with its subtree; a later untitled
  // sibling is not collected, but its children are, under the nearest titled ancestor.
  std::string f = dir / "untitled.pdf";
  test::WriteOutlinedPdf(
      f, {"1", "2"},
      {{"T", 1, {{"", 1, {{"X", 2, {}}}}, {"Y", 2, {}}, {"", 1, {{"Z", 2, {}}}}}},
       {"", 1, {{"K", 1, {}}}}});
  // X is lost with its untitled parent, the first child of T. Z moves up to T, id 1, because its
  // untitled parent is a later sibling. K has no titled ancestor and gets 0.
  EXPECT_EQ(ReadBookmarks(f), (std::vector<Item>{{"T", 0, 1}, {"Y", 1, 2}, {"Z", 1, 2}, {"K", 0, 1}}));
}

TEST_F(BookmarksTest, TheSharedMimeInfoDocument) {
  std::vector<Item> items = ReadBookmarks(test::kMimeInfoPdf);
  ASSERT_EQ(items.size(), 24u);
  EXPECT_EQ(items[0], Item("1. Introduction", 0, 1));
  EXPECT_EQ(items[4], Item("2. Unified system", 0, 2));
  // The parent 5 is the item at index 4, checked just above: ids are one higher than indexes. In
  // the same way 23 in the last check means the item at index 22.
  EXPECT_EQ(items[5], Item("2.1. Directory layout", 5, 2));
  EXPECT_EQ(items[23], Item("References", 23, 17));
}

TEST_F(BookmarksTest, NoObjectOpen) {
  // With no object open, Add and the count return -1 and the others return 0. The count differs
  // because 0 is a valid answer for a file without bookmarks.
  EXPECT_EQ(api::ClearBookMark(), 0);
  EXPECT_EQ(api::AddBookMark("X", 0, 1), -1);
  EXPECT_EQ(api::GetBookCount(), -1);
  EXPECT_EQ(api::SaveBookMark((dir / "x.pdf").c_str()), 0);
  // An arbitrary value that shows a failed GetBookMark leaves its outputs as they were.
  int parent = 7;
  EXPECT_EQ(api::GetBookMark(0, &parent, nullptr, nullptr), 0);
  EXPECT_EQ(parent, 7);
  EXPECT_EQ(api::FinBookMark(), 0);
  // None of these calls sets an error, so here the return value is the caller's only sign of
  // failure.
  EXPECT_EQ(LastError(), "");
  EXPECT_FALSE(Exists(dir / "x.pdf"));
}

TEST_F(BookmarksTest, Errors) {
  std::string f = dir / "f.pdf";
  test::WriteTextPdf(f, {"1", "2", "3"});
  ASSERT_EQ(api::BeginBookMark(f.c_str()), 1);
  ASSERT_EQ(api::ClearBookMark(), 1);
  // The file has 3 pages and page numbers start at 1, so both 9 and 0 are refused.
  EXPECT_EQ(api::AddBookMark("X", 0, 9), -1);
  EXPECT_EQ(LastError(), "添加第[9]页书签：[X]失败:");
  EXPECT_EQ(api::AddBookMark("X", 0, 0), -1);
  EXPECT_EQ(api::AddBookMark("Y", 5, 1), -1);  // no such parent
  EXPECT_EQ(LastError(), "添加第[1]页书签：[Y]失败:");
  // The three refused calls used up no id, so the first accepted bookmark is still 1. Its success
  // also clears the error they left.
  EXPECT_EQ(api::AddBookMark("Z", 0, 1), 1);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(api::FinBookMark(), 1);

  // An index outside the collected items.
  std::string tree = dir / "tree.pdf";
  test::WriteOutlinedPdf(tree, {"1"}, {{"A", 1, {}}, {"B", 1, {}}});
  ASSERT_EQ(api::InitBookMark(tree.c_str()), 1);
  ASSERT_EQ(api::GetBookCount(), 2);
  // Two items give the valid indexes 0 and 1, so 2 is the first one outside.
  EXPECT_EQ(api::GetBookMark(2, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(LastError(), "List index out of bounds (2)");
  EXPECT_EQ(api::GetBookMark(-1, nullptr, nullptr, nullptr), 0);
  const char* title = nullptr;
  // A failed lookup does not spoil the object: a valid index still works afterwards, and outputs
  // that are not wanted may be null.
  EXPECT_EQ(api::GetBookMark(1, nullptr, nullptr, &title), 1);
  EXPECT_STREQ(title, "B");
  EXPECT_EQ(api::FinBookMark(), 1);

  // Reading a file without bookmarks, and one that does not exist.
  ASSERT_EQ(api::InitBookMark(f.c_str()), 1);
  EXPECT_EQ(api::GetBookCount(), 0);
  // Called while the previous reading object is still open. After the failure the count is 0, not
  // the -1 that means no object.
  EXPECT_EQ(api::InitBookMark((dir / "missing.pdf").c_str()), 0);
  EXPECT_NE(LastError(), "");
  EXPECT_EQ(api::GetBookCount(), 0);
}

TEST_F(BookmarksTest, AddingWithoutClearNeverWritesAnEmptyDocument) {
  std::string f = dir / "f.pdf";
  test::WriteTextPdf(f, {"1", "2"});
  const std::string before = ReadBytes(f);
  ASSERT_EQ(api::BeginBookMark(f.c_str()), 1);
  // Clear is a required step between Begin and Add. Without it Add fails, and the save that
  // follows must refuse to write as well and leave the file alone.
  EXPECT_EQ(api::AddBookMark("第一章", 0, 1), -1);
  EXPECT_EQ(LastError(), "添加第[1]页书签：[第一章]失败:");
  EXPECT_EQ(api::SaveBookMark(f.c_str()), 0);
  // Save resets the error although it fails, so a caller has to fetch the message of a failed Add
  // before saving.
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(ReadBytes(f), before);
  EXPECT_EQ(api::GetBookCount(), -1);  // Save freed the object
}

TEST_F(BookmarksTest, AFailedClearLeavesADamagedFileAlone) {
  std::string f = dir / "damaged.pdf";
  test::WriteTruncatedPdf(f);
  const std::string before = ReadBytes(f);
  // Begin accepts even a file cut in half. The damage shows first in Clear, and only through its
  // return value, as the error stays empty.
  ASSERT_EQ(api::BeginBookMark(f.c_str()), 1);
  EXPECT_EQ(api::ClearBookMark(), 0);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(api::SaveBookMark(f.c_str()), 0);
  EXPECT_EQ(ReadBytes(f), before);
}

TEST_F(BookmarksTest, ClearRemovesNestedOutlines) {
  std::string f = dir / "nested.pdf";
  test::WriteOutlinedPdf(f, {"1", "2"},
                         {{"a", 1, {{"b", 2, {{"c", 1, {}}}}}}, {"d", 2, {{"e", 1, {}}}}});
  // Proves that all five nodes, three levels deep at most, are there beforehand, so the single
  // bookmark read at the end shows a real removal.
  ASSERT_EQ(ReadBookmarks(f).size(), 5u);
  ASSERT_EQ(api::BeginBookMark(f.c_str()), 1);
  ASSERT_EQ(api::ClearBookMark(), 1);
  ASSERT_EQ(api::AddBookMark("新", 0, 1), 1);
  ASSERT_EQ(api::SaveBookMark(f.c_str()), 1) << LastError();
  EXPECT_EQ(ReadBookmarks(f), (std::vector<Item>{{"新", 0, 1}}));
  EXPECT_TRUE(test::QpdfCheck(f));
}

TEST_F(BookmarksTest, HostileOutlineTreesEnd) {
  std::string loop = dir / "loop.pdf";
  test::WriteLoopingOutlinePdf(loop);
  // Each of the three items is collected once although the /Next links run in a circle, so the
  // reader has to notice items it has already visited.
  EXPECT_EQ(ReadBookmarks(loop), (std::vector<Item>{{"L1", 0, 1}, {"L2", 0, 2}, {"L3", 0, 3}}));

  std::string deep = dir / "deep.pdf";
  test::WriteDeepOutlinePdf(deep, 10000);
  std::vector<Item> items = ReadBookmarks(deep);
  ASSERT_FALSE(items.empty());
  // Only an upper limit is checked: the reader may stop before the deepest level, but it must
  // return and keep the first levels right.
  EXPECT_LE(items.size(), 10000u);
  EXPECT_EQ(items[1], Item("D1", 1, 1));
}

}  // namespace
}  // namespace morvex::pdfops
