// GetNodeByIndex over a Qt item model: pre-order, collapsed nodes counted.
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "app/ui/tree_nodes.h"

namespace morvex {
namespace {

// A{A1, A2{A2a}}, B
void FillTree(QStandardItemModel& model) {
  // Items pass to the parent they are appended to and finally to the model, which deletes them, so
  // nothing is freed here.
  auto* a = new QStandardItem("A");
  a->appendRow(new QStandardItem("A1"));
  auto* a2 = new QStandardItem("A2");
  a2->appendRow(new QStandardItem("A2a"));
  a->appendRow(a2);
  model.appendRow(a);
  model.appendRow(new QStandardItem("B"));
}

TEST(GetNodeByIndexTest, WalksThePreOrder) {
  QStandardItemModel model;
  FillTree(model);
  // Counting starts at 1 and a subtree comes before the next sibling, so B is 5, after A2a at 4.
  // Numbers outside 1 to 5 give an invalid index.
  const struct {
    int n;
    const char* name;  // nullptr: none
  } cases[] = {{1, "A"}, {2, "A1"}, {3, "A2"}, {4, "A2a"}, {5, "B"},
               {0, nullptr}, {6, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    const QModelIndex node = GetNodeByIndex(model, c.n);
    if (c.name == nullptr) {
      EXPECT_FALSE(node.isValid()) << c.n;
    } else {
      // ASSERT stops before data is read from an invalid index.
      ASSERT_TRUE(node.isValid()) << c.n;
      EXPECT_EQ(node.data().toString(), QString::fromUtf8(c.name)) << c.n;
      EXPECT_EQ(node.column(), 0);
    }
  }
}

TEST(GetNodeByIndexTest, EmptyModelHasNoNode) {
  QStandardItemModel model;
  EXPECT_FALSE(GetNodeByIndex(model, 1).isValid());
}

TEST(GetNodeByIndexTest, FlatTableRowsAreTheNodes) {
  // Rows are counted, not cells: the table has 12 cells but only 4 nodes, so 5 finds nothing.
  QStandardItemModel model(4, 3);
  for (int r = 0; r < 4; ++r) model.setItem(r, 0, new QStandardItem());
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(GetNodeByIndex(model, n).row(), n - 1);
  EXPECT_FALSE(GetNodeByIndex(model, 5).isValid());
}

}  // namespace
}  // namespace morvex
