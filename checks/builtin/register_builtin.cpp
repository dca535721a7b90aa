// The registration of the built-in checks with the check factory.
#include "checks/builtin_checks.h"

#include "checks/builtin/ut_check_internal.h"

namespace morvex {
namespace {

#define MORVEX_BUILTIN_TYPE(type, Class) #type,
constexpr std::string_view kBuiltinCheckTypes[] = {MORVEX_BUILTIN_CHECKS(MORVEX_BUILTIN_TYPE)};
#undef MORVEX_BUILTIN_TYPE

static_assert(std::size(kBuiltinCheckTypes) == 49);

}  // namespace

std::span<const std::string_view> BuiltinCheckTypes() { return kBuiltinCheckTypes; }

// In registration order; "Expression22" is the measures check.
void RegisterBuiltInChecks(TCheckFactory& factory) {
#define MORVEX_REGISTER_BUILTIN(type, Class) factory.RegisterCheck<Class>(#type);
  MORVEX_BUILTIN_CHECKS(MORVEX_REGISTER_BUILTIN)
#undef MORVEX_REGISTER_BUILTIN
}

}  // namespace morvex
