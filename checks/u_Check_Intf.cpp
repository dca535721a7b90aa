// The reference-counted base object and the findings list.
#include "checks/u_Check_Intf.h"

namespace morvex {

ICheckManager* CheckManager = nullptr;

std::int32_t TVNInterfacedObject::QueryInterface(const Guid& iid, void** object) {
  if (iid == kIID_IVNUnknown) {
    *object = static_cast<IVNUnknown*>(this);
    AddRef();
    return kS_OK;
  }
  *object = nullptr;
  return kE_NOINTERFACE;
}

std::int32_t TVNInterfacedObject::AddRef() { return refCount_.fetch_add(1) + 1; }

std::int32_t TVNInterfacedObject::Release() {
  const std::int32_t count = refCount_.fetch_sub(1) - 1;
  if (count == 0 && freeOnRelease_) delete this;
  return count;
}

void TCheckResults::Add(std::string key, TCheckResult* result) {
  if (result == nullptr || Contains(result)) return;
  entries_.push_back({std::move(key), std::unique_ptr<TCheckResult>(result)});
  members_.insert(result);
}

void TCheckResults::Remove(TCheckResult* result) {
  if (!Contains(result)) return;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->result.get() == result) {
      members_.erase(result);
      entries_.erase(it);
      return;
    }
  }
}

void TCheckResults::Clear() {
  members_.clear();
  entries_.clear();
}

}  // namespace morvex
