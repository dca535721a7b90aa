// Test helper: deterministic entry contents and a fixed time zone for the zip tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/text/number_format.h"

namespace morvex::testsupport {

// `size` bytes that mix compressible text with pseudo-random runs, from `seed`.
inline std::string MixedBytes(std::size_t size, std::uint32_t seed) {
  std::string out;
  out.reserve(size);
  std::uint32_t x = seed * 2654435761u + 1;
  while (out.size() < size) {
    x = x * 1664525u + 1013904223u;
    if ((x >> 28) < 10) {
      out += "工程量清单 item ";
      out += FormatGeneral(static_cast<double>(x % 1000));
      out += '\n';
    } else {
      for (int i = 0; i < 16; ++i) {
        x = x * 1664525u + 1013904223u;
        out += static_cast<char>(x >> 24);
      }
    }
  }
  out.resize(size);
  return out;
}

// DOS times are local times: the tests run in one fixed zone.
inline void UseFixedTimeZone() {
  ::setenv("TZ", "Asia/Shanghai", 1);
  ::tzset();
}

}  // namespace morvex::testsupport
