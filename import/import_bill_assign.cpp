// The assign of the bill items of the four works sections, with their quota contents
// and quota charges.
#include <string>
#include <unordered_set>
#include <vector>

#include "data/u_Progress.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "import/import_assign.h"
#include "import/import_data_set.h"
#include "import/import_fields.h"
#include "import/import_merge.h"
#include "import/import_mode.h"
#include "import/import_text.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

using E = ExchangeTable;

constexpr std::int32_t kTenderLock = 9;
constexpr std::int32_t kBidLock = 13;

struct SectionTables {
  E bills, contents, charges;
};

bool SectionOf(int section, SectionTables& tables) {
  switch (section) {
    case 0: tables = {E::JZBF, E::JZBF_DEHL, E::JZBF_DEQF}; return true;
    case 1: tables = {E::JDBF, E::JDBF_DEHL, E::JDBF_DEQF}; return true;
    case 2: tables = {E::JSBF, E::JSBF_DEHL, E::JSBF_DEQF}; return true;
    case 3: tables = {E::CSXM, E::CSXM_DEHL, E::CSXM_DEQF}; return true;
    default: return false;
  }
}

std::uint8_t* Bytes(void* record) { return static_cast<std::uint8_t*>(record); }

// Fills `list` (an item's quota contents or charges) with the rows of `rows` under
// `handle`: `copy` stores the fields, each row gets its key and lock 13. Two rows
// with one key get different keys.
template <class SubList>
void FillSubList(I_Exterior& reader, TExchangeRows& rows, const TFieldCopy& copy,
                 std::int32_t handle, SubList& list) {
  rows.Read(reader, handle);
  list.Clear();
  std::unordered_set<Guid, GuidHash> keys;
  for (int row = 0; row < rows.Count(); ++row) {
    Guid key = rows.Key(row);
    while (!keys.insert(key).second) key = NewGuid();
    auto& record = *list.Items(list.Add())->Data();
    copy.Apply(rows, row, Bytes(&record));
    record.UID = key;
    record.FlagLock = kBidLock;
  }
}

// The quota-content and quota-charge readers of one section, kept for the whole
// section so that each inserted quota row reads its children into the same data sets.
class NormReaders {
 public:
  NormReaders(I_Exterior& reader, const SectionTables& tables, const RecordLayout& contentLayout,
              const RecordLayout& chargeLayout)
      : reader_(reader),
        contents_(tables.contents),
        charges_(tables.charges),
        contentCopy_(contents_, contentLayout,
                     {"OrdCode", "Code", "Name", "Spe", "Unit", "Quantity", "Price",
                      "LimitedPrice", "Remark", "ResourceType"}),
        chargeCopy_(charges_, chargeLayout,
                    {"OrdCode", "Name", "Unit", "Rate", "Total", "Remark", "Formula", "FeeID"}) {}

  void Resources(std::int32_t handle, TFBFXDataItem& item) {
    FillSubList(reader_, contents_, contentCopy_, handle, item.DEHL());
  }
  void Rates(std::int32_t handle, TFBFXDataItem& item) {
    FillSubList(reader_, charges_, chargeCopy_, handle, item.DEQF());
  }

 private:
  I_Exterior& reader_;
  TExchangeRows contents_;
  TExchangeRows charges_;
  TFieldCopy contentCopy_;
  TFieldCopy chargeCopy_;
};

void ZeroCosts(TFBFXRecord& r) {
  r.Ratio = 0;
  r.Labor = 0;
  r.Machine = 0;
  r.Material = 0;
  r.Other = 0;
  r.Measures = 0;
  r.Overhead = 0;
  r.Fees = 0;
  r.Profit = 0;
  r.Materialreserve = 0;
  r.Taxes = 0;
  r.RatePrivilege = 0;
  r.LaborReserve = 0;
  r.DEID = 0;
  r.RateClass = 0;
}

void ZeroPrices(TFBFXRecord& r) {
  r.Rate = 0;
  r.Total = 0;
  r.EquipmentRate = 0;
  r.EquipmentTotal = 0;
}

// A long text of a tender bill row, without a trailing lone lead byte.
std::string TrimmedLongText(const std::string& utf8) {
  return FromGbk(TrimHalfChar(ToGbk(utf8)));
}

}  // namespace

void TFBFXAssgin::AssignNormResources(I_Exterior& reader, int section, std::int32_t handle,
                                      TFBFXDataItem& item) {
  SectionTables tables{};
  if (!SectionOf(section, tables)) return;
  NormReaders(reader, tables, kTDEHLRecordLayout, kTDEQFRecordLayout).Resources(handle, item);
}

void TFBFXAssgin::AssignNormRates(I_Exterior& reader, int section, std::int32_t handle,
                                  TFBFXDataItem& item) {
  SectionTables tables{};
  if (!SectionOf(section, tables)) return;
  NormReaders(reader, tables, kTDEHLRecordLayout, kTDEQFRecordLayout).Rates(handle, item);
}

