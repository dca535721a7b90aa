// Tests of the item models of the outline and the data tree: items stand for their
// paths, a band dropped in the outline moves among its siblings as one step, data
// entries drag with the payload the design view takes.
#include <gtest/gtest.h>

#include <memory>

#include <QMimeData>

#include "reports/designer/commands.h"
#include "reports/designer/data_drag.h"
#include "reports/designer/tree_models.h"
#include "reports/engine/template_xml.h"
#include "tests/reports/designer/design_fixtures.h"

namespace rpt::design {
namespace {

using namespace test;

using TreeModels = OverJbxx;

// Goes from a path to its index and back to a selection, so a mismatch in either direction shows.
TEST_F(TreeModels, OutlineItemsStandForTheirPathsAndFollowTheDocument) {
  Document d(start_, "t.fr3", true, false);
  OutlineItemModel model(d, nullptr);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.index(0, 0).data().toString(), "第1页");
  // A page item selects nothing. Which page it stands for comes from pageAt instead.
  EXPECT_TRUE(model.selectionAt(model.index(0, 0)).empty());
  EXPECT_EQ(model.pageAt(model.index(0, 0)), 0);
  for (const BandPath& b : {kOverlay, kHeader, kMaster, kFooter}) {
    const QModelIndex i = model.indexOf(b);
    ASSERT_TRUE(i.isValid());
    EXPECT_TRUE(model.selectionAt(i) == Selection::OfBand(b));
  }
  for (const ObjectPath& o : PageObjects(start_, 0)) {
    const QModelIndex i = model.indexOf(o);
    ASSERT_TRUE(i.isValid());
    EXPECT_TRUE(model.selectionAt(i) == Selection::OfObjects({o}));
    EXPECT_FALSE(model.flags(i) & Qt::ItemIsDragEnabled) << "objects do not drag";
  }
  EXPECT_EQ(model.indexOf(kMaster).data().toString(), "主数据: Master");
  // Comes last because a QModelIndex does not survive a rebuild of its model. Indexes have to be
  // fetched again after this point.
  AddPage(d);
  EXPECT_EQ(model.rowCount(), 2) << "rebuilt on modelChanged";
}

// The page starts as overlay, header, master, footer. Qt describes a drop either as row -1 with
// the item dropped on as parent, or as a row among the parent's children. Both forms have to end
// in the right order.
TEST_F(TreeModels, ABandDroppedOnASiblingTakesItsPlace) {
  struct Case {
    const char* what;
    BandPath dragged;
    // A function and not a stored index, because an index belongs to one model and each case
    // builds its own.
    std::function<void(const OutlineItemModel&, int& row, QModelIndex& parent)> where;
    std::vector<BandKind> kinds;  // the page's bands after
  } cases[] = {
      {"on a band above", kFooter, [](const OutlineItemModel& m, int& row, QModelIndex& parent) {
         // The footer, at 3, takes the header's index 1, and header and master move down by one.
         row = -1;
         parent = m.indexOf(kHeader);
       },
       {BandKind::kOverlay, BandKind::kPageFooter, BandKind::kPageHeader, BandKind::kMasterData}},
      {"on a band below", kOverlay, [](const OutlineItemModel& m, int& row, QModelIndex& parent) {
         // Moving down, the overlay takes the master's old index 2. Header and master close the
         // gap, so it ends up behind the master.
         row = -1;
         parent = m.indexOf(kMaster);
       },
       {BandKind::kPageHeader, BandKind::kMasterData, BandKind::kOverlay, BandKind::kPageFooter}},
      {"before the first band", kMaster, [](const OutlineItemModel& m, int& row, QModelIndex& parent) {
         row = 0;
         parent = m.index(0, 0);
       },
       {BandKind::kMasterData, BandKind::kOverlay, BandKind::kPageHeader, BandKind::kPageFooter}},
      {"after the last band", kHeader, [](const OutlineItemModel& m, int& row, QModelIndex& parent) {
         parent = m.index(0, 0);
         // The parent has to be set first, since the count is read from it. Row 4 lies past the
         // last band and becomes index 3 once the header has left its old place.
         row = m.rowCount(parent);
       },
       {BandKind::kOverlay, BandKind::kMasterData, BandKind::kPageFooter, BandKind::kPageHeader}},
      {"between two bands below", kOverlay, [](const OutlineItemModel& m, int& row, QModelIndex& parent) {
         // Rows count the bands before the move. Taking the overlay out of index 0 shifts the
         // rest, so row 2 becomes index 1.
         row = 2;  // before the master band
         parent = m.index(0, 0);
       },
       {BandKind::kPageHeader, BandKind::kOverlay, BandKind::kMasterData, BandKind::kPageFooter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document d(start_, "t.fr3", true, false);
    OutlineItemModel model(d, nullptr);
    // The caller owns what mimeData returns.
    std::unique_ptr<QMimeData> mime(model.mimeData({model.indexOf(c.dragged)}));
    ASSERT_TRUE(mime);
    int row = -1;
    QModelIndex parent;
    c.where(model, row, parent);
    EXPECT_TRUE(model.canDropMimeData(mime.get(), Qt::MoveAction, row, 0, parent));
    // In Qt, a drop accepted as a move makes the source view remove the dragged rows. The document
    // has already moved the band by then, so true would lead to a second removal.
    EXPECT_FALSE(model.dropMimeData(mime.get(), Qt::MoveAction, row, 0, parent)) << "the view removes nothing";
    std::vector<BandKind> kinds;
    for (const Band& b : d.model().pages[0].bands) kinds.push_back(b.kind);
    EXPECT_EQ(kinds, c.kinds);
    // Taking the band out and putting it back must be one step, or the single undo below would not
    // restore the start.
    EXPECT_EQ(d.undoStack().count(), 1);
    d.undoStack().undo();
    EXPECT_EQ(SerializeTemplate(d.model()), SerializeTemplate(start_));
  }

  // Not among siblings: onto an object, a band of another level; a payload of nothing.
  TemplateModel nested = start_;
  Band detail;
  detail.kind = BandKind::kDetailData;
  detail.dataset = "Dataset";
  nested.pages[0].bands[2].children.push_back(detail);
  Document d(nested, "t.fr3", true, false);
  OutlineItemModel model(d, nullptr);
  // The path {2, 0} is the first child of the master band, one level below the header it is
  // dragged to.
  std::unique_ptr<QMimeData> mime(model.mimeData({model.indexOf(BandPath{0, {2, 0}})}));
  EXPECT_FALSE(model.canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, model.indexOf(kHeader)));
  EXPECT_FALSE(model.canDropMimeData(mime.get(), Qt::MoveAction, -1, 0,
                                     model.indexOf(PageObjects(nested, 0).front())));
  QMimeData stale;
  stale.setData("application/x-morvex-outline-band", "0 9");
  EXPECT_FALSE(model.canDropMimeData(&stale, Qt::MoveAction, -1, 0, model.indexOf(kHeader)));
  // Called although canDropMimeData refused, because the drop must check the payload for itself.
  // The empty undo stack shows that it changed nothing.
  model.dropMimeData(&stale, Qt::MoveAction, -1, 0, model.indexOf(kHeader));
  EXPECT_EQ(d.undoStack().count(), 0);
}

TEST_F(TreeModels, DataEntriesDragWithTheirPayload) {
  CatalogNode field;
  field.kind = EntryKind::kField;
  field.text = "数量";
  field.dataset = "Dataset";
  field.tooltip = "数值";
  field.fieldKind = ReportFieldKind::kFloat64;
  CatalogNode set;
  set.kind = EntryKind::kDataSet;
  set.text = "Dataset";
  // The braces copy the node, so each level has to be complete before it goes into the one above.
  set.children = {field};
  CatalogNode sets;
  sets.text = "数据集";
  sets.children = {set};
  CatalogNode sum;
  sum.kind = EntryKind::kAggregate;
  sum.text = "SUM";
  CatalogNode aggregates;
  aggregates.text = "合计";
  aggregates.children = {sum};
  DataTreeModel model({sets, aggregates}, nullptr);
  ASSERT_EQ(model.rowCount(), 2);
  // Top row 0 holds the data sets, its child is "Dataset", and the field lies one level deeper.
  const QModelIndex setIndex = model.index(0, 0, model.index(0, 0));
  const QModelIndex fieldIndex = model.index(0, 0, setIndex);
  EXPECT_EQ(fieldIndex.data().toString(), "数量");
  EXPECT_EQ(fieldIndex.data(Qt::ToolTipRole).toString(), "数值");
  ASSERT_NE(model.entryAt(fieldIndex), nullptr);
  EXPECT_EQ(model.entryAt(fieldIndex)->dataset, "Dataset");
  EXPECT_TRUE(model.flags(fieldIndex) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(model.flags(setIndex) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(model.flags(model.index(0, 0, model.index(1, 0))) & Qt::ItemIsDragEnabled) << "SUM";
  std::unique_ptr<QMimeData> mime(model.mimeData({fieldIndex}));
  ASSERT_TRUE(mime);
  // Decodes from the MIME data alone, so the payload must carry the entry itself and not a
  // reference into the tree.
  const std::optional<CatalogNode> carried = DecodeDataDrag(*mime);
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->text, "数量");
  EXPECT_EQ(carried->fieldKind, ReportFieldKind::kFloat64);
  // Qt starts no drag when the model returns null.
  EXPECT_EQ(model.mimeData({setIndex}), nullptr);
}

}  // namespace
}  // namespace rpt::design
