// The program's burner: libisofs builds the ISO 9660 image (Rock Ridge and Joliet with
// long names, level 1), libburn writes it. Besides the recorders that libburn finds,
// pseudo-drives given by address ("stdio:" + a file) are listed; tests burn image files
// through them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/disc/disc_burner.h"

namespace morvex::disc {

class LibburnDiscBurner final : public IDiscBurner {
 public:
  // `pseudoDrives`: extra drive addresses listed after the recorders found, each by its
  // address (the program passes none). The libraries are set up on first use, once per
  // process.
  explicit LibburnDiscBurner(std::vector<std::string> pseudoDrives = {});
  ~LibburnDiscBurner() override;
  LibburnDiscBurner(const LibburnDiscBurner&) = delete;
  LibburnDiscBurner& operator=(const LibburnDiscBurner&) = delete;

  bool InitializeDevices() override;
  std::vector<std::string> Recorders() override;
  bool SelectRecorder(const std::string& text) override;
  bool TestUnitReady(int timeoutMs) override;
  bool ReadDiscInformation() override;
  int DiscState() override;
  void ReleaseAfterCommands() override;
  void ClearImage(int maxFiles, int maxDirectories) override;
  void ApplySettings(const BurnSettings& settings) override;
  std::string InsertFolder(const std::string& folder) override;
  void RemoveEmptyDirectories() override;
  int DirectoryCount() override;
  int FileCount() override;
  bool BuildImage() override;
  std::int64_t ImageBlocks() override;
  std::int64_t AvailableBytes() override;
  bool StartWrite() override;
  std::int64_t BytesWritten() override;
  WritePhase Poll() override;
  bool WroteWell() override;
  void Cancel() override;
  void Eject() override;
  std::vector<std::string> TakeMessages() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Ends both libraries (burn_finish, iso_finish) when they were set up; the program calls
// it at its end, test programs at theirs. No burner may be alive then.
void FinishDiscLibraries();

}  // namespace morvex::disc
