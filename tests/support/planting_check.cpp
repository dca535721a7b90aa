// The planting check type of the tests.
#include "tests/support/planting_check.h"

#include <map>
#include <utility>

#include "checks/u_CheckBase.h"
#include "checks/u_Check_Intf.h"
#include "platform/guid.h"

namespace morvex::testsupport {
namespace {

// Keeps planted findings by check type, and one action, in state shared by the whole process. A
// running check looks its type up at that moment, so planting may come before or after
// registration. The state outlives a single run and stays until ClearPlantedFindings.
std::map<std::string, std::vector<PlantedFinding>>& Planted() {
  static std::map<std::string, std::vector<PlantedFinding>> planted;
  return planted;
}

std::function<void()>& Action() {
  static std::function<void()> action;
  return action;
}

class TPlantingCheck final : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;
  void DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) override {
    TCheckBase::DoCheck(data, progress);
    // The action runs before the lookup, so findings it plants for this type count in the same
    // run.
    if (Action()) Action()();
    const auto found = Planted().find(ConfigItem().CheckType);
    if (found == Planted().end()) return;
    // The findings are read in place and not used up: a second run adds them again, each under a
    // new GUID.
    for (const PlantedFinding& f : found->second)
      CheckManager->AddResult(f.key, new TCheckResult(GuidToString(NewGuid()), ConfigItem().CheckType,
                                                      f.row, f.code, f.name, f.value, f.calValue,
                                                      f.mustRepear));
  }
};

}  // namespace

void RegisterPlantingCheck(TCheckFactory& factory, const std::string& type) {
  factory.RegisterCheck<TPlantingCheck>(type);
}

void PlantFindings(const std::string& type, std::vector<PlantedFinding> findings) {
  Planted()[type] = std::move(findings);
}

void OnPlantingCheck(std::function<void()> action) { Action() = std::move(action); }

void ClearPlantedFindings() {
  Planted().clear();
  // An empty function makes DoCheck skip the action.
  Action() = nullptr;
}

}  // namespace morvex::testsupport
