// The registration of the built-in checks with the check factory.
#include "checks/builtin/builtin_checks.h"

namespace morvex {
namespace {

#define MORVEX_BUILTIN_TYPE(type, Class) #type,
constexpr std::string_view kBuiltinCheckTypes[] = {MORVEX_BUILTIN_CHECKS(MORVEX_BUILTIN_TYPE)};
#undef MORVEX_BUILTIN_TYPE

static_assert(std::size(kBuiltinCheckTypes) == 49);

}  // namespace

std::span<const std::string_view> BuiltinCheckTypes() { return kBuiltinCheckTypes; }

void RegisterBuiltinChecks(TCheckFactory& factory) {
#define MORVEX_REGISTER_BUILTIN(type, Class) factory.RegisterCheck<Class>(#type);
  MORVEX_BUILTIN_CHECKS(MORVEX_REGISTER_BUILTIN)
#undef MORVEX_REGISTER_BUILTIN
}

}  // namespace morvex
