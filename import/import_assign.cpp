// The assign steps of the plain tables.
#include "import/import_assign.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "data/u_Progress.h"
#include "data/ut_Global.h"
#include "import/import_data_set.h"
#include "import/import_fields.h"
#include "import/import_match.h"
#include "import/import_merge.h"
#include "import/import_mode.h"
#include "import/import_text.h"

namespace morvex {
namespace {

using E = ExchangeTable;

// Moves the rows of an exchange file into the program's lists, one Assign for each table. Each
// Assign reads its rows first, builds field copies that pair field names with the layout of the
// list's records, and applies them row by row. Most go through one of three shared loops: a merge
// around an anchor, an append by mode, or an append in bid mode only; the basic information has a
// loop of its own that adds no rows. IsTenderMode() decides which fields are taken and which lock
// code new rows get.
constexpr std::int32_t kTenderLock = 9;
constexpr std::int32_t kBidLock = 13;
// Used by the kPHB rule alone, in place of kBidLock.
constexpr std::int32_t kBidMixLock = 11;

// The frame every assign starts with: the data set of `table` filled through the
// reader with parent handle 0, then the step's progress text when it has one.
std::unique_ptr<TExchangeRows> ReadRows(E table, I_Exterior& reader, const char* progress) {
  auto rows = std::make_unique<TExchangeRows>(table);
  rows->Read(reader);
  // Set after the read, so while the rows are being read the text of the step before still stands.
  if (progress != nullptr) SetProgressText(progress);
  return rows;
}

template <class List>
const RecordLayout& LayoutOf(List& list) {
  return list.Layout();
}

// ---- anchored merge (GCHZ, LXXM, QTXM) ----------------------------------------------

// Walks the file rows: a found row is handed to `found` (which decides whether it may
// change it) and becomes the anchor; a row not found is inserted right after the
// anchor (at the top when there is none), handed to `inserted`, given its key and
// `lock`, and becomes the anchor.
template <class Found, class Inserted>
void AnchoredMerge(TOOUnitDataList& list, TExchangeRows& rows, std::int32_t lock, Found found,
                   Inserted inserted) {
  TListMerge<TOOUnitDataList> merge(list);
  int anchor = merge.kNone;
  for (int row = 0; row < rows.Count(); ++row) {
    const Guid key = rows.Key(row);
    const int at = merge.Find(key);
    if (at != merge.kNone) {
      TOOUnitRecord& record = merge.RecordOf(at);
      // A record that is no import target stays unchanged but still becomes the anchor, so new
      // rows that follow it in the file keep their place behind it.
      if (IsImportTarget(record.FlagLock)) found(record, row);
      anchor = at;
      continue;
    }
    // For example, a list A, B, C and file rows B, X, Y, C give A, B, X, Y, C: X goes behind the
    // anchor B and becomes the anchor itself, so Y lands behind X and not between B and X.
    const int created = merge.InsertAfter(anchor);
    TOOUnitRecord& record = merge.RecordOf(created);
    inserted(record, row);
    // Key and lock are written after the callback, so they win over whatever it stored in the
    // record.
    record.UID = merge.NewRowKey(key);
    record.FlagLock = lock;
    anchor = created;
  }
  merge.Commit();
}

// TFieldCopy writes through a plain byte pointer, so the compiler cannot catch a mix-up: a copy
// may only be applied to records of the list whose layout it was built with.
std::uint8_t* Bytes(TOOUnitRecord& r) { return reinterpret_cast<std::uint8_t*>(&r); }

// QTXM, both variants. `takeQuantities`: TQTXMAssgin.
void AssignQTXM(TOOUnitDataList& list, I_Exterior& reader, bool takeQuantities) {
  auto rows = ReadRows(E::QTXM, reader, "正在导入其他项目.....");
  const RecordLayout& layout = LayoutOf(list);
  const bool tender = IsTenderMode();
  const int variable = rows->Field("Variable");
  constexpr std::string_view kReserve = "YSST_QTXM_YLJ";  // exact: case and blanks count

  // In tender mode the reserve row is the only found row that takes its price and total from the
  // file; the other found rows keep their own.
  const TFieldCopy tenderReserve(*rows, layout,
                                 {"Unit", "Quantity", "Price", "Total", "Remark", "iLevel"});
  // With takeQuantities set, Quantity is left out, so a found row keeps the one it has.
  const TFieldCopy tenderOther = takeQuantities
      ? TFieldCopy(*rows, layout, {"Unit", "Remark", "iLevel"})
      : TFieldCopy(*rows, layout, {"Unit", "Quantity", "Remark", "iLevel", "Variable"});
  const TFieldCopy bidFound(*rows, layout, {"Quantity", "Price", "Total", "Remark", "iLevel"});
  const TFieldCopy insertedTender(*rows, layout,
                                  {"OrdCode", "Name", "Unit", "Remark", "Variable", "iLevel"});
  const TFieldCopy insertedReserve(*rows, layout, {"Quantity", "Price", "Total", "Remark"});
  const TFieldCopy insertedQuantity(*rows, layout, {"Quantity"});
  const TFieldCopy insertedBid(*rows, layout,
                               {"OrdCode", "Name", "Unit", "Remark", "Variable", "iLevel",
                                "Quantity", "Price", "Total"});

  AnchoredMerge(
      list, *rows, tender ? kTenderLock : kBidLock,
      [&](TOOUnitRecord& r, int row) {
        // The file's Variable decides here, not the record's: tenderReserve does not copy that
        // field, so the record may hold a different text. Bid mode makes no such distinction and
        // treats all found rows alike.
        if (!tender)
          bidFound.Apply(*rows, row, Bytes(r));
        else if (rows->Text(row, variable) == kReserve)
          tenderReserve.Apply(*rows, row, Bytes(r));
        else
          tenderOther.Apply(*rows, row, Bytes(r));
      },
      [&](TOOUnitRecord& r, int row) {
        if (!tender) {
          insertedBid.Apply(*rows, row, Bytes(r));
          return;
        }
        insertedTender.Apply(*rows, row, Bytes(r));
        // Relies on insertedTender having just copied Variable into the record; tested before that
        // copy, a new record would not yet hold the file's text.
        if (r.Variable.Get() == kReserve) {
          insertedReserve.Apply(*rows, row, Bytes(r));
          return;
        }
        // An ordinary new row starts without price and total in tender mode, even when the file
        // carries them. Quantity is a text field, so it is blanked with an empty string and not
        // with 0.
        r.Price = 0;
        r.Total = 0;
        if (takeQuantities)
          r.Quantity.Set("");
        else
          insertedQuantity.Apply(*rows, row, Bytes(r));
      });
}

// ---- append by mode (ZYCL, JGCL, JGJX) --------------------------------------------

std::uint8_t* Bytes(TRCJUnitRecord& r) { return reinterpret_cast<std::uint8_t*>(&r); }

// Tender mode: every row appended, `fill` sets its fields; bid mode: a found row goes
// to `found`, a row not found to `notFound`, which appends it or not.
template <class Tender, class Found, class NotFound>
void AppendByMode(TRCJUnitDataList& list, TExchangeRows& rows, Tender tenderRow, Found found,
                  NotFound notFound) {
  TListMerge<TRCJUnitDataList> merge(list);
  // Asked once before the loop, so all rows of the table follow the same mode.
  const bool tender = IsTenderMode();
  for (int row = 0; row < rows.Count(); ++row) {
    const Guid key = rows.Key(row);
    if (tender) {
      // No lookup takes place in tender mode: a key that is already in the list still gives one
      // more row.
      TRCJUnitRecord& r = merge.RecordOf(merge.Append());
      tenderRow(r, row);
      r.UID = merge.NewRowKey(key);
      r.FlagLock = kTenderLock;
      continue;
    }
    // Unlike in AnchoredMerge, FlagLock is not tested here, so a found row reaches its callback
    // whatever its lock; a callback that must respect locks has to test them itself.
    const int at = merge.Find(key);
    if (at != merge.kNone)
      found(merge.RecordOf(at), row);
    else
      notFound(merge, key, row);
  }
  merge.Commit();
}

// Where this is called relative to a field copy matters. TJGCLAssgin calls it first, so that
// SupplyPrice from the file survives; TJGJXAssgin can call it last because its tender fields
// include none of these six.
void ZeroNumbers(TRCJUnitRecord& r) {
  r.Quantity = 0;
  r.Price = 0;
  r.LimitedPrice = 0;
  r.MaterialsBC = 0;
  r.SupplyPrice = 0;
  r.YSPrice = 0;
}

// ---- bid-mode appends ---------------------------------------------------------------

// One bid-mode append: its table, progress text, the fields stored, those whose empty
// number is stored as NullInteger, whether the row key comes from `UID` (else the new
// record's own) and the lock code (NullInteger: that of a new record).
struct BidAppendRule {
  E table;
  const char* progress;
  // The two lists do not own their names: a copied rule refers to the same arrays as the rule it
  // was copied from.
  std::initializer_list<std::string_view> fields;
  // In the rules below, each name given here also stands in `fields`; keep the two in step when a
  // field is removed.
  std::initializer_list<std::string_view> emptyAsNullInteger;
  bool keyFromUid;
  std::int32_t lock;
};

template <class List>
void BidAppend(List& list, I_Exterior& reader, const BidAppendRule& rule) {
  auto rows = ReadRows(rule.table, reader, rule.progress);
  // Tested after ReadRows, so in tender mode the table is still read and its progress text shown;
  // only the storing is skipped.
  if (IsTenderMode()) return;
  const TFieldCopy copy(*rows, LayoutOf(list), rule.fields, rule.emptyAsNullInteger);
  TListMerge<List> merge(list);
  for (int row = 0; row < rows->Count(); ++row) {
    // Each file row gives a new record without a lookup, so a repeated import into a list that was
    // not emptied adds its rows again.
    auto& record = merge.RecordOf(merge.Append());
    // The key from the file, or, like a new record, a key of its own.
    record.UID = merge.NewRowKey(rule.keyFromUid ? rows->Key(row) : NewGuid());
    copy.Apply(*rows, row, reinterpret_cast<std::uint8_t*>(&record));
    // Applied last, so the rule's code replaces the one the new record came with; kPHBCL and
    // kJXTBCL pass NullInteger and leave it alone.
    if (rule.lock != NullInteger) record.FlagLock = rule.lock;
  }
  merge.Commit();
}

// A null progress text makes ReadRows leave the displayed text as it was.
const BidAppendRule kCJHZ{E::CJHZ,
                          nullptr,
                          {"OrdCode", "Code", "Name", "Spe", "Unit", "Quantity", "Price",
                           "LimitedPrice", "MaterialsBC", "TC", "Remark", "ResourceType",
                           "ResourceMark"},
                          {"Quantity", "Price", "LimitedPrice", "MaterialsBC", "ResourceType"},
                          true,
                          kBidLock};
const BidAppendRule kPHB{E::PHB,
                         "正在导入配合比.....",
                         {"OrdCode", "Code", "ConcreteStrength", "CementStrength", "Grading",
                          "WaterCementRatio", "Cement", "Sand", "Pebble", "Water", "Admixture",
                          "Additive", "Price", "ConcreteBC", "Remark", "CementTotal", "SandTotal",
                          "PebbleTotal", "WaterTotal", "AdmixtureTotal", "AdditiveTotal"},
                         {"Pebble", "ConcreteBC"},
                         true,
                         kBidMixLock};
// Rows of this table do not take their key from the file: each gets one made from NewGuid(), and
// so differs from import to import.
const BidAppendRule kPHBCL{E::PHB_CL,
                           "正在导入配合比材料.....",
                           {"Code", "Unit", "LimitedPrice", "MaterialsBC"},
                           {},
                           false,
                           NullInteger};
const BidAppendRule kJXTB{E::JXTB,
                          "正在导入机械台班.....",
                          {"OrdCode", "Code", "Name", "Spe", "FirstKindCost", "Labour", "Gasoline",
                           "Diesel", "Electricity", "Wind", "Water", "Coal", "Firewood",
                           "SecondKindCost", "Total", "MachineBC", "Remark", "LabourTotal",
                           "GasolineTotal", "DieselTotal", "ElectricityTotal", "WindTotal",
                           "WaterTotal", "CoalTotal", "FirewoodTotal"},
                          {},
                          true,
                          kBidLock};
// Key and lock are handled as in kPHBCL.
const BidAppendRule kJXTBCL{E::JXTB_CL,
                            "正在导入机械台班材料.....",
                            {"Code", "Unit", "LimitedPrice"},
                            {},
                            false,
                            NullInteger};
const BidAppendRule kFDJ{E::FDJ,
                         nullptr,
                         {"Code", "Name", "Unit", "Fomulas", "Total", "Remark"},
                         {"Total"},
                         true,
                         kBidLock};
// Water and electricity unit prices: the rule of the wind unit prices on their tables.
BidAppendRule OnTable(BidAppendRule rule, E table) {
  // `rule` is a copy whose field lists still point to the arrays of the rule passed in. That rule
  // must therefore live as long as the result, which a constant at namespace scope such as kFDJ
  // does.
  rule.table = table;
  return rule;
}
// Has to stay below kFDJ, as it is built by copying it.
const BidAppendRule kSDJ = OnTable(kFDJ, E::SDJ);
const BidAppendRule kDDJ = OnTable(kFDJ, E::DDJ);
// Unlike in kFDJ, an empty Total is not turned into NullInteger here.
const BidAppendRule kSSL{E::SSL,
                         nullptr,
                         {"Code", "Name", "Unit", "Fomulas", "Price", "Ratio", "Total", "Remark"},
                         {},
                         true,
                         kBidLock};
const BidAppendRule kSSLGX{
    E::SSLGX, nullptr, {"Code", "Name", "Fomulas", "Price"}, {}, true, kBidLock};

}  // namespace

// ---- JBXX ---------------------------------------------------------------------------

void TJBXXAssgin::Assign(TJBXXDataList& list, I_Exterior& reader) {
  auto rows = ReadRows(E::JBXX, reader, "正在导入基本信息.....");
  // With an empty list nothing more happens, so the software code further down is not taken over
  // either.
  if (list.Count() == 0) return;
  const bool tender = IsTenderMode();
  const int variable = rows->Field("Variable");
  const int content = rows->Field("Content");
  for (int row = 0; row < rows->Count(); ++row) {
    const Guid key = rows->Key(row);
    // Matched in upper case, so "yssoftcode" counts as well, whereas AssignQTXM compares its
    // reserve name exactly.
    const std::string v = UpperAscii(TrimControl(rows->Text(row, variable)));
    if (TJBXXRecord* record = TJBXXMatch::FindByUID(list, key)) {
      // In bid mode the row YSST_GCHZ_HJ takes its content from the file even when the lock of its
      // record would forbid it.
      if (IsImportTarget(record->FlagLock) || (!tender && v == "YSST_GCHZ_HJ"))
        record->Content.Set(rows->Text(row, content));
    } else if (v == "YSSOFTCODE") {
      // Reached only when no record has the row's key; other rows without a record are dropped.
      // The global is created on first need, and an existing one has just its SoftCode replaced.
      if (g_PrjAttri == nullptr) g_PrjAttri = std::make_unique<TPrjAttri>();
      g_PrjAttri->SoftCode = std::string(TrimControl(rows->Text(row, content)));
    }
  }
}

// ---- QTXM, LXXM, GCHZ ---------------------------------------------------------------

void TQTXMAssgin::Assign(TOOUnitDataList& list, I_Exterior& reader) {
  AssignQTXM(list, reader, true);
}

// Differs from TQTXMAssgin in tender mode only: found ordinary rows also take Quantity and
// Variable from the file, and new ordinary rows take Quantity where the other variant blanks it.
void TQTXMAssgin_Tilvan::Assign(TOOUnitDataList& list, I_Exterior& reader) {
  AssignQTXM(list, reader, false);
}

void TLXXMAssgin::Assign(TOOUnitDataList& list, I_Exterior& reader) {
  auto rows = ReadRows(E::LXXM, reader, "正在导入零星项目.....");
  const RecordLayout& layout = LayoutOf(list);
  // The file's level goes with every row in both modes: the sundry list is emptied by
  // its prepare step either way, so it is the only level a row has, and the sundry
  // total is checked over the rows of level 1.
  const TFieldCopy found(*rows, layout,
                         {"Spe", "Unit", "Quantity", "Price", "Total", "Remark", "iLevel"});
  const TFieldCopy inserted(*rows, layout, {"OrdCode", "Name", "Spe", "Unit", "Quantity", "Price",
                                            "Total", "Remark", "Variable", "iLevel"});
  // The mode changes nothing but the lock code of inserted rows. A found row keeps its own
  // OrdCode, Name and Variable, which are missing from `found`.
  AnchoredMerge(
      list, *rows, IsTenderMode() ? kTenderLock : kBidLock,
      [&](TOOUnitRecord& r, int row) { found.Apply(*rows, row, Bytes(r)); },
      [&](TOOUnitRecord& r, int row) { inserted.Apply(*rows, row, Bytes(r)); });
}

void TGCHZAssgin::Assign(TOOUnitDataList& list, I_Exterior& reader) {
  auto rows = ReadRows(E::GCHZ, reader, "正在导入工程汇总.....");
  const RecordLayout& layout = LayoutOf(list);
  const bool tender = IsTenderMode();
  // The modes complement each other on found rows: tender takes the description and leaves Total
  // alone, bid takes Total and leaves the description alone.
  const TFieldCopy found = tender ? TFieldCopy(*rows, layout, {"Unit", "Remark", "iLevel"})
                                  : TFieldCopy(*rows, layout, {"Total"});
  // iLevel is copied in tender mode only, so a row inserted in bid mode keeps the level its new
  // record came with.
  const TFieldCopy inserted = tender
      ? TFieldCopy(*rows, layout,
                   {"OrdCode", "Name", "Unit", "Total", "Remark", "Variable", "iLevel"})
      : TFieldCopy(*rows, layout, {"OrdCode", "Name", "Unit", "Total", "Remark", "Variable"});
  AnchoredMerge(
      list, *rows, tender ? kTenderLock : kBidLock,
      [&](TOOUnitRecord& r, int row) { found.Apply(*rows, row, Bytes(r)); },
      [&](TOOUnitRecord& r, int row) { inserted.Apply(*rows, row, Bytes(r)); });
}

// ---- ZYCL, JGCL, JGJX ---------------------------------------------------------------

void TZYCLAssgin::Assign(TRCJUnitDataList& list, I_Exterior& reader) {
  auto rows = ReadRows(E::ZYCL, reader, "正在导入主要材料.....");
  const RecordLayout& layout = LayoutOf(list);
  const TFieldCopy texts(*rows, layout, {"OrdCode", "Code", "Name", "Spe", "Unit", "TC", "Remark"});
  const TFieldCopy prices(*rows, layout, {"Quantity", "Price", "LimitedPrice", "MaterialsBC"});
  AppendByMode(
      list, *rows,
      [&](TRCJUnitRecord& r, int row) {
        texts.Apply(*rows, row, Bytes(r));
        // Only rows made in tender mode get this flag; the bid-mode append below does not touch
        // it.
        r.PSCL.Set(true);
        ZeroNumbers(r);
      },
      [&](TRCJUnitRecord& r, int row) {
        // The texts of a found row stay as they are, and so does its lock; just the numbers
        // change.
        prices.Apply(*rows, row, Bytes(r));
        r.SupplyPrice = 0;
        r.YSPrice = 0;
      },
      [&](TListMerge<TRCJUnitDataList>& merge, const Guid& key, int row) {
        // AppendByMode leaves an unknown key wholly to this callback, so the append, the key and
        // the lock must all be done here.
        TRCJUnitRecord& r = merge.RecordOf(merge.Append());
        texts.Apply(*rows, row, Bytes(r));
        prices.Apply(*rows, row, Bytes(r));
        r.SupplyPrice = 0;
        r.YSPrice = 0;
        r.UID = merge.NewRowKey(key);
        r.FlagLock = kBidLock;
      });
}

void TJGCLAssgin::Assign(TRCJUnitDataList& list, I_Exterior& reader) {
  auto rows = ReadRows(E::JGCL, reader, "正在导入甲供材料.....");
  const RecordLayout& layout = LayoutOf(list);
  const TFieldCopy tenderFields(*rows, layout,
                                {"OrdCode", "Code", "Name", "Spe", "Unit", "SupplyPrice",
                                 "SupplyCondition", "TC", "Remark"});
  const TFieldCopy bidFields(*rows, layout, {"Quantity", "YSPrice"});
  // In bid mode a row whose key is not in the list is dropped, as the last callback does nothing.
  AppendByMode(
      list, *rows,
      [&](TRCJUnitRecord& r, int row) {
        // Must come before the copy, which brings SupplyPrice; zeroing afterwards would wipe it
        // out.
        ZeroNumbers(r);
        tenderFields.Apply(*rows, row, Bytes(r));
      },
      [&](TRCJUnitRecord& r, int row) {
        bidFields.Apply(*rows, row, Bytes(r));
        // SupplyPrice is neither copied nor cleared, so a found row keeps the one it has.
        r.Price = 0;
        r.LimitedPrice = 0;
        r.MaterialsBC = 0;
        // Found rows change to the bid lock here, while TZYCLAssgin and TJGJXAssgin leave the lock
        // of a found row unchanged.
        r.FlagLock = kBidLock;
      },
      [](TListMerge<TRCJUnitDataList>&, const Guid&, int) {});
}

void TJGJXAssgin::Assign(TRCJUnitDataList& list, I_Exterior& reader) {
  auto rows = ReadRows(E::JGJX, reader, "正在导入甲供机械.....");
  const RecordLayout& layout = LayoutOf(list);
  const TFieldCopy tenderFields(*rows, layout,
                                {"OrdCode", "Code", "Name", "Spe", "Unit", "Remark"});
  const TFieldCopy bidFields(*rows, layout, {"Quantity", "Price", "LimitedPrice"});
  // As in TJGCLAssgin, a bid-mode row with an unknown key is dropped.
  AppendByMode(
      list, *rows,
      [&](TRCJUnitRecord& r, int row) {
        tenderFields.Apply(*rows, row, Bytes(r));
        ZeroNumbers(r);
      },
      [&](TRCJUnitRecord& r, int row) { bidFields.Apply(*rows, row, Bytes(r)); },
      [](TListMerge<TRCJUnitDataList>&, const Guid&, int) {});
}

// ---- bid-mode appends ---------------------------------------------------------------

void TRCJHZAssgin::Assign(TRCJUnitDataList& list, I_Exterior& reader) {
  // Works on the same list type as TZYCLAssgin, but bid mode here appends each row and does not
  // look for an existing one.
  BidAppend(list, reader, kCJHZ);
}
void TPHBAssgin::Assign(TPHBCalDataList& list, I_Exterior& reader) { BidAppend(list, reader, kPHB); }
void TPHBCLAssgin::Assign(TPHBCLDataList& list, I_Exterior& reader) {
  BidAppend(list, reader, kPHBCL);
}
void TJXTBAssgin::Assign(TConstructDataList& list, I_Exterior& reader) {
  BidAppend(list, reader, kJXTB);
}
void TJXTBCLAssgin::Assign(TConstructCLDataList& list, I_Exterior& reader) {
  BidAppend(list, reader, kJXTBCL);
}
// This and the next two differ only in the exchange table they read; a change to kFDJ's fields or
// lock reaches all three.
void TFDJAssgin::Assign(TFSDDataList& list, I_Exterior& reader) { BidAppend(list, reader, kFDJ); }
void TSDJAssgin::Assign(TFSDDataList& list, I_Exterior& reader) { BidAppend(list, reader, kSDJ); }
void TDDJAssgin::Assign(TFSDDataList& list, I_Exterior& reader) { BidAppend(list, reader, kDDJ); }
void TSSLAssgin::Assign(TSSLDataList& list, I_Exterior& reader) { BidAppend(list, reader, kSSL); }
void TSSLGXAssgin::Assign(TSSLGXDataList& list, I_Exterior& reader) {
  BidAppend(list, reader, kSSLGX);
}

}  // namespace morvex
