// The check engine: one object owning the check factory, the calculation manager and
// the check manager, and the start-up of the program's one engine.
#pragma once

#include <memory>

#include "checks/u_Calculator.h"
#include "checks/u_CheckBase.h"
#include "checks/u_check_manager.h"

namespace morvex {

class TCheckEngine {
 public:
  // Creates the three objects and fills the registries in start-up order: the
  // built-in checks, "Expression1" to "Expression100", then the seven calculation
  // modules JZBF, JDBF, JSBF, LSBF, GCHZ, QTXM, LXGZ.
  TCheckEngine();
  // Uninstalls the engine when it is installed, then frees the check manager (its
  // findings and check copy), the calculation manager and the factory.
  ~TCheckEngine();
  TCheckEngine(const TCheckEngine&) = delete;
  TCheckEngine& operator=(const TCheckEngine&) = delete;

  // Makes the globals CheckFactory, CalculatorManager and CheckManager reach this
  // engine; Uninstall clears them.
  void Install();
  void Uninstall();

  TCheckFactory& Factory() { return *factory_; }
  TCalculatorManger& Calculators() { return *calculators_; }
  TCheckManger& Manager() { return *manager_; }

 private:
  std::unique_ptr<TCheckFactory> factory_;
  std::unique_ptr<TCalculatorManger> calculators_;
  std::unique_ptr<TCheckManger> manager_;
};

// The program's start-up step for the checks: creates and installs the one engine.
void StartCheckEngine();
// The program's end: uninstalls and frees it (in the reverse order of creation).
void StopCheckEngine();

}  // namespace morvex
