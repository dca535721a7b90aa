// Test helper: the bytes of a grid template file, written out by hand.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/text/gbk.h"

namespace morvex::testsupport {

// A template of the grid `grid` in GBK with CR LF line ends: the tag line, the column
// line `columns` (names TAB-separated) and one line per row of `rows`, as given.
inline std::string TemplateText(std::string_view grid, std::string_view columns,
                                std::initializer_list<std::string_view> rows) {
  std::string text =
      "MorvexGridTemplate\t1\t" + std::string(grid) + "\r\n" + std::string(columns) + "\r\n";
  for (std::string_view r : rows) text += std::string(r) + "\r\n";
  return ToGbk(text);
}

}  // namespace morvex::testsupport
