// What the built-in checks share: row kinds, the walk of the four bill-item tables with
// its progress and error guard, number texts and write-backs, and the small look-ups
// (unit sizes, quota charges, fee-rate rows, repeated names and codes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "checks/u_CheckBase.h"
#include "data/uMXData.h"

namespace morvex {

// The kind of a bill-item row, read from its `Type` as NodeKindShortName reads it.
enum class TRowKind : std::uint8_t {
  None,         // anything else ("", "清", "12", ...)
  Root,         // "1"  根
  Section,      // "2" to "6"  部
  Provisional,  // "7"  暂
  Bill,         // "8"  清
  BillFee,      // "9"  清费
  Quota,        // "10" 定
  QuotaFee,     // "11" 定费
};

// The kind of `record`.
TRowKind RowKind(const TFBFXRecord& record);

// `Type` of `record` as a whole number (a section's level); false when it is not one.
bool RowLevel(const TFBFXRecord& record, std::int32_t& level);

// True when nothing is left of `text` once every byte of code 32 or below is taken
// from both ends (the same for GBK bytes and UTF-8 text).
bool IsBlankText(std::string_view text);

// `text` without the bytes of code 32 or below at both ends. On GBK bytes this trims
// exactly what trimming the decoded text does: no byte of a double-byte character is 32
// or below.
std::string_view TrimBytes(std::string_view text);

// The stored GBK bytes of a length-prefixed text, read in place (the length clamped to
// the capacity), for the comparisons made on every row.
template <std::size_t N>
std::string_view StoredBytes(const TextField<N>& field) {
  return {field.Bytes, field.Len < N ? field.Len : N};
}

// The size of a unit: the whole number that the leading run of ASCII digits and points
// of `unit` spells; 1 when the run is empty, holds a point, lies outside the 32-bit
// range or is 0 ("100m3" 100, "m3" 1, "1.5t" 1, "0t" 1, "00100m3" 100).
std::int32_t LeadingNumber(std::string_view unit);

// The first quota charge of `charges` (may be null) whose trimmed `Name` equals the
// trimmed `name` exactly: `baseText` := its `Formula`, `rate` := its `Rate` / 100.
// Without one, "0" and 0.
void FindFeeRow(const TDEQFDataList* charges, std::string_view name, std::string& baseText,
                double& rate);
// The same for a name given as GBK bytes; `baseText` stays GBK bytes.
void FindFeeRowGbk(const TDEQFDataList* charges, std::string_view gbkName, std::string& baseText,
                   double& rate);

// Starts fetching the lines of bill row `index` of `list` that every check reads: the
// kind and codes at the record's start, and its quantity, prices and totals (nothing when
// out of range). Fewer lines than a check may read: the walks of some twenty checks over
// a large project are bound by memory traffic, and lines fetched for nothing cost it.
void PrefetchBillRow(const TFBFXDataList& list, int index);

// Starts fetching what a walk at row `i` of `list` will read of the quota charges of the
// rows ahead: the charge list inside row i + 8, its array of items for row i + 4, and the
// name, rate and base of each charge of row i + 2 with that row's fee amounts. Each stage
// reads only what an earlier one fetched, so a walk that calls this on every row waits
// for memory far less.
void PrefetchCharges(const TFBFXDataList& list, int i);

// The first FLSZ row of `data` whose `FLID` is `rateClass`, or nullptr.
TFeeCalDataItem* FindFeeRateRow(TMXDataBase& data, std::int32_t rateClass);

// True on the tender side of the edition (`MakSide` 1).
bool IsTenderSide();

// The number text of a recomputed value.
std::string NumberValueText(double value);
std::string NumberValueText(long double value);

// True when `stored` and `recomputed` differ by more than 0.5 (a NaN never differs).
bool DiffersByMoreThanHalf(long double stored, long double recomputed);

// Stores `value` into `field` when it is a finite 64-bit float; otherwise leaves the
// field as it is. Returns true when it stored.
bool StoreRecomputed(double& field, long double value);

// `value` rounded to two decimals as FormatFixed2 rounds it; `value` itself when the
// money text is not a number (infinities).
double RoundedToCents(double value);

// The base of the built-in checks, with the routines they share. The routines are public
// so that the check families can be written as functions over a check.
class TBuiltinCheck : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;

