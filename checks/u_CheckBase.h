// The check factory (check type name -> check class) and TCheckBase, the base of every
// check, which turns table rows into findings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checks/u_CheckRW.h"
#include "checks/u_Check_Intf.h"
#include "platform/guid.h"

namespace morvex {

class TDataItem;
class TJBXXDataItem;
class TFeeCalDataItem;
class TDEQFDataItem;
class TDEHLDataItem;
class TFBFXDataItem;
class TPHBDataItem;
class TRCJUnitDataItem;
class TOOUnitDataItem;
class TConstructDataItem;

// The base of every check. A check lives for one rule during one pass of a run: the
// check manager creates it, calls DoCheck at most once and frees it.
class TCheckBase {
 public:
  // Keeps a reference to the rule item (its reader outlives the check) and the project
  // window (may be nullptr; not owned, valid for the check's life).
  TCheckBase(const TCheckConfigItem& configItem, IChildD* child)
      : configItem_(configItem), child_(child) {}
  virtual ~TCheckBase() = default;
  TCheckBase(const TCheckBase&) = delete;
  TCheckBase& operator=(const TCheckBase&) = delete;

  // Runs the check on `data`, the run's check copy. The base keeps `progress` only.
  virtual void DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress);

  const TCheckConfigItem& ConfigItem() const { return configItem_; }
  const TCheckProgressEvent& Progress() const { return progress_; }
  IChildD* Child() const { return child_; }

 protected:
  // Records one finding on `item` under the table key `key` and hands it to
  // CheckManager: the row key text comes from `uid`, the row number is `rowIndex` + 1
  // (the row's position as the caller's walk knows it; -1 asks the row's list), code
  // and name come from the row by its class. Nothing is recorded for a null row or a
  // row of a class without findings (PHBCL, JXTBCL, FDJ, SDJ, DDJ, SSL, SSLGX).
  void AddCheckResult(std::string_view key, const Guid& uid, TDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  // The variants of the row classes, for the checks that know their row's class.
  void AddCheckResult(std::string_view key, const Guid& uid, TJBXXDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TFeeCalDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TDEQFDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TDEHLDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TFBFXDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TPHBDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TRCJUnitDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TOOUnitDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);
  void AddCheckResult(std::string_view key, const Guid& uid, TConstructDataItem* item,
                      const std::string& value, const std::string& calValue, int rowIndex = -1);

  // Runs `walk` (the walk of one table, keyed `tableKey`) so that any error it raises
  // is written to the log and replaced by "检查" + Description + "[" + tableKey +
  // "]出错！".
  template <class Walk>
  void GuardedWalk(std::string_view tableKey, Walk&& walk) {
    try {
      walk();
    } catch (const std::exception& e) {
      RaiseWrapped(tableKey, e.what());
    }
  }
  // Logs `cause` and throws the wrapped error of GuardedWalk.
  [[noreturn]] void RaiseWrapped(std::string_view tableKey, std::string_view cause) const;

 private:
  void Record(std::string_view key, const Guid& uid, int rowNumber, std::string code,
              std::string name, const std::string& value, const std::string& calValue);

  const TCheckConfigItem& configItem_;
  TCheckProgressEvent progress_;
  IChildD* child_;
};

// Makes a check of one class.
using TCheckClass = std::unique_ptr<TCheckBase> (*)(const TCheckConfigItem& configItem,
                                                    IChildD* child);

// The check class `T` as a TCheckClass.
template <class T>
std::unique_ptr<TCheckBase> MakeCheck(const TCheckConfigItem& configItem, IChildD* child) {
  return std::make_unique<T>(configItem, child);
}

// One registration.
struct TPair {
  std::string Name;
  TCheckClass CheckClass;
};

// The registry of check types. Filled once at start-up; the first registration of a
// name wins, so a later one of the same name is stored and never used.
class TCheckFactory {
 public:
  void RegisterCheck(std::string name, TCheckClass checkClass);
  template <class T>
  void RegisterCheck(std::string name) {
    RegisterCheck(std::move(name), &MakeCheck<T>);
  }
  // A new check of the class registered first under `name` (exact comparison, letter
  // case counts, no trimming). Throws morvex::Error "CheckType [name] not exist." when
  // no registration matches.
  std::unique_ptr<TCheckBase> CreateCheck(const std::string& name,
                                          const TCheckConfigItem& configItem,
                                          IChildD* child) const;
  const std::vector<TPair>& Pairs() const { return pairs_; }

 private:
  std::vector<TPair> pairs_;
};

// The program's one check factory (nullptr while no engine is installed).
extern TCheckFactory* CheckFactory;

}  // namespace morvex
