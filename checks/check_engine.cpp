// The engine object and the program's one instance.
#include "checks/check_engine.h"

#include "checks/builtin_checks.h"
#include "checks/calc_modules.h"
#include "checks/u_Expression.h"

namespace morvex {

// Groups the check factory, calculation manager and check manager into one engine and publishes
// them through three global pointers. Construction only fills the registries; the globals change
// when Install runs, which StartCheckEngine does right after creating its single instance.
TCheckFactory* CheckFactory = nullptr;

namespace {
std::unique_ptr<TCheckEngine> g_engine;
}

TCheckEngine::TCheckEngine()
    : factory_(std::make_unique<TCheckFactory>()),
      calculators_(std::make_unique<TCalculatorManger>(false)),
      manager_(std::make_unique<TCheckManger>(*factory_, *calculators_, false)) {
  RegisterBuiltInChecks(*factory_);
  RegisterExpressionChecks(*factory_);
  RegisterCalculators(*calculators_);
}

TCheckEngine::~TCheckEngine() {
  // An engine that is not the installed one leaves the globals alone.
  if (CheckFactory == factory_.get()) Uninstall();
  // The check manager was constructed from the other two objects, so it goes first.
  manager_.reset();
  calculators_.reset();
  factory_.reset();
}

void TCheckEngine::Install() {
  CheckFactory = factory_.get();
  CalculatorManager = calculators_.get();
  CheckManager = manager_.get();
}

void TCheckEngine::Uninstall() {
  CheckManager = nullptr;
  CalculatorManager = nullptr;
  CheckFactory = nullptr;
}

void StartCheckEngine() {
  if (g_engine) return;
  g_engine = std::make_unique<TCheckEngine>();
  g_engine->Install();
}

void StopCheckEngine() { g_engine.reset(); }

}  // namespace morvex
