// The import's mode and its lock-code rule.
#include "import/import_mode.h"

#include "data/ut_Global.h"

namespace morvex {

// Decides from the edition record's side and a row's lock code whether an imported file may change
// that row; a code outside the listed ranges is refused in both modes.
bool IsTenderMode() { return g_SetInfo != nullptr && g_SetInfo->MakSide != 0; }

bool IsImportTarget(std::int32_t lock) {
  const bool tender = IsTenderMode();
  switch (lock) {
    case -1: return true;
    case 0: return false;
    case 1: return tender;
    case 2: return !tender;
    case 3: return true;
    case 4:
    case 5: return false;
    default: break;
  }
  if (lock >= 6 && lock <= 10) return !tender;
  if (lock >= 11 && lock <= 20) return tender;
  return false;
}

}  // namespace morvex
