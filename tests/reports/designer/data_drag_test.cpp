// Tests of the data tree's drag payload and of drops on the design view.
#include <gtest/gtest.h>

#include <memory>

#include <QMimeData>

#include "reports/designer/commands.h"
#include "reports/designer/data_drag.h"
#include "tests/reports/designer/design_fixtures.h"
#include "tests/reports/gui_env.h"

namespace rpt::design {
namespace {

// Covers the path of a catalog entry from the tree to the page: encoded as mime data, decoded
// again, and dropped as a new text object. The entries are built by hand here, so no report is
// needed. The drop test lays out the strips of a shipped template to find a point in its master
// band, then gives every case a new Document, so the undo count and the last object belong to that
// drop.
CatalogNode Entry(EntryKind kind, const std::string& text, const std::string& dataset = "",
                  ReportFieldKind fieldKind = ReportFieldKind::kText) {
  CatalogNode n;
  n.kind = kind;
  n.text = text;
  n.dataset = dataset;
  n.fieldKind = fieldKind;
  return n;
}

TEST(DataDrag, ThePayloadCarriesTheEntry) {
  // The variable's name holds a quote, a line break and double quotes, which the payload must
  // escape and bring back unchanged.
  for (const CatalogNode& e : {Entry(EntryKind::kField, "数量", "Dataset", ReportFieldKind::kFloat64),
                               Entry(EntryKind::kField, "名称", "frxDatasetDehl", ReportFieldKind::kBool),
                               Entry(EntryKind::kVariable, "a'b\n\"c\""), Entry(EntryKind::kSystemVariable, "Page")}) {
    SCOPED_TRACE(e.text);
    ASSERT_TRUE(Draggable(e));
    // The caller owns the returned mime data.
    std::unique_ptr<QMimeData> mime(EncodeDataDrag(e));
    EXPECT_EQ(mime->text().toStdString(), InsertText(e, true));
    const std::optional<CatalogNode> back = DecodeDataDrag(*mime);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, e.kind);
    EXPECT_EQ(back->text, e.text);
    EXPECT_EQ(back->dataset, e.dataset);
    EXPECT_EQ(back->fieldKind, e.fieldKind);
  }
  for (EntryKind k : {EntryKind::kGroup, EntryKind::kDataSet, EntryKind::kFunction, EntryKind::kAggregate})
    EXPECT_FALSE(Draggable(Entry(k, "SUM")));
}

TEST(DataDrag, OtherBytesCarryNothing) {
  // The first four are no JSON object. The others each break one rule: a kind that cannot be
  // dragged, an empty or absent text, a field without its data set or field kind, a field kind out
  // of range, an empty data set name.
  const char* bad[] = {
      "", "[]", "{", "not json", R"({"kind":"function","text":"SUM"})", R"({"kind":"variable","text":""})",
      R"({"kind":"variable"})", R"({"kind":"field","text":"a"})", R"({"kind":"field","text":"a","dataset":"D"})",
      R"({"kind":"field","text":"a","dataset":"D","fieldKind":5})",
      R"({"kind":"field","text":"a","dataset":"","fieldKind":0})"};
  for (const char* bytes : bad) {
    QMimeData mime;
    mime.setData(kDataDragMime, bytes);
    EXPECT_FALSE(DecodeDataDrag(mime)) << bytes;
  }
  // Plain text that looks like an entry is not enough; the decoder wants the designer's own
  // format.
  QMimeData plain;
  plain.setText("[Page]");
  EXPECT_FALSE(DecodeDataDrag(plain));
}

TEST(DataDrag, ADropPlacesTheEntrysTextAtTheSnappedPoint) {
  rpt::test::EnsureGui();
  const TemplateModel start = test::Shipped(test::kJbxx);
  const std::vector<Strip> strips = LayOutStrips(start, 0, false);
  const Strip& master = strips[2];
  // An empty rectangle at 0, 0 of the band gives the band's origin in view coordinates.
  const QRectF origin = ObjectViewRect(start, master, RectMM{});
  const QPointF at(origin.left() + 20.4, origin.top() + 3.6);  // snaps to (20, 4)
  struct Case {
    CatalogNode entry;
    std::string content;
    HAlign align;
  } cases[] = {
      {Entry(EntryKind::kField, "数量", "Dataset", ReportFieldKind::kFloat64), "[Dataset.\"数量\"]", HAlign::kRight},
      {Entry(EntryKind::kField, "行号", "Dataset", ReportFieldKind::kInt32), "[Dataset.\"行号\"]", HAlign::kRight},
      {Entry(EntryKind::kField, "名称", "Dataset", ReportFieldKind::kText), "[Dataset.\"名称\"]", HAlign::kLeft},
      {Entry(EntryKind::kVariable, "a'b"), "[Var('a''b')]", HAlign::kLeft},
      {Entry(EntryKind::kSystemVariable, "Page"), "[Page]", HAlign::kLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    Document d(start, "t.fr3", true, false);
    ASSERT_TRUE(DropEntry(d, c.entry, 0, at, Grid{}, false));
    EXPECT_EQ(d.undoStack().count(), 1);
    const Band& band = *FindBand(d.model(), master.band);
    // The drop appends, so the new object is the band's last one, and the selection checked below
    // must hold that index.
    const auto& t = std::get<TextObject>(band.objects.back());
    EXPECT_EQ(t.content, c.content);
    EXPECT_EQ(t.align, c.align);
    EXPECT_EQ(t.rect, (RectMM{20, 4, 30, 6}));
    EXPECT_EQ(t.font, start.defaultFont);
    EXPECT_TRUE(d.selection() == Selection::OfObjects({{master.band, static_cast<int>(band.objects.size()) - 1}}));
  }
  Document d(start, "t.fr3", true, false);
  // 5 mm below the last strip there is no band to take the object.
  EXPECT_FALSE(DropEntry(d, cases[0].entry, 0, QPointF(10, StripsHeight(strips) + 5), Grid{}, false));
  EXPECT_FALSE(DropEntry(d, Entry(EntryKind::kFunction, "SUM"), 0, at, Grid{}, false));
  EXPECT_EQ(d.undoStack().count(), 0);
}

}  // namespace
}  // namespace rpt::design
