// The calculation manager: runs the calculation modules over a check run's data and
// keeps the variables they publish.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checks/u_Check_Intf.h"
#include "platform/guid.h"

namespace morvex {

class TDataItem;

// {45DA19C0-F868-4680-9DE4-836ABAA99BE4}
inline constexpr Guid kIID_ICalculatorManager =
    MakeGuid(0x45DA19C0, 0xF868, 0x4680, 0x9D, 0xE4, 0x83, 0x6A, 0xBA, 0xA9, 0x9B, 0xE4);

// One published variable: a named number of the project and the row it came from.
struct TVariable {
  std::string Group;            // "JZBF", "JDBF", "JSBF", "LSBF", "GCHZ", "QTXM" or "LXGZ"
  TDataItem* DataItem = nullptr;  // the row described; not owned; nullptr when none
  Guid RowUID{};                // that row's key; all zero when there is no row
  std::string ValueText;        // the value as a number text (NumberText)
  std::string Key;              // group, ".", field word, "~" for a value summed from rows

  // Copies the five fields of `source`.
  void CopyFrom(const TVariable& source) { *this = source; }
};

// The manager's variables in the order published; each entry's text is the group.
class TVariables {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TVariable* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  // The entry text of `index`: the variable's group.
  const std::string& Group(int index) const { return Items(index)->Group; }
  void Add(std::unique_ptr<TVariable> variable) { items_.push_back(std::move(variable)); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TVariable>> items_;
};

// The base of the calculation modules. A module object lives for one step of
// CalculateAll.
class TCalculator {
 public:
  TCalculator() = default;
  virtual ~TCalculator() = default;
  TCalculator(const TCalculator&) = delete;
  TCalculator& operator=(const TCalculator&) = delete;

  // Keeps the three values, then runs Init, Calculate and Done (Done also when
  // Calculate raises; the error then passes on). Returns Calculate's result.
  bool Execute(IChildD* child, TMXDataBase* dataBase, const TCheckProgressEvent& progress);

 protected:
  // The module's work; true when it has finished. The base does nothing.
  virtual bool Calculate() { return false; }
  virtual void Init() {}
  virtual void Done() {}

  TMXDataBase* DataBase() const { return dataBase_; }
  IChildD* Child() const { return child_; }
  // Calls the run's progress callback, when there is one.
  void Report(int position, int max, const std::string& text) const {
    if (progress_) progress_(position, max, text);
  }

 private:
  TMXDataBase* dataBase_ = nullptr;
  IChildD* child_ = nullptr;
  TCheckProgressEvent progress_;
};

// Makes a module of one class.
using TCalculatorClass = std::unique_ptr<TCalculator> (*)();

template <class T>
std::unique_ptr<TCalculator> MakeCalculator() {
  return std::make_unique<T>();
}

// One registration.
struct TRegItem {
  std::string Name;
  TCalculatorClass CalculatorClass;
};

// The calculation manager as the rest of the program reaches it (CalculatorManager).
class ICalculatorManager : public IUnknownLike {
 public:
  // Discards the previous variables, then runs every registered module on `data` in
  // registration order; returns true. A module's error passes out after the module is
  // destroyed; the variables published before it stay.
  virtual bool CalculateAll(IChildD* child, TMXDataBase* data,
                            const TCheckProgressEvent& progress) = 0;
  // The variables list itself (not a copy).
  virtual TVariables& GetVariables() = 0;
  virtual void RegisterCalculator(const std::string& name, TCalculatorClass calculatorClass) = 0;
  // Appends a variable; the same key may be published more than once.
  virtual void AddVariable(const std::string& group, const std::string& key,
                           const std::string& valueText, TDataItem* dataItem,
                           const Guid& rowUID) = 0;
  // The first variable whose trimmed key equals the trimmed `key` exactly, or nullptr.
  virtual TVariable* FindVariable(std::string_view key) = 0;

 protected:
  ~ICalculatorManager() = default;
};

template <>
struct InterfaceId<ICalculatorManager> {
  static constexpr Guid value = kIID_ICalculatorManager;
};

// The calculation manager.
class TCalculatorManger final : public TVNInterfacedObject<TCalculatorManger, ICalculatorManager> {
 public:
  explicit TCalculatorManger(bool freeOnRelease = false) : RefCounted(0, freeOnRelease) {}

  bool CalculateAll(IChildD* child, TMXDataBase* data, const TCheckProgressEvent& progress) override;
  TVariables& GetVariables() override { return variables_; }
  void RegisterCalculator(const std::string& name, TCalculatorClass calculatorClass) override;
  void AddVariable(const std::string& group, const std::string& key, const std::string& valueText,
                   TDataItem* dataItem, const Guid& rowUID) override;
  TVariable* FindVariable(std::string_view key) override;

  const std::vector<TRegItem>& RegItems() const { return regItems_; }

 private:
  TVariables variables_;
  TCheckProgressEvent progress_;
  std::vector<TRegItem> regItems_;
};

// The program's one calculation manager (nullptr while no engine is installed).
extern ICalculatorManager* CalculatorManager;

}  // namespace morvex
