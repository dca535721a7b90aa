// Fuzz target of the rule-file reader: any bytes as a rule file, read from memory, every
// rule element and item looked at.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "checks/u_CheckRW.h"

namespace {

// Loads the bytes as a rule configuration and, when a reader comes back, holds its views of the
// same data against each other: the counts, access by index and lookup by check type. A mismatch
// aborts the process.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto reader = morvex::TCheckRW::LoadCheckConfigFromBytes(bytes);
  if (!reader) return 0;
  const int count = reader->Count();
  Check(count == static_cast<int>(reader->Elements().size()));
  Check(reader->ItemCount() <= count);
  std::size_t total = 0;
  // Goes one past the last element on purpose: with 3 elements i reaches 3, where Items must give
  // null.
  for (int i = 0; i <= count; ++i) {
    const morvex::TCheckConfigItem* item = reader->Items(i);
    Check((item != nullptr) == (i < reader->ItemCount()));
    if (item == nullptr) continue;
    total += item->CheckType.size() + item->Description.size() + item->Expression.size() +
             item->Name.size();
  }
  for (const auto& element : reader->Elements()) {
    // Only the check type is compared, since with duplicate types the lookup may give another
    // element.
    const auto* found = reader->FindElement(element.CheckType);
    Check(found != nullptr && found->CheckType == element.CheckType);
  }
  Check(reader->Items(-1) == nullptr);
  return total == static_cast<std::size_t>(-1) ? 1 : 0;
}
