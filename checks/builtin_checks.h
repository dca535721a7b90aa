// Registration of the built-in check classes.
#pragma once

namespace morvex {

class TCheckFactory;

// Registers every built-in check class under its check type, before the expression
// checks (so that a built-in check registered as "Expression22" wins that name).
void RegisterBuiltInChecks(TCheckFactory& factory);

}  // namespace morvex
