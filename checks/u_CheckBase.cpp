// The check factory and the table-independent part of the check base.
#include "checks/u_CheckBase.h"

#include "data/ut_Global.h"
#include "platform/error.h"

namespace morvex {

void TCheckBase::DoCheck(TMXDataBase& /*data*/, const TCheckProgressEvent& progress) {
  progress_ = progress;
}

void TCheckBase::RaiseWrapped(std::string_view tableKey, std::string_view cause) const {
  try {
    WriteLog(cause);
  } catch (const std::exception&) {
    // A log that cannot be written must not hide the check's own error.
  }
  throw Error("检查" + configItem_.Description + "[" + std::string(tableKey) + "]出错！");
}

void TCheckFactory::RegisterCheck(std::string name, TCheckClass checkClass) {
  pairs_.push_back({std::move(name), checkClass});
}

std::unique_ptr<TCheckBase> TCheckFactory::CreateCheck(const std::string& name,
                                                       const TCheckConfigItem& configItem,
                                                       IChildD* child) const {
  for (const TPair& pair : pairs_)
    if (pair.Name == name && pair.CheckClass != nullptr) return pair.CheckClass(configItem, child);
  throw Error("CheckType [" + name + "] not exist.");
}

}  // namespace morvex
