// The one exception type of the program: an error with a message for the user.
#pragma once

#include <stdexcept>
#include <string>

namespace morvex {

// An error raised by the program's own code. Its message is UTF-8 text meant for
// the user (Chinese where the program shows it in a message box) and is shown by
// whoever catches it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace morvex
