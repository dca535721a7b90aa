// The side the program works on, as the import sees it, and the rule which existing
// rows an imported file may change.
#pragma once

#include <cstdint>

namespace morvex {

// True in tender mode: `MakSide` of the edition record is not 0. Read afresh at every
// call; no edition record counts as bid mode.
bool IsTenderMode();

// True when an imported file may change the existing row whose `FlagLock` is `lock`,
// in the current mode:
//
//   lock       -1   0   1   2   3   4,5  6..10  11..20  other (NullInteger, -2, 21 ...)
//   tender     yes  no  yes no  yes no   no     yes     no
//   bid        yes  no  no  yes yes no   yes    no      no
//
// The lock codes are a rule between the two parties, not an access control.
bool IsImportTarget(std::int32_t lock);

}  // namespace morvex
