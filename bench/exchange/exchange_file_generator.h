// Writes large exchange files for the benchmark of the exchange library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvex::bench {

// The keys of the generated file's rows, so that a project can match some of them.
struct ExchangeFileKeys {
  std::vector<std::string> basicVariables;   // BasicInforTable, by Variable
  std::vector<std::string> billVariables;    // bill titles, items and quota rows
  std::vector<std::string> otherNames;       // OtherProjectTable, by Name
  std::vector<std::string> summaryNames;     // CostTable, by Name
  std::vector<std::string> materialCodes;    // PrimaryMaterialTable, by Code
  std::vector<std::string> suppliedMaterials;  // BiddingMaterialTable, by Name
  std::vector<std::string> suppliedMachines;   // BiddingMachineTable, by Name
};

// Writes an exchange file in GB2312 of about `targetBytes` bytes to `path`: a bill
// tree of titles, items and quota rows with unique Variables, a NormTable with the
// quotas' resource and charge items, a ResourceSumTable catalogue and every other
// section. Returns the keys of the rows.
ExchangeFileKeys WriteExchangeFile(const std::string& path, std::size_t targetBytes);

}  // namespace morvex::bench
