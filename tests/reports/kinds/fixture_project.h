// The fixture project of the template tests: known rows in all 22 tables, filled
// through the data layer, and what each report key must show of them.
#pragma once

#include <string>
#include <vector>

#include "data/uMXData.h"

namespace morvex::kindstest {

// Fills every table of `db` with the fixture rows.
void FillFixtureProject(TMXDataBase& db);

// What a report of `key` shows of the fixture project: a text and a number text
// ("" when the form shows no number).
struct KnownValues {
  std::string text;
  std::string number;
};
KnownValues KnownFor(const std::string& key);

// The project name and bidder of the fixture (its basic-information variables).
inline constexpr const char* kProjectName = "长江防洪治理工程";
inline constexpr const char* kBidder = "华夏水利建设有限公司";

}  // namespace morvex::kindstest
