// The installed user-interaction interface.
#include "platform/ui/iui.h"

#include <stdexcept>

namespace morvex {
namespace {
IUi* g_installedUi = nullptr;
}

void InstallUi(IUi* ui) { g_installedUi = ui; }

IUi& CurrentUi() {
  if (g_installedUi == nullptr)
    throw std::logic_error("no user-interaction interface is installed");
  return *g_installedUi;
}

}  // namespace morvex
