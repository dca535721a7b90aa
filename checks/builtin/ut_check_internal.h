// The 49 built-in check classes that a rule file names by check type. The engine's
// start-up registers them through RegisterBuiltInChecks (checks/builtin_checks.h).
#pragma once

#include <span>
#include <string_view>

#include "checks/builtin/builtin_base.h"

namespace morvex {

// Every built-in check in registration order: X(check type, class).
#define MORVEX_BUILTIN_CHECKS(X)            \
  X(FBFXFBMCCF, TFBFXFBMCCF)                \
  X(FBFXFBMCKZ, TFBFXFBMCKZ)                \
  X(FBFXQDBMCD, TFBFXQDBMCD)                \
  X(FBFXQDBMKZ, TFBFXQDBMKZ)                \
  X(FBFXQDBMCF, TFBFXQDBMCF)                \
  X(FBFXQDMCKZ, TFBFXQDMCKZ)                \
  X(FBFXQDGCLISNULL, TFBFXQDGCLISNULL)      \
  X(FBFXQDGCLFZ, TFBFXQDGCLFZ)              \
  X(FBFXQDJLDWISNULL, TFBFXQDJLDWISNULL)    \
  X(FBFXDEBMKZ, TFBFXDEBMKZ)                \
  X(FBFXDEMCKZ, TFBFXDEMCKZ)                \
  X(FBFXDEDWKZ, TFBFXDEDWKZ)                \
  X(FBFXDEJADJFZ, TFBFXDEJADJFZ)            \
  X(FBFXDESBFFZ, TFBFXDESBFFZ)              \
  X(FBFXDEXSKZ, TFBFXDEXSKZ)                \
  X(FBFXDEXSFZ, TFBFXDEXSFZ)                \
  X(FBFXDEGCLKZ, TFBFXDEGCLKZ)              \
  X(FBFXDEGCLFZ, TFBFXDEGCLFZ)              \
  X(FBFXQDJADJFZ, TFBFXQDJADJFZ)            \
  X(FBFXQDSBFFZ, TFBFXQDSBFFZ)              \
  X(RCJZYCLSLFZ, TRCJZYCLSLFZ)              \
  X(RCJZYCLSLKZ, TRCJZYCLSLKZ)              \
  X(RCJZYCLDJKZ, TRCJZYCLDJKZ)              \
  X(RCJZYCLDJFZ, TRCJZYCLDJFZ)              \
  X(RCJZYCLCLDJXYXJ, TRCJZYCLCLDJXYXJ)      \
  X(RCJZYCLCLXJFZ, TRCJZYCLCLXJFZ)          \
  X(FBSBFHJ, TFBSBFHJ)                      \
  X(FBJAFHJ, TFBJAFHJ)                      \
  X(FBFBSBFHJ, TFBFBSBFHJ)                  \
  X(FBFBJAFHJ, TFBFBJAFHJ)                  \
  X(GCHZHJ, TGCHZHJ)                        \
  X(QTXMHJ, TQTXMHJ)                        \
  X(LXXMHJ, TLXXMHJ)                        \
  X(JRGHJ, TJRGHJ)                          \
  X(QDSBFHJ, TQDSBFHJ)                      \
  X(QDJAFHJ, TQDJAFHJ)                      \
  X(QDSBF, TQDSBF)                          \
  X(QDJAF, TQDJAF)                          \
  X(DESBFHJ, TDESBFHJ)                      \
  X(DEJAFHJ, TDEJAFHJ)                      \
  X(DESBF, TDESBF)                          \
  X(DEJAF, TDEJAF)                          \
  X(DEDJYH, TDEDJYH)                        \
  X(DESJ, TDESJ)                            \
  X(DELR, TDELR)                            \
  X(DEGLF, TDEGLF)                          \
  X(DECSF, TDECSF)                          \
  X(DEQFXYFJC, TDEQFXYFJC)                  \
  X(Expression22, TGCHZLSGCBJ)

// Turns one list entry into a final check class that inherits the constructors of TBuiltinCheck
// and adds nothing but its own DoCheck. The parameter `type` is unused in the body, but it has to
// stay because the list passes two arguments to whatever macro it is given. The DoCheck bodies
// live in the .cpp files, and several macros there build the class name as T plus the check type,
// so an entry defined through them must keep that pattern. "Expression22" breaks the pattern, and
// its class TGCHZLSGCBJ has a handwritten body.
#define MORVEX_DECLARE_BUILTIN_CHECK(type, Class)                                \
  class Class final : public TBuiltinCheck {                                     \
   public:                                                                       \
    using TBuiltinCheck::TBuiltinCheck;                                          \
    void DoCheck(TMXDataBase& data, const TCheckProgressEvent& progress) override; \
  };
// Expands the list into the class declarations; X(GCHZHJ, TGCHZHJ), for example, declares class
// TGCHZHJ. The same list yields the type names and the RegisterCheck calls in
// register_builtin.cpp, so the three cannot drift apart in content or order. A new entry also
// needs a DoCheck definition and a higher count in the static_assert there.
MORVEX_BUILTIN_CHECKS(MORVEX_DECLARE_BUILTIN_CHECK)
#undef MORVEX_DECLARE_BUILTIN_CHECK

// The 49 check types in registration order.
std::span<const std::string_view> BuiltinCheckTypes();

}  // namespace morvex
