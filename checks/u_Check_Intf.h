// Declarations the checks, the calculation modules, the repair and the result window
// share: the reference-counted base of the managers, the finding record, the findings list, the
// table keys of findings and the check manager's interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "data/check_progress.h"
#include "platform/guid.h"
#include "shared/IntfaceChild.h"
#include "shared/unknown_like.h"

namespace morvex {

class TMXDataBase;

static_assert(std::is_same_v<IChildD::ProgressEvent, TCheckProgressEvent>,
              "the project window saves with the progress callback of the checks");

// {71E1ED98-F557-4642-96C9-E768AF670F28}
inline constexpr Guid kIID_ICheckManager =
    MakeGuid(0x71E1ED98, 0xF557, 0x4642, 0x96, 0xC9, 0xE7, 0x68, 0xAF, 0x67, 0x0F, 0x28);

// The reference-counted base of the two managers: the program's one base
// (shared/unknown_like.h), whose count changes atomically. The managers are made
// with `FreeOnRelease` false and freed by their owner.
template <class Derived, class... Interfaces>
using TVNInterfacedObject = RefCounted<Derived, Interfaces...>;

// One finding. Made with its eight values and never changed.
struct TCheckResult {
  TCheckResult(std::string uidText, std::string checkType, std::int32_t rowNumber,
               std::string code, std::string name, std::string value, std::string calValue,
               bool mustRepear)
      : CheckType(std::move(checkType)),
        CalValue(std::move(calValue)),
        Code(std::move(code)),
        MustRepear(mustRepear),
        Name(std::move(name)),
        RowNumber(rowNumber),
        UIDText(std::move(uidText)),
        Value(std::move(value)) {}

  const std::string CheckType;   // the rule's check type as written in the rule file
  const std::string CalValue;    // the calculated value
  const std::string Code;        // the code of the row found
  const bool MustRepear;         // the rule's must-repair flag
  const std::string Name;        // the name of the row found
  const std::int32_t RowNumber;  // the row's position in its own list, from 1
  const std::string UIDText;     // the row key, braced upper-case GUID text
  const std::string Value;       // the reported (stored) value
};

// The table keys under which findings are kept.
inline constexpr std::string_view kFindingKeys[] = {
    "JBXX", "FLSZ", "GCHZ", "QTXM", "LXGZ", "JRG",  "JZBF", "JDBF",
    "JSBF", "LSBF", "ZYCL", "RCJHZ", "JGCL", "JGJX", "HNTSJPHB", "SGJXTB"};

// The table each finding key stands for ("JZBF" the bill table "JZGC", "LXGZ" and "JRG"
// both "LXXM"); "" for a key that is none of kFindingKeys.
constexpr std::string_view FindingKeyTable(std::string_view key) {
  constexpr std::string_view kTables[][2] = {
      {"JZBF", "JZGC"}, {"JDBF", "JDGC"},  {"JSBF", "JSGC"}, {"LSBF", "CSXM"},
      {"ZYCL", "ZYCL"}, {"JBXX", "JBXX"},  {"FLSZ", "FLSZ"}, {"GCHZ", "GCHZ"},
      {"QTXM", "QTXM"}, {"LXGZ", "LXXM"},  {"JRG", "LXXM"},  {"RCJHZ", "CJHZ"},
      {"JGCL", "JGCL"}, {"JGJX", "JGJX"},  {"HNTSJPHB", "PHB"}, {"SGJXTB", "JXTB"}};
  for (const auto& [findingKey, table] : kTables)
    if (findingKey == key) return table;
  return {};
}

// The check manager's findings: a table key and a finding per entry, in the order
// recorded. The list owns the findings.
class TCheckResults {
 public:
  TCheckResults() = default;
  ~TCheckResults() { Clear(); }
  TCheckResults(const TCheckResults&) = delete;
  TCheckResults& operator=(const TCheckResults&) = delete;

  int Count() const { return static_cast<int>(entries_.size()); }
  // The table key of entry `index` (0 to Count() - 1).
  const std::string& Key(int index) const { return entries_.at(index).key; }
  // The finding of entry `index`.
  TCheckResult* Result(int index) const { return entries_.at(index).result.get(); }
  // True when `result` is one of the list's findings (a pointer test, constant time).
  bool Contains(const TCheckResult* result) const { return members_.count(result) != 0; }
  // Appends `result` under `key` and takes ownership, unless it is already in the list
  // (then nothing happens). A null result is ignored.
  void Add(std::string key, TCheckResult* result);
  // Frees `result` and removes its entry when it is in the list; nothing otherwise.
  void Remove(TCheckResult* result);
  // Frees every finding.
  void Clear();
  // A number that changes with every Add, Remove and Clear, so that a copy made of the
  // list can tell whether it is still current.
  std::uint64_t Revision() const { return revision_; }

 private:
  struct Entry {
    std::string key;
    std::unique_ptr<TCheckResult> result;
  };
  std::vector<Entry> entries_;
  std::unordered_set<const TCheckResult*> members_;
  std::uint64_t revision_ = 0;
};

// The check manager as the rest of the program reaches it (through CheckManager).
class ICheckManager : public IUnknownLike {
 public:
  // The findings list itself (not a copy): key and finding per entry, in recorded order.
  virtual TCheckResults& GetResults() = 0;
  // The check copy of the last run, or nullptr.
  virtual TMXDataBase* GetData() = 0;
  // Runs the check of `kind` (0 calculation check, 1 conformity check) on a copy of the
  // project; `projectData` is not used. `child` is the open project window or nullptr.
  // Returns false when the run could not check (missing or unreadable rule folder or
  // file, failed copy, a run already under way), true when it checked.
  virtual bool RunChecks(int kind, TMXDataBase* projectData, const TCheckProgressEvent& progress,
                         IChildD* child) = 0;
  // Carries the corrected values of the last run's check copy into `dest`; false when
  // there is no check copy file or a run or repair is under way.
  virtual bool ReviseFindings(TMXDataBase* dest, IChildD* child,
                              const TCheckProgressEvent& progress) = 0;
  // Appends `finding` under `key` (the list takes ownership) unless it is already there.
  virtual void AddResult(const std::string& key, TCheckResult* finding) = 0;
  // Frees and removes `finding` when it is in the list; returns 0.
  virtual std::int32_t RemoveResult(TCheckResult* finding) = 0;
  // Does nothing; returns 0.
  virtual std::int32_t ReservedCheckMethod() = 0;
  // True while RunChecks or ReviseFindings is under way (commands refuse then).
  virtual bool IsRunning() const = 0;

 protected:
  ~ICheckManager() = default;
};

template <>
struct InterfaceId<ICheckManager> {
  static constexpr Guid value = kIID_ICheckManager;
};

// The program's one check manager (nullptr while no engine is installed).
extern ICheckManager* CheckManager;

}  // namespace morvex
