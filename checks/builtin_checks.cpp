// The registration table of the built-in checks (none are built in yet).
#include "checks/builtin_checks.h"

#include "checks/u_CheckBase.h"

namespace morvex {

void RegisterBuiltInChecks(TCheckFactory& /*factory*/) {}

}  // namespace morvex
