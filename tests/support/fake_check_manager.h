// Test helper: a check manager (ICheckManager) whose runs answer from a script per check
// kind: the run's result, the findings it leaves, the progress it reports, or an error it
// raises. Every run is recorded. Install it as the program's CheckManager with the
// InstalledCheckManager guard.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "checks/u_Check_Intf.h"

namespace morvex::testsupport {

class FakeCheckManager final : public ICheckManager {
 public:
  // The script of the runs of one kind (0 calculation, 1 conformity).
  struct Run {
    bool succeeds = true;
    int findings = 0;        // findings left in the list by a successful run
    bool raises = false;     // the run raises std::runtime_error(errorText)
    std::string errorText = "rule file damaged";
    std::vector<std::pair<int, int>> progress = {{1, 2}, {2, 2}};  // (position, maximum)
  };

  std::map<int, Run> runs;  // by kind; a kind not scripted runs clean
  bool running = false;     // IsRunning's answer
  // Runs inside every run, after its progress reports (a click that arrives while the
  // check manager lets events run).
  std::function<void()> duringRun;

  // The kinds run, in order.
  std::vector<int> kindsRun;
  // The project and window each run was given.
  std::vector<TMXDataBase*> projectsGiven;
  std::vector<IChildD*> childrenGiven;

  std::int32_t QueryInterface(const Guid&, void** object) override {
    *object = nullptr;
    return kResultNoInterface;
  }
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  TCheckResults& GetResults() override { return results_; }
  TMXDataBase* GetData() override { return nullptr; }
  bool RunChecks(int kind, TMXDataBase* projectData, const TCheckProgressEvent& progress,
                 IChildD* child) override {
    kindsRun.push_back(kind);
    projectsGiven.push_back(projectData);
    childrenGiven.push_back(child);
    const Run run = runs.count(kind) != 0 ? runs.at(kind) : Run{};
    results_.Clear();
    for (const auto& [pos, max] : run.progress)
      if (progress) progress(pos, max, "");
    if (duringRun) duringRun();
    if (run.raises) throw std::runtime_error(run.errorText);
    if (!run.succeeds) return false;
    for (int i = 0; i < run.findings; ++i)
      results_.Add("JZBF", new TCheckResult("{00000000-0000-0000-0000-00000000000" +
                                                std::to_string(i % 10) + "}",
                                            "check", i + 1, "code", "name", "1", "2", false));
    return true;
  }
  bool ReviseFindings(TMXDataBase*, IChildD*, const TCheckProgressEvent&) override { return false; }
  void AddResult(const std::string& key, TCheckResult* finding) override { results_.Add(key, finding); }
  std::int32_t RemoveResult(TCheckResult* finding) override {
    results_.Remove(finding);
    return 0;
  }
  std::int32_t ReservedCheckMethod() override { return 0; }
  bool IsRunning() const override { return running; }

 private:
  TCheckResults results_;
};

// Makes `manager` the program's CheckManager from construction to destruction.
class InstalledCheckManager {
 public:
  explicit InstalledCheckManager(ICheckManager* manager) : previous_(CheckManager) {
    CheckManager = manager;
  }
  ~InstalledCheckManager() { CheckManager = previous_; }
  InstalledCheckManager(const InstalledCheckManager&) = delete;
  InstalledCheckManager& operator=(const InstalledCheckManager&) = delete;

 private:
  ICheckManager* previous_;
};

}  // namespace morvex::testsupport
