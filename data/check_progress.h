// The progress callback shared by saving, checks and calculations.
#pragma once

#include <functional>
#include <string>

namespace morvex {

// Called with the step about to run (from 1), the number of steps and a text for the
// user. An empty callback reports nothing. An exception it throws ends the work.
using TCheckProgressEvent = std::function<void(int pos, int max, const std::string& msg)>;

}  // namespace morvex
