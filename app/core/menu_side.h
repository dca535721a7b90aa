// The side a menu profile is chosen for, in the numbering of the project window's
// message to the main window, and the one conversion from the edition record's side.
#pragma once

#include "data/ut_Global.h"

namespace morvex {

// The profile side of the main window's menu message (its second parameter).
enum class MenuSide {
  kTender = 0,      // the tender side's profile
  kBid = 1,         // the bid side's profile
  kConfigMode = 2,  // configuration mode: every item shown and enabled
  kFixedSet = 3,    // a fixed set of items disabled
};

// The side of the edition: kTender when `MakSide` is not 0 (1 is the tender side), else
// kBid. The only place where `MakSide` becomes a menu side.
constexpr MenuSide MenuSideOf(const TsetInfo& info) {
  return info.MakSide != 0 ? MenuSide::kTender : MenuSide::kBid;
}

}  // namespace morvex
