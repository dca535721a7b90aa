// Benchmark input of the report kinds: every table filled field by field from its layout.
#include "bench/reports/kinds_project_generator.h"

#include <string_view>

#include <QTextCursor>
#include <QTextDocument>

#include "checks/u_Check_Intf.h"
#include "data/uMXData.h"
#include "platform/guid.h"
#include "platform/rtf/rtf.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

std::string N(int v) { return FormatGeneral(static_cast<double>(v)); }

// `prefix`, the number `n` and `suffix`.
std::string Numbered(const char* prefix, int n, const char* suffix = "") {
  std::string s(prefix);
  s += N(n);
  s += suffix;
  return s;
}

// A text of exactly `capacity` GBK bytes.
std::string FullText(std::size_t capacity) {
  std::string s;
  while (GbkLength(s) < capacity) s += "水利枢纽工程建设";
  // Each pass of the loop adds 8 two-byte characters, so 255 bytes take 16 passes to 256 and are
  // cut back. An odd capacity ends inside a character. If the cut then stops a byte short, the
  // one-byte "a" brings the text to the exact length.
  s = GbkCut(s, capacity);
  if (GbkLength(s) < capacity) s += "a";
  return s;
}

// The everyday text of a field in row `n`.
std::string RowText(std::string_view field, std::size_t capacity, int n) {
  if (field == "Unit") return n % 2 ? "m3" : "100m3";
  if (field == "Code" || field == "OrdCode" || field == "XH") return Numbered("C", n);
  if (capacity < 60) return Numbered("项", n);
  return Numbered("土方开挖及回填第", n, "项");
}

// Sets every field of `item` for the `n`-th row of its table (from 1).
void FillItem(TDataItem& item, int n) {
  // Row 50 gets full texts with ordinary numbers; row 100 is a multiple of both, so it gets full
  // texts and null numbers together.
  const bool fullTexts = n % 50 == 0, nullNumbers = n % 100 == 0;
  for (const FieldDesc& f : item.Layout().fields) {
    if (f.name == "FlagLock") continue;
    switch (f.kind) {
      case FieldKind::Guid:
        break;
      case FieldKind::Text:
      case FieldKind::ZText:
        item.SetText(f.name, fullTexts ? FullText(f.capacity) : RowText(f.name, f.capacity, n));
        break;
      case FieldKind::Int32:
        // Stays within 1 to 97 however long the table is: row 96 gives 97, row 97 starts again at
        // 1.
        item.SetNumber(f.name, nullNumbers ? NullInteger : n % 97 + 1);
        break;
      case FieldKind::Float:
        // Steps of 1.25, so values carry up to two decimals: row 1 gives 2.25, and the largest is
        // 121.
        item.SetNumber(f.name, nullNumbers ? NullInteger : 1.25 * (n % 97) + 1);
        break;
      case FieldKind::Flag:
        item.SetFlag(f.name, true);
        break;
    }
  }
}

template <class List>
TDataItem& AddRow(List& list, int n) {
  TDataItem& item = *list.Items(list.Add());
  FillItem(item, n);
  return item;
}

// A bill table in blocks of ten rows; `deid` numbers the quota rows of the project.
void FillBillTable(TFBFXDataList& list, int rows, int& deid) {
  static constexpr const char* kBlock[] = {"2", "8", "10", "10", "8", "10", "10", "8", "10", "10"};
  for (int n = 1; n <= rows; ++n) {
    TDataItem& item = AddRow(list, n);
    const std::string kind = kBlock[(n - 1) % 10];
    // Has to follow AddRow, whose FillItem wrote an ordinary row text into "Type".
    item.SetText("Type", kind);
    if (kind != "10") continue;
    // A quota row with null numbers, such as row 100, keeps its null DEID and uses up no number.
    // The others count up from the caller's `deid`, far above the 1 to 97 that FillItem gives the
    // remaining rows.
    if (item.GetNumber("DEID") != NullInteger) item.SetNumber("DEID", ++deid);
    TFBFXDataItem& quota = static_cast<TFBFXDataItem&>(item);
    // Numbers the contents on through the table, so no two quota rows share one: row 3 gets 7 to
    // 9, row 4 gets 10 to 12. Full texts thus turn up here too, as in content 50 under row 17.
    for (int k = 1; k <= 3; ++k) AddRow(quota.DEHL(), 3 * (n - 1) + k);
    AddRow(quota.DEQF(), n);
  }
}

}  // namespace

void FillKindsTablesProject(TMXDataBase& db, int rows, int billRows) {
  int deid = 100000;
  for (const TTableInfo& t : TMXDataBase::TableOrder()) {
    TDataList& list = *db.ListByKey(t.key);
    if (auto* bill = dynamic_cast<TFBFXDataList*>(&list)) {
      // `deid` runs on from one bill table to the next, which keeps the numbers distinct across
      // the project. A `billRows` of 0 leaves these tables empty; a negative one falls back to
      // `rows`.
      FillBillTable(*bill, billRows >= 0 ? billRows : rows, deid);
      continue;
    }
    for (int n = 1; n <= rows; ++n) FillItem(*list.Items(list.Add()), n);
  }
}

void FillKindsJoinedProject(TMXDataBase& db, int rowsPerTable) {
  int deid = 100000;
  for (TFBFXDataList* list : {&db.JZGC(), &db.JDGC(), &db.JSGC(), &db.CSXM()})
    FillBillTable(*list, rowsPerTable, deid);
}

void FillKindsFindings(TCheckResults& findings, int count) {
  static constexpr const char* kTypes[] = {"QDBM", "QDMC", "QDDW", "HJ"};
  const std::size_t keys = std::size(kFindingKeys);
  for (int n = 1; n <= count; ++n) {
    const std::string name = n % 50 == 0 ? FullText(255) : Numbered("土方开挖第", n, "项");
    // The two number texts always differ by one ("70" and "71" for finding 7).
    findings.Add(std::string(kFindingKeys[static_cast<std::size_t>(n) % keys]),
                 new TCheckResult("{00000000-0000-0000-0000-000000000000}", kTypes[n % 4], n, Numbered("C", n),
                                  name, N(n * 10), N(n * 10 + 1), n % 2 == 0));
  }
}

std::string KindsNotesRtf(int paragraphs) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  for (int n = 1; n <= paragraphs; ++n) {
    // A new document already holds one empty block, which takes the first paragraph; inserting
    // before it would leave a blank one on top.
    if (n > 1) cursor.insertBlock();
    cursor.insertText(QString::fromStdString(Numbered("第", n, "条　本工程按招标文件的技术条款施工。")));
  }
  return writeRtf(doc);
}

}  // namespace morvex::bench
