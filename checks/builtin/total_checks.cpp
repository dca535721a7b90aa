// The total and unit-price checks of the bill-item tables: section totals from their
// rows or child sections, row totals from unit price and quantity, bill unit prices from
// their quota rows and quota unit prices from their cost components. A recomputed
// amount that differs from the stored one by more than 0.5 is reported and written into
// the check copy.
#include <cfloat>
#include <cmath>

#include "checks/builtin/ut_check_internal.h"

namespace morvex {
namespace {

// The pair of fields a check works on: unit price P and total T.
struct TPricePair {
  double TFBFXRecord::*price;
  double TFBFXRecord::*total;
};
constexpr TPricePair kConstruction{&TFBFXRecord::Rate, &TFBFXRecord::Total};
constexpr TPricePair kEquipment{&TFBFXRecord::EquipmentRate, &TFBFXRecord::EquipmentTotal};

using TBillTable = TBuiltinCheck::TBillTable;

TRowKind KindAt(const TBillTable& table, int index) {
  return RowKind(*table.list.Items(index)->Data());
}

bool IsQuotaKind(TRowKind kind) { return kind == TRowKind::Quota || kind == TRowKind::QuotaFee; }

// `value` as a 64-bit float, saturated to an infinity outside the double range.
double ToDouble(long double value) {
  if (std::fabs(value) > static_cast<long double>(DBL_MAX)) return value > 0 ? HUGE_VAL : -HUGE_VAL;
  return static_cast<double>(value);
}

// An open group of rows summed into one row.
struct TGroup {
  bool open = false;
  TFBFXDataItem* row = nullptr;
  int index = -1;
  double sum = 0;
  bool added = false;  // a row was added to the sum
  std::int32_t level = 0;

  void Open(TFBFXDataItem* item, int at, std::int32_t lvl = 0) {
    *this = TGroup{true, item, at, 0, false, lvl};
  }
  void Add(long double term) {
    sum = ToDouble(static_cast<long double>(sum) + term);
    added = true;
  }
};

// Lowest sections: a section row that is the last row or is not followed by a section row
// sums the T of its bill, bill-fee and provisional rows up to the next section row.
void CheckLowestSections(TBuiltinCheck& check, TMXDataBase& data, const TPricePair& pair) {
  check.WalkBillTables(data, [&](TBillTable& table) {
    const int last = table.list.Count() - 1;
    TGroup group;
    auto close = [&] {
      check.Recompute(table.key, group.row, group.index, group.row->Data()->*pair.total,
                      group.sum);
      group = TGroup{};
    };
    check.WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      const TRowKind kind = RowKind(*item->Data());
      if (kind == TRowKind::Section && (i == last || KindAt(table, i + 1) != TRowKind::Section)) {
        group.Open(item, i);
        return;
      }
      if (group.open && (kind == TRowKind::Bill || kind == TRowKind::BillFee ||
                         kind == TRowKind::Provisional))
        group.Add(item->Data()->*pair.total);
      if (group.open && i != last && KindAt(table, i + 1) == TRowKind::Section) close();
    });
    if (group.open) close();
  });
}

// Innermost parent sections: a section row followed by a section row sums the T of its
// child sections (one level below) until a row of its level or above.
void CheckParentSections(TBuiltinCheck& check, TMXDataBase& data, const TPricePair& pair) {
  check.WalkBillTables(data, [&](TBillTable& table) {
    const int last = table.list.Count() - 1;
    TGroup group;
    auto close = [&] {
      check.Recompute(table.key, group.row, group.index, group.row->Data()->*pair.total,
                      group.sum);
      group = TGroup{};
    };
    check.WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      const TFBFXRecord& record = *item->Data();
      std::int32_t level = 0;
      // A Type that is not a whole number neither closes nor adds.
      const bool hasLevel = RowLevel(record, level);
      if (group.open && hasLevel && level <= group.level) close();
      const bool section = RowKind(record) == TRowKind::Section;
      if (section && i != last && KindAt(table, i + 1) == TRowKind::Section) {
        group.Open(item, i, level);
        return;
      }
      if (group.open && section && level == group.level + 1) group.Add(record.*pair.total);
    });
    if (group.open) close();
  });
}