void TFBFXAssgin::AssignBillItems(TFBFXDataList& list, I_Exterior& reader, int section) {
  SectionTables tables{};
  const bool known = SectionOf(section, tables);
  TExchangeRows rows(known ? tables.bills : E::JZBF);
  if (known) rows.Read(reader);
  SetProgressText("正在导入分部分项.....");
  if (!known) return;

  const bool tender = IsTenderMode();
  const RecordLayout& layout = list.Layout();
  const int typeField = rows.Field("Type");
  const int nameField = rows.Field("Name");
  const int attrField = rows.Field("Attr");
  TListMerge<TFBFXDataList> merge(list);

  if (tender) {
    const TFieldCopy texts(rows, layout,
                           {"OrdCode", "Code", "Type", "Unit", "Variable", "TechnicalTerm", "Remark"});
    const TFieldCopy quantities(rows, layout, {"Fomulas", "Quantity"});
    const TFieldCopy prices(rows, layout, {"Rate", "Total", "EquipmentRate", "EquipmentTotal"});
    const TFieldCopy mainflag(rows, layout, {"Mainflag"});
    const TFieldCopy limited(rows, layout, {"LimitedEquipmentRate", "LimitedRate"});
    for (int row = 0; row < rows.Count() && !rows.Uid(row).empty(); ++row) {
      const int k = BillKind(rows.Text(row, typeField));
      if (k >= 10) continue;  // quota rows and quota fee rows stay out of a tender bill
      TFBFXRecord& r = merge.RecordOf(merge.Append());
      texts.Apply(rows, row, Bytes(&r));
      r.Name.Set(TrimmedLongText(rows.Text(row, nameField)));
      r.Attr.Set(TrimmedLongText(rows.Text(row, attrField)));
      if (k == 7 || k == 8)
        quantities.Apply(rows, row, Bytes(&r));
      else
        r.Quantity = 0;
      const bool priced = k == 7 || (k >= 7 && k <= 9 && g_IsImportQDUnitPrice);
      if (priced)
        prices.Apply(rows, row, Bytes(&r));
      else
        ZeroPrices(r);
      r.UID = merge.NewRowKey(rows.Key(row));
      r.FlagLock = kTenderLock;
      if (k == 8 || k == 9) mainflag.Apply(rows, row, Bytes(&r));
      limited.Apply(rows, row, Bytes(&r));
      ZeroCosts(r);
    }
    merge.Commit();
    return;
  }

  const TFieldCopy foundFields(rows, layout,
                               {"Ratio", "Machine", "Labor", "LaborReserve", "Materialreserve",
                                "Material", "Other", "Measures", "Overhead", "Fees", "Profit",
                                "Taxes", "RatePrivilege", "Variable", "RateGroup", "DEID"});
  const TFieldCopy prices(rows, layout, {"Rate", "Total", "EquipmentRate", "EquipmentTotal"});
  const TFieldCopy quantities(rows, layout, {"Fomulas", "Quantity"});
  const TFieldCopy newFields(
      rows, layout,
      {"OrdCode", "Code", "Type", "Name", "Attr", "Unit", "Fomulas", "Quantity", "Rate", "Total",
       "EquipmentRate", "EquipmentTotal", "Ratio", "Labor", "Machine", "Material", "Other",
       "Measures", "Overhead", "Fees", "Profit", "Materialreserve", "Taxes", "RatePrivilege",
       "Remark", "Variable", "Mainflag", "RateGroup", "TechnicalTerm", "LaborReserve", "DEID",
       "RateClass"});
  NormReaders norms(reader, tables, kTDEHLRecordLayout, kTDEQFRecordLayout);
  // No anchor at first; a found row anchors there, even at index 0, and a new row
  // placed after the anchor becomes the anchor.
  int anchor = merge.kNone;
  std::vector<std::int32_t> normsOf;  // the exchange handle of each new row, in staging order
  for (int row = 0; row < rows.Count() && !rows.Uid(row).empty(); ++row) {
    const Guid key = rows.Key(row);
    const int k = BillKind(rows.Text(row, typeField));
    const int at = merge.Find(key);
    if (at != merge.kNone) {
      TFBFXRecord& r = merge.RecordOf(at);
      foundFields.Apply(rows, row, Bytes(&r));
      if (k != 7) prices.Apply(rows, row, Bytes(&r));
      if (k != 7 && k != 8) quantities.Apply(rows, row, Bytes(&r));
      r.RateClass = 0;
      anchor = at;
      continue;
    }
    const int created = anchor == merge.kNone ? merge.Append() : merge.InsertAfter(anchor);
    TFBFXRecord& r = merge.RecordOf(created);
    newFields.Apply(rows, row, Bytes(&r));
    r.UID = merge.NewRowKey(key);
    r.FlagLock = kBidLock;
    normsOf.push_back(rows.Handle(row));
    if (anchor != merge.kNone) anchor = created;
  }
  // The new rows get their quota contents and charges, in file order, once they are in
  // the list.
  const std::vector<int> positions = merge.Commit();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    TFBFXDataItem& item = *list.Items(positions[i]);
    norms.Resources(normsOf[i], item);
    norms.Rates(normsOf[i], item);
  }
}

}  // namespace morvex
