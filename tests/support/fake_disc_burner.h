// Test helper: a disc burner that answers from its script and records every call. The
// image's files come from the real walk of the burn folder (CollectBurnFiles), so what a
// test put into the folder is what the fake "burns"; a write advances one scripted step
// per Poll.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/disc/burn_files.h"
#include "platform/disc/disc_burner.h"

namespace morvex::testsupport {

class FakeDiscBurner : public disc::IDiscBurner {
 public:
  // One step of the scripted write, taken by one Poll.
  struct Step {
    disc::WritePhase phase = disc::WritePhase::kWriting;
    std::int64_t bytesWritten = 0;
  };

  // The script; change it before the dialog runs.
  bool initializes = true;
  std::vector<std::string> recorders = {"Fake DVD-RW (/dev/sr0)", "Fake BD-RE (/dev/sr1)"};
  bool selectSucceeds = true;
  bool unitReady = true;
  bool discInformationValid = true;
  int discState = disc::kDiscBlank;
  bool buildSucceeds = true;
  std::int64_t imageBlocks = 400;
  std::int64_t availableBytes = std::int64_t(700) * 1024 * 1024;
  bool startSucceeds = true;
  // The write's steps; after the last one Poll says kEnded.
  std::deque<Step> steps = {{disc::WritePhase::kWriting, 204800},
                            {disc::WritePhase::kWriting, 819200},
                            {disc::WritePhase::kClosingTrack, 819200},
                            {disc::WritePhase::kClosingTrack, 819200}};
  bool wroteWell = true;
  // Messages handed out by the next TakeMessages.
  std::vector<std::string> messages;

  // What happened.
  std::vector<std::string> calls;  // "SelectRecorder <text>", "Poll", ...
  std::vector<disc::BurnSettings> settingsApplied;
  disc::BurnFileList inserted;     // the files of the last InsertFolder
  std::vector<disc::BurnFileList> written;  // the files of each write started
  bool writing = false;

  int CountOf(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call || c.rfind(call + " ", 0) == 0;
    return n;
  }

  bool InitializeDevices() override {
    calls.push_back("InitializeDevices");
    if (!initializes) recorders.clear();
    return initializes;
  }
  std::vector<std::string> Recorders() override {
    calls.push_back("Recorders");
    return recorders;
  }
  bool SelectRecorder(const std::string& text) override {
    calls.push_back("SelectRecorder " + text);
    return selectSucceeds;
  }
  bool TestUnitReady(int timeoutMs) override {
    calls.push_back("TestUnitReady " + std::to_string(timeoutMs));
    return unitReady;
  }
  bool ReadDiscInformation() override {
    calls.push_back("ReadDiscInformation");
    return discInformationValid;
  }
  int DiscState() override {
    calls.push_back("DiscState");
    return discState;
  }
  void ReleaseAfterCommands() override { calls.push_back("ReleaseAfterCommands"); }
  void ClearImage(int maxFiles, int maxDirectories) override {
    calls.push_back("ClearImage " + std::to_string(maxFiles) + " " + std::to_string(maxDirectories));
    inserted = {};
  }
  void ApplySettings(const disc::BurnSettings& settings) override {
    calls.push_back("ApplySettings");
    settingsApplied.push_back(settings);
  }
  std::string InsertFolder(const std::string& folder) override {
    calls.push_back("InsertFolder " + folder);
    inserted = disc::CollectBurnFiles(folder);
    return inserted.refusal;
  }
  void RemoveEmptyDirectories() override { calls.push_back("RemoveEmptyDirectories"); }
  int DirectoryCount() override { return static_cast<int>(inserted.directories.size()); }
  int FileCount() override { return static_cast<int>(inserted.files.size()); }
  bool BuildImage() override {
    calls.push_back("BuildImage");
    return buildSucceeds;
  }
  std::int64_t ImageBlocks() override { return imageBlocks; }
  std::int64_t AvailableBytes() override { return availableBytes; }
  bool StartWrite() override {
    calls.push_back("StartWrite");
    if (!startSucceeds) return false;
    writing = true;
    written.push_back(inserted);
    return true;
  }
  std::int64_t BytesWritten() override { return writing && !steps.empty() ? steps.front().bytesWritten : 0; }
  disc::WritePhase Poll() override {
    calls.push_back("Poll");
    if (!writing || steps.empty()) {
      writing = false;
      return disc::WritePhase::kEnded;
    }
    const disc::WritePhase phase = steps.front().phase;
    steps.pop_front();
    return phase;
  }
  bool WroteWell() override { return wroteWell; }
  void Cancel() override {
    calls.push_back("Cancel");
    steps.clear();
    wroteWell = false;
  }
  void Eject() override { calls.push_back("Eject"); }
  std::vector<std::string> TakeMessages() override {
    std::vector<std::string> out;
    out.swap(messages);
    return out;
  }
};

}  // namespace morvex::testsupport
