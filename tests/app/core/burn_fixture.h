// Test helper for the burn dialog's logic: a program folder in a temporary folder, the
// open project's attributes, a scripted check manager and user interface, a fake burner
// the controller owns, packages made to order, and a view that records what the dialog
// showed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/attributes_file.h"
#include "app/core/burn_controller.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "tests/support/fake_check_manager.h"
#include "tests/support/fake_child.h"
#include "tests/support/fake_disc_burner.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::testsupport {

// Records the bar as it was drawn (each change once) and the timer's switches.
class RecordingBurnView : public IBurnView {
 public:
  explicit RecordingBurnView(const BurnController& controller) : controller_(controller) {}
  void Refresh() override {
    const auto bar = std::pair(controller_.State().barPosition, controller_.State().barMaximum);
    if (bars.empty() || bars.back() != bar) bars.push_back(bar);
  }
  void SetTimerRunning(bool running) override { timer.push_back(running); }

  std::vector<std::pair<std::int64_t, std::int64_t>> bars;
  std::vector<bool> timer;

 private:
  const BurnController& controller_;
};

class BurnTest : public ScriptedUiTest {
 protected:
  BurnTest() {
    InitGlobals(dir.path());
    g_PrjAttri = std::make_unique<TPrjAttri>();
    g_PrjAttri->ProjectName = "工程A";
    SetTender(true);
    std::filesystem::create_directories(g_ProjectDir);
    child.bidderName = "江河建设公司";
  }
  ~BurnTest() override {
    controller_.reset();
    g_PrjAttri.reset();
  }

  static void SetTender(bool tender) { g_SetInfo->MakSide = tender ? 1 : 0; }
  static std::string Burn() { return BurnController::BurnFolder(); }

  // The controller over the fake burner (made once), with the recording view.
  BurnController& Dialog() {
    if (!controller_) {
      auto owned = std::make_unique<FakeDiscBurner>();
      owned->recorders = recorders;
      fake = owned.get();
      configure(*fake);
      controller_ = std::make_unique<BurnController>(nullptr, &child, std::move(owned), ui);
      view = std::make_unique<RecordingBurnView>(*controller_);
      controller_->SetView(view.get());
    }
    return *controller_;
  }
  // Initialises and shows the dialog (the checks run).
  BurnController& Shown() {
    Dialog().InitializeDevices();
    Dialog().FormShow();
    return Dialog();
  }
  // Clicks "刻录" and lets the timer tick until the write has ended.
  void BurnAndWait() {
    Dialog().BurnClicked();
    while (Dialog().Writing()) Dialog().OnTimer();
  }
  const std::vector<std::string>& Lines() { return Dialog().State().log; }

  // A package at `path` whose "ATemp.arr" holds `name`, `status` and the generated
  // marker `mark`, beside one more member.
  void MakePackage(const std::string& path, const std::string& name, const std::string& status,
                   const std::string& mark = "True") {
    AttributesFileTexts texts;
    texts.projectName = name;
    texts.statusText = status;
    texts.generatedMark = mark;
    MakePackageWithArr(path, EncodeAttributesFile(texts));
  }
  void MakePackageWithArr(const std::string& path, const std::string& arr) {
    const std::string folder = dir / ("pack" + std::to_string(++packs_) + "/");
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "ATemp.arr", arr);
    WriteBytes(folder + "ATemp.dat", "data of " + path);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PackProjectFolder(path, folder, false, "");
  }

  TempDir dir;
  FakeCheckManager checks;
  InstalledCheckManager installedChecks{&checks};
  FakeChild child;
  std::vector<std::string> recorders = {"Fake DVD-RW (/dev/sr0)", "Fake BD-RE (/dev/sr1)"};
  std::function<void(FakeDiscBurner&)> configure = [](FakeDiscBurner&) {};
  FakeDiscBurner* fake = nullptr;
  std::unique_ptr<RecordingBurnView> view;

 private:
  std::unique_ptr<BurnController> controller_;
  int packs_ = 0;
};

}  // namespace morvex::testsupport
