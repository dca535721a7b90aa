// Conversion between file times and the DOS date and time of zip records.
#pragma once

#include <cstdint>
#include <ctime>

namespace morvex {

// A DOS time stamp: local time with a 2-second step, years 1980 to 2107.
struct DosDateTime {
  std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

// The DOS form of `t` in local time; odd seconds are rounded down, and times outside
// 1980 to 2107 are clamped to the first or last DOS time.
DosDateTime ToDosDateTime(std::time_t t);

// The time that a DOS time stamp names in local time. Fields out of range (month 0,
// day 0) are taken as their lowest valid value.
std::time_t FromDosDateTime(DosDateTime dos);

}  // namespace morvex
