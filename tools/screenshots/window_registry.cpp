// The windows that the screenshot tool renders.
#include "tools/screenshots/window_registry.h"

#include <array>

#include "tools/screenshots/grid_windows.h"

namespace morvex::screenshots {

ShotSet::~ShotSet() {
  shots_.clear();
  while (!kept_.empty()) kept_.pop_back();  // the last kept first: it may refer to the earlier
}

void ShotSet::Add(std::string name, std::unique_ptr<QWidget> window) {
  shots_.push_back({std::move(name), std::move(window)});
}

std::span<const WindowEntry> Windows() {
  static constexpr std::array kWindows = {
      WindowEntry{"grids", &MakeGridWindows},
  };
  return kWindows;
}

}  // namespace morvex::screenshots