  // How many rows ahead of the one visited a walk fetches rows into the cache.
  static constexpr int kPrefetchDistance = 8;

  // One bill-item table of a walk.
  struct TBillTable {
    std::string_view key;  // "JZBF", "JDBF", "JSBF" or "LSBF"
    TFBFXDataList& list;
  };

  // Calls `walkTable(table)` for JZGC, JDGC, JSGC and CSXM in that order, each under the
  // error guard that logs any error and raises "检查" + Description + "[" + key +
  // "]出错！" in its place. Tables without rows are passed over.
  template <class WalkTable>
  void WalkBillTables(TMXDataBase& data, WalkTable&& walkTable) {
    TBillTable tables[] = {{"JZBF", data.JZGC()},
                           {"JDBF", data.JDGC()},
                           {"JSBF", data.JSGC()},
                           {"LSBF", data.CSXM()}};
    for (TBillTable& table : tables) {
      if (table.list.Count() == 0) continue;
      GuardedWalk(table.key, [&] { walkTable(table); });
    }
  }

  // Walks the rows of one table: reports (i, last, "正在" + Description + "[key]...")
  // for each row i, then calls `visit(i)`.
  template <class Visit>
  void WalkRows(const TBillTable& table, Visit&& visit) {
    const std::string text = WalkText(table.key);
    const int last = table.list.Count() - 1;
    for (int i = 0; i <= last; ++i) {
      PrefetchBillRow(table.list, i + kPrefetchDistance);
      if (Progress()) Progress()(i, last, text);
      visit(i);
    }
  }

  // Records a finding on row `index` of its table (a bill item, a material or a
  // summary row), under the table key `key`.
  template <class Item>
  void Found(std::string_view key, Item* item, int index, const std::string& value,
             const std::string& calValue = {}) {
    AddCheckResult(key, item->Data()->UID, item, value, calValue, index);
  }
  // Records a finding on any row, its row number asked of its list.
  void FoundItem(std::string_view key, const Guid& uid, TDataItem* item,
                 const std::string& value, const std::string& calValue) {
    AddCheckResult(key, uid, item, value, calValue);
  }

  // Compares the stored `field` of bill row `index` with `recomputed`: when they differ
  // by more than 0.5, records a finding (Value the stored, CalValue the recomputed
  // number text) and stores the recomputed value when it is a finite 64-bit float.
  template <class Value>
  void Recompute(std::string_view key, TFBFXDataItem* item, int index, double& field,
                 Value recomputed) {
    if (!DiffersByMoreThanHalf(field, recomputed)) return;
    Found(key, item, index, NumberValueText(field), NumberValueText(recomputed));
    StoreRecomputed(field, recomputed);
  }

  // The repeat tests over one seen-list that serves the four tables of one run. The
  // first row seen with a text stays the one reported, under its own table's key.
  struct TSeenRow {
    TFBFXDataItem* item;
    std::string_view key;
    int index;
  };
  using TSeenList = std::unordered_map<std::string, TSeenRow>;

  // Section names: when the trimmed name `gbkName` (GBK bytes, letter case ignored) was
  // seen, records a finding on the row first seen with it, sets `value` to the name as
  // stored and returns true; otherwise keeps the current row for it and returns false.
  bool IsDuplicateName(TSeenList& seen, std::string_view key, std::string_view gbkName,
                       TFBFXDataItem* item, int index, std::string& value);
  // Bill codes: as IsDuplicateName, except that an empty trimmed code is never a repeat.
  bool IsDuplicateCode(TSeenList& seen, std::string_view key, std::string_view gbkCode,
                       TFBFXDataItem* item, int index, std::string& value);

 private:
  std::string WalkText(std::string_view key) const;
};

}  // namespace morvex
