// Finding the bid file on a disc: the drives, their readiness and the root folder of the
// disc in each, and the search for the package in that root.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvex {

// The disc drives of the machine.
class IDiscLocator {
 public:
  virtual ~IDiscLocator() = default;
  // The drives, in the order they are tried.
  virtual std::vector<std::string> Drives() = 0;
  // Whether `drive` holds a disc that can be read, waiting up to `timeoutMs` while the
  // drive says it is not ready yet.
  virtual bool WaitReady(const std::string& drive, int timeoutMs) = 0;
  // The folder the disc of `drive` is reached at, ending with "/"; empty when the disc is
  // not mounted (it then counts as none).
  virtual std::string RootFolder(const std::string& drive) = 0;
};

// How long a drive may take to become ready.
inline constexpr int kDiscReadyTimeoutMs = 5000;

// The package on the first ready drive's disc: the first entry of its root folder in byte
// order that does not start with ".", whose extension is ".SL" in any ASCII case and that
// is a regular file (no link, no folder). Nothing when no drive gives one.
std::optional<std::string> FindDiscPackage(IDiscLocator& locator);

// The drives of Linux: "/sys/class/block/sr*" in name order (under `sysRoot`); a drive is
// ready when CDROM_DRIVE_STATUS on "/dev/srN" gives CDS_DISC_OK, polled every 100 ms while
// it gives CDS_DRIVE_NOT_READY; its root is the mount point of the device in `mountsFile`
// (links of the device names resolved).
class LinuxDiscLocator final : public IDiscLocator {
 public:
  explicit LinuxDiscLocator(std::string sysRoot = "/sys/class/block/",
                            std::string devRoot = "/dev/",
                            std::string mountsFile = "/proc/self/mounts");
  std::vector<std::string> Drives() override;
  bool WaitReady(const std::string& drive, int timeoutMs) override;
  std::string RootFolder(const std::string& drive) override;

 private:
  std::string sysRoot_;
  std::string devRoot_;
  std::string mountsFile_;
};

// A locator over folders, for tests: each drive is a name with its root folder ("" not
// mounted) and whether it is ready.
class FolderDiscLocator final : public IDiscLocator {
 public:
  struct Drive {
    std::string name;
    std::string root;
    bool ready = true;
  };
  explicit FolderDiscLocator(std::vector<Drive> drives) : drives_(std::move(drives)) {}
  std::vector<std::string> Drives() override;
  bool WaitReady(const std::string& drive, int timeoutMs) override;
  std::string RootFolder(const std::string& drive) override;
  // The calls made, in order ("Drives", "WaitReady sr0 5000", "RootFolder sr0").
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  const Drive* Find(const std::string& name) const;
  std::vector<Drive> drives_;
  std::vector<std::string> calls_;
};

}  // namespace morvex
