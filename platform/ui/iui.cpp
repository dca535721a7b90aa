// The installed user-interaction interface, the event-pump mode and the busy-cursor guard.
#include "platform/ui/iui.h"

#include <stdexcept>

namespace morvex {
namespace {
// Holds the program-wide interface pointer, which is not owned, and a depth count that nested
// scopes raise and lower, so user input stays excluded until the last scope ends.
IUi* g_installedUi = nullptr;
int g_excludeUserInputDepth = 0;
}  // namespace

EventMode CurrentEventMode() {
  return g_excludeUserInputDepth > 0 ? EventMode::kExcludeUserInput : EventMode::kAll;
}

ExcludeUserInputScope::ExcludeUserInputScope() { ++g_excludeUserInputDepth; }
ExcludeUserInputScope::~ExcludeUserInputScope() { --g_excludeUserInputDepth; }

void InstallUi(IUi* ui) { g_installedUi = ui; }

IUi& CurrentUi() {
  if (g_installedUi == nullptr)
    throw std::logic_error("no user-interaction interface is installed");
  return *g_installedUi;
}

// Keeps the reference so that the end call reaches the same interface even if another is installed
// meanwhile.
BusyCursor::BusyCursor(IUi& ui) : ui_(ui) { ui_.BeginBusyCursor(); }
BusyCursor::~BusyCursor() { ui_.EndBusyCursor(); }

}  // namespace morvex
