// The check manager's global reference and the findings list.
#include "checks/u_Check_Intf.h"

namespace morvex {

// Holds the global pointer to the check manager and keeps the findings list. The entries own the
// findings in recorded order, and a set of the same pointers answers membership; Add, Remove and
// Clear keep both in step.
ICheckManager* CheckManager = nullptr;

void TCheckResults::Add(std::string key, TCheckResult* result) {
  if (result == nullptr || Contains(result)) return;
  entries_.push_back({std::move(key), std::unique_ptr<TCheckResult>(result)});
  members_.insert(result);
  ++revision_;
}

void TCheckResults::Remove(TCheckResult* result) {
  if (!Contains(result)) return;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->result.get() == result) {
      members_.erase(result);
      entries_.erase(it);
      ++revision_;
      return;
    }
  }
}

void TCheckResults::Clear() {
  members_.clear();
  entries_.clear();
  ++revision_;
}

}  // namespace morvex
