// Repair of findings, and the manager's ReviseFindings.
#include "checks/u_revise.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "checks/u_check_manager.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/ui/iui.h"

namespace morvex {
namespace {

// The finding keys whose rows are repaired (the bill and summary tables; "JRG" shares
// "LXGZ"'s table but is passed over). FindingKeyTable gives each one's table.
constexpr std::string_view kRepairableKeys[] = {"JZBF", "JDBF", "JSBF", "LSBF",
                                                "GCHZ", "QTXM", "LXGZ"};

// The key is the first sizeof(Guid) bytes of the row's buffer, so the buffer must be at least that
// long. Copying the bytes avoids any demand on its alignment.
Guid RowKey(const TDataItem& item) {
  Guid uid;
  std::memcpy(uid.data(), item.Buffer(), uid.size());
  return uid;
}

// The rows of one list by row key, built on first use (the first row of a key wins).
class RowsByKey {
 public:
  // The index holds positions, so a list must not gain, lose or reorder rows while this object
  // lives. A repair keeps to that: CopyRow writes amounts only and leaves keys and order alone.
  TDataItem* Find(const TDataList& list, const Guid& uid) {
    auto& index = indexes_[&list];
    if (!index) {
      index = std::make_unique<std::unordered_map<Guid, int, GuidHash>>();
      for (int i = 0; i < list.Count(); ++i) index->emplace(RowKey(*list.Items(i)), i);
    }
    const auto found = index->find(uid);
    return found == index->end() ? nullptr : list.Items(found->second);
  }

 private:
  // Keyed by the list's address, which keeps the source and destination lists of one table apart.
  std::unordered_map<const TDataList*, std::unique_ptr<std::unordered_map<Guid, int, GuidHash>>>
      indexes_;
};

void LogSkipped(const std::string& key, const std::string& uidText) {
  try {
    WriteLog("修正时未找到行[" + key + ":" + uidText + "]，已跳过");
  } catch (const std::exception&) {
    // A log that cannot be written does not stop the repair.
  }
}

// Finds the finding's row in both projects and hands the pair to CopyRow; one row without its
// counterpart is of no use.
void ApplyFinding(TMXDataBase& dest, TMXDataBase& source, RowsByKey& rows, const std::string& key,
                  const TCheckResult& finding) {
  // RowNumber counts from 1: 3 gives index 2, while 0 gives -1 and ends here without a log entry.
  const int row = finding.RowNumber - 1;
  if (row < 0) return;
  if (std::find(std::begin(kRepairableKeys), std::end(kRepairableKeys), key) ==
      std::end(kRepairableKeys))
    return;
  const std::string_view table = FindingKeyTable(key);
  TDataList* sourceList = source.ListByKey(table);
  TDataList* destList = dest.ListByKey(table);
  Guid uid{};
  // Text that is no Guid leaves both row pointers null, so the finding ends in the log below.
  const bool hasUid = TryStringToGuid(finding.UIDText, uid);
  TDataItem* sourceRow = nullptr;
  TDataItem* destRow = nullptr;
  if (hasUid) {
    // The recorded position counts only if both lists hold the key there. If a row was inserted
    // above index 4 of the open project since the check, index 4 there has another key and both
    // rows are looked up by key instead. The bounds are tested first because Items is called with
    // this index.
    if (row < sourceList->Count() && row < destList->Count() &&
        RowKey(*sourceList->Items(row)) == uid && RowKey(*destList->Items(row)) == uid) {
      sourceRow = sourceList->Items(row);
      destRow = destList->Items(row);
    } else {
      sourceRow = rows.Find(*sourceList, uid);
      destRow = rows.Find(*destList, uid);
    }
  }
  if (sourceRow == nullptr || destRow == nullptr) {
    LogSkipped(key, finding.UIDText);
    return;
  }
  Trevise::CopyRow(destRow, sourceRow);
}

void LetEventsRun() { CurrentUi().ProcessEvents(); }

}  // namespace

bool Trevise::Revise(TMXDataBase* dest, TMXDataBase* source, const TCheckProgressEvent& progress,
                     const TCheckResults& findings) {
  const int n = findings.Count();
  if (progress) progress(0, n, "检查初始化...");
  if (dest == nullptr || source == nullptr) return true;
  // One index set serves all findings, so each list is walked at most once to build it, and only
  // when a position fails to match.
  RowsByKey rows;
  for (int i = 0; i < n; ++i) {
    const TCheckResult* finding = findings.Result(i);
    if (finding == nullptr) continue;
    if (progress) progress(i, n, "正在修正" + finding->CheckType);
    ApplyFinding(*dest, *source, rows, findings.Key(i), *finding);
  }
  return true;
}

void Trevise::CopyRow(TDataItem* destRow, TDataItem* sourceRow) {
  auto* destBill = dynamic_cast<TFBFXDataItem*>(destRow);
  auto* sourceBill = dynamic_cast<TFBFXDataItem*>(sourceRow);
  if (destBill != nullptr && sourceBill != nullptr) {
    // Fields are copied one by one so that the destination keeps its key and everything else the
    // check does not recalculate.
    TFBFXRecord& d = *destBill->Data();
    const TFBFXRecord& s = *sourceBill->Data();
    d.Rate = s.Rate;
    d.Total = s.Total;
    d.EquipmentRate = s.EquipmentRate;
    d.EquipmentTotal = s.EquipmentTotal;
    d.Measures = s.Measures;
    d.Overhead = s.Overhead;
    d.Profit = s.Profit;
    d.Taxes = s.Taxes;
    d.RatePrivilege = s.RatePrivilege;
    return;
  }
  auto* destSummary = dynamic_cast<TOOUnitDataItem*>(destRow);
  auto* sourceSummary = dynamic_cast<TOOUnitDataItem*>(sourceRow);
  if (destSummary != nullptr && sourceSummary != nullptr)
    destSummary->Data()->Total = sourceSummary->Data()->Total;
}

// Works from the saved copy, loaded afresh, and not from checkData_; the findings come from
// results_. False means busy or no copy file, and the grids are then left as they are.
bool TCheckManger::ReviseFindings(TMXDataBase* dest, IChildD* child,
                                  const TCheckProgressEvent& progress) {
  if (running_) return false;
  running_ = true;
  // Clears the flag on every way out, exceptions included; otherwise later repairs would be
  // refused.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  const ExcludeUserInputScope noUserInput;
  progress_ = progress;
  const std::string copyFile = CheckWorkFolder() + "ATemp1.dat";
  // Must come before the database is constructed, because its constructor creates a new container
  // for a name that does not exist.
  if (!IsRegularFile(copyFile)) return false;
  const auto source = std::make_unique<TMXDataBase>(copyFile);
  try {
    LetEventsRun();
    Report(0, 1, "修正初始化...");
    source->LoadAll(progress_);
    LetEventsRun();
    Trevise::Revise(dest, source.get(), progress_, results_);
  } catch (...) {
    // Findings applied before the exception stay applied, so the grids must show the changed rows
    // in this case too.
    if (child != nullptr) child->ReloadGrids();
    throw;
  }
  if (child != nullptr) child->ReloadGrids();
  Report(1, 1, "修正完成");
  return true;
}

}  // namespace morvex
