// The calculation manager and the module base.
#include "checks/u_Calculator.h"

#include "checks/check_text.h"

namespace morvex {

// Runs the registered calculation modules one after another and keeps the variables they publish.
// CalculateAll empties the list, then creates each module, lets Execute drive it and destroys it
// before the next. Variables arrive through AddVariable and are looked up by key with
// FindVariable.
ICalculatorManager* CalculatorManager = nullptr;

bool TCalculator::Execute(IChildD* child, TMXDataBase* dataBase,
                          const TCheckProgressEvent& progress) {
  child_ = child;
  dataBase_ = dataBase;
  progress_ = progress;
  Init();
  bool result = false;
  try {
    result = Calculate();
  } catch (...) {
    Done();
    throw;
  }
  // Stands outside the try block so that an error raised by Done itself does not run Done a second
  // time.
  Done();
  return result;
}

bool TCalculatorManger::CalculateAll(IChildD* child, TMXDataBase* data,
                                     const TCheckProgressEvent& progress) {
  progress_ = progress;
  // Destroys the TVariable objects, so pointers obtained from FindVariable or Items before this
  // call are no longer valid.
  variables_.Clear();
  const int n = static_cast<int>(regItems_.size());
  for (int i = 0; i < n; ++i) {
    // Positions count from 0 to n - 1: three registrations report 0, 1 and 2 with a maximum of 2.
    if (progress_) progress_(i, n - 1, "计算初始化...");
    const TRegItem& reg = regItems_[static_cast<std::size_t>(i)];
    if (reg.CalculatorClass == nullptr) continue;
    std::unique_ptr<TCalculator> module = reg.CalculatorClass();
    // The returned flag is not used: a module that returns false does not stop the following ones,
    // only an exception does.
    module->Execute(child, data, progress_);
    if (progress_) progress_(i, n - 1, "模块计算中...");
  }
  return true;
}

void TCalculatorManger::RegisterCalculator(const std::string& name,
                                           TCalculatorClass calculatorClass) {
  regItems_.push_back({name, calculatorClass});
}

void TCalculatorManger::AddVariable(const std::string& group, const std::string& key,
                                    const std::string& valueText, TDataItem* dataItem,
                                    const Guid& rowUID) {
  auto variable = std::make_unique<TVariable>();
  variable->Group = group;
  variable->DataItem = dataItem;
  variable->RowUID = rowUID;
  variable->ValueText = valueText;
  variable->Key = key;
  variables_.Add(std::move(variable));
}

TVariable* TCalculatorManger::FindVariable(std::string_view key) {
  const std::string wanted = TrimControl(key);
  for (int i = 0; i < variables_.Count(); ++i) {
    TVariable* variable = variables_.Items(i);
    if (TrimControl(variable->Key) == wanted) return variable;
  }
  return nullptr;
}

}  // namespace morvex
