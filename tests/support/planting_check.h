// Test helper: a check type that plants given findings. A rule of a type registered with
// RegisterPlantingCheck hands CheckManager the findings planted for that type, in order,
// each time it runs.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace morvex {
class TCheckFactory;
}

namespace morvex::testsupport {

// One finding to plant: the table key, the row number (from 1) and the texts.
struct PlantedFinding {
  PlantedFinding(std::string key, int row, std::string code = "", std::string name = "",
                 std::string value = "", std::string calValue = "")
      : key(std::move(key)), row(row), code(std::move(code)), name(std::move(name)),
        value(std::move(value)), calValue(std::move(calValue)) {}

  std::string key;
  int row = 1;
  std::string code;
  std::string name;
  std::string value;
  std::string calValue;
  bool mustRepear = false;
};

// Registers the planting check in `factory` under the check type `type`.
void RegisterPlantingCheck(TCheckFactory& factory, const std::string& type);
// The findings a run of a rule of `type` plants from now on (replacing earlier ones).
void PlantFindings(const std::string& type, std::vector<PlantedFinding> findings);
// Runs `action` each time a planting check runs, before it plants (none: no action).
void OnPlantingCheck(std::function<void()> action);
// Forgets every planted finding and the action.
void ClearPlantedFindings();

}  // namespace morvex::testsupport