// Row totals: T against P × Quantity on the rows of `kinds`.
template <class IsCounted>
void CheckRowTotals(TBuiltinCheck& check, TMXDataBase& data, const TPricePair& pair,
                    IsCounted&& isCounted) {
  check.WalkBillTables(data, [&](TBillTable& table) {
    check.WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      TFBFXRecord& record = *item->Data();
      if (!isCounted(RowKind(record))) return;
      const long double v = static_cast<long double>(record.*pair.price) * record.Quantity;
      check.Recompute(table.key, item, i, record.*pair.total, v);
    });
  });
}

// Bill unit prices: a bill row and the quota and quota-fee rows after it; each quota row
// adds (T × Ratio) / size of its unit × size of the bill's unit. A group that added no
// quota row is not compared.
void CheckBillPrices(TBuiltinCheck& check, TMXDataBase& data, const TPricePair& pair) {
  check.WalkBillTables(data, [&](TBillTable& table) {
    const int last = table.list.Count() - 1;
    TGroup group;
    std::int32_t billUnit = 1;
    check.WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      const TFBFXRecord& record = *item->Data();
      const TRowKind kind = RowKind(record);
      if (kind == TRowKind::Bill) {
        group.Open(item, i);
        billUnit = LeadingNumber(StoredBytes(record.Unit));
        return;
      }
      if (group.open && IsQuotaKind(kind)) {
        const long double term = static_cast<long double>(record.*pair.total) * record.Ratio /
                                 LeadingNumber(StoredBytes(record.Unit)) * billUnit;
        group.Add(term);
      }
      if (group.open && (i == last || !IsQuotaKind(KindAt(table, i + 1)))) {
        if (group.added)
          check.Recompute(table.key, group.row, group.index, group.row->Data()->*pair.price,
                          group.sum);
        group = TGroup{};
        billUnit = 1;
      }
    });
  });
}

// Quota unit prices: Rate of a quota row ("定") priced above 0 against its cost components.
void CheckQuotaPrices(TBuiltinCheck& check, TMXDataBase& data) {
  check.WalkBillTables(data, [&](TBillTable& table) {
    check.WalkRows(table, [&](int i) {
      TFBFXDataItem* item = table.list.Items(i);
      TFBFXRecord& r = *item->Data();
      if (RowKind(r) != TRowKind::Quota || !(r.Rate > 0)) return;
      long double v = r.Labor;
      for (double part : {r.Machine, r.Material, r.Other, r.Measures, r.Fees, r.Overhead,
                          r.Profit, r.LaborReserve, r.Materialreserve, r.Taxes})
        v += part;
      v -= r.RatePrivilege;
      check.Recompute(table.key, item, i, r.Rate, v);
    });
  });
}

bool IsBillTotalKind(TRowKind kind) {
  return kind == TRowKind::Provisional || kind == TRowKind::Bill || kind == TRowKind::BillFee;
}

}  // namespace

#define MORVEX_TOTAL_CHECK(type, call)                                             \
  void T##type::DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) { \
    TCheckBase::DoCheck(data, progress);                                            \
    call;                                                                           \
  }
MORVEX_TOTAL_CHECK(FBSBFHJ, CheckLowestSections(*this, data, kEquipment))
MORVEX_TOTAL_CHECK(FBJAFHJ, CheckLowestSections(*this, data, kConstruction))
MORVEX_TOTAL_CHECK(FBFBSBFHJ, CheckParentSections(*this, data, kEquipment))
MORVEX_TOTAL_CHECK(FBFBJAFHJ, CheckParentSections(*this, data, kConstruction))
MORVEX_TOTAL_CHECK(QDSBFHJ, CheckRowTotals(*this, data, kEquipment, IsBillTotalKind))
MORVEX_TOTAL_CHECK(QDJAFHJ, CheckRowTotals(*this, data, kConstruction, IsBillTotalKind))
MORVEX_TOTAL_CHECK(QDSBF, CheckBillPrices(*this, data, kEquipment))
MORVEX_TOTAL_CHECK(QDJAF, CheckBillPrices(*this, data, kConstruction))
MORVEX_TOTAL_CHECK(DESBFHJ, CheckRowTotals(*this, data, kEquipment, IsQuotaKind))
MORVEX_TOTAL_CHECK(DEJAFHJ, CheckRowTotals(*this, data, kConstruction, IsQuotaKind))
MORVEX_TOTAL_CHECK(DEJAF, CheckQuotaPrices(*this, data))
// No field of a quota row holds the parts of its equipment price, so the equipment
// variant of the quota price check has nothing to compare: it runs and finds nothing.
MORVEX_TOTAL_CHECK(DESBF, (void)data)
#undef MORVEX_TOTAL_CHECK

}  // namespace morvex
