// The report names of a report folder, as the report submenus and the report list show
// them: the templates "*.fr3" without their extension, in the order of their numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// The names of the templates in `folder` (ending with "/"): every entry whose extension in
// ASCII lower case is ".fr3", taken in ascending byte order of the entry names, each without
// its last four characters, then stable-sorted by ReportNumber. A folder that cannot be
// listed gives none.
std::vector<std::string> ReportMenuNames(const std::string& folder);

// The number a report name sorts by: the bytes 5 and 6 of its GBK form (those of them that
// exist) read as a decimal integer (TryStrToInt), -1 when they are none. "表2-10 …" gives 10,
// "A_xx01" 1, "表2-1-2 总说明" and "C_zz" -1.
int ReportNumber(std::string_view name);

}  // namespace morvex
