// Test helper: findings as the tests compare them, and the findings files committed in
// tests/fixtures/checks/ (one finding a line: table key, row number, check type, code,
// value, calculated value, separated by tabs; "#" lines and empty lines skipped).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "checks/u_Check_Intf.h"
#include "tests/support/files.h"

namespace morvex::testsupport {

// A finding: key, row number, check type, code, value, calculated value.
struct Finding {
  std::string key;
  int row;
  std::string type;
  std::string code;
  std::string value;
  std::string cal;
  bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Finding& f) {
  return os << "{" << f.key << ", " << f.row << ", " << f.type << ", \"" << f.code << "\", \""
            << f.value << "\", \"" << f.cal << "\"}";
}

// The findings of `results` in recorded order.
inline std::vector<Finding> FindingsOf(const TCheckResults& results) {
  std::vector<Finding> out;
  for (int i = 0; i < results.Count(); ++i) {
    const TCheckResult& r = *results.Result(i);
    out.push_back({results.Key(i), r.RowNumber, r.CheckType, r.Code, r.Value, r.CalValue});
  }
  return out;
}

// The findings of the file `name` of tests/fixtures/checks/.
inline std::vector<Finding> ReadCommittedFindings(const std::string& name) {
  std::vector<Finding> out;
  for (const std::string& line : ReadLines(std::string(MORVEX_FIXTURES_DIR) + "checks/" + name)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    EXPECT_EQ(fields.size(), 6u) << name << ": " << line;
    fields.resize(6);
    out.push_back({fields[0], std::stoi(fields[1]), fields[2], fields[3], fields[4], fields[5]});
  }
  EXPECT_FALSE(out.empty()) << name;
  return out;
}

}  // namespace morvex::testsupport
