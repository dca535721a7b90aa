// IChildD: the interface of the project window that checks, reports, bid-file
// generation and the burn dialog use to reach the open project.
#pragma once

#include <functional>
#include <string>

#include "platform/guid.h"

namespace morvex {

// {A7D02C6D-A037-49E7-879F-80B1F3E9AC1F}
inline constexpr Guid kIID_IChildD = {0x6D, 0x2C, 0xD0, 0xA7, 0x37, 0xA0, 0xE7, 0x49,
                                      0x87, 0x9F, 0x80, 0xB1, 0xF3, 0xE9, 0xAC, 0x1F};

// The project window as the rest of the program sees it. It is not reference counted:
// a caller asks the main window for it each time, uses the plain pointer within its
// own operation and never keeps it; the window behind it lives as long as the window.
// Every operation runs on the user-interface thread.
class IChildD {
 public:
  // The progress callback of saving (the type TCheckProgressEvent of data/); it may be
  // empty.
  using ProgressEvent = std::function<void(int pos, int max, const std::string& msg)>;

  // Writes every grid into its table list, then saves the project ("ATemp.dat").
  virtual void StoreGridsToProject(const ProgressEvent& progress) = 0;
  // Creates the project database on `dataFile` and the grid bindings.
  virtual void OpenProjectData(const std::string& dataFile) = 0;
  // Refills every grid from its table list.
  virtual void ReloadGrids() = 0;
  // The page "填表须知": its plain text when `asText` is true, else its RTF bytes.
  virtual std::string GetBidNotes(bool asText) = 0;
  // The page "招标说明": its plain text when `asText` is true, else its RTF bytes.
  virtual std::string GetTenderNotes(bool asText) = 0;
  // The texts of the fee-rate page's choices "计税施工地区", "工程类别", "工程性质".
  virtual std::string GetProjectRegion() = 0;
  virtual std::string GetProjectCategory() = 0;
  virtual std::string GetProjectNature() = 0;
  // The "内容" of the last basic-information row whose "名称" contains "投标人名称"
  // (GetBidderName) or "工程名称" (GetProjectName); empty when none matches.
  virtual std::string GetBidderName() = 0;
  virtual std::string GetProjectName() = 0;
  // Shows the page of the table `tableKey` and focuses row `row` (counted from 1).
  virtual void LocateRow(const std::string& tableKey, int row) = 0;
  // Marks (`flag` true) or unmarks the bill row with the row key text `uid` as a main
  // bill item of its table.
  virtual void SetJZGCMainBills(const std::string& uid, bool flag) = 0;
  virtual void SetJDGCMainBills(const std::string& uid, bool flag) = 0;
  virtual void SetJSGCMainBills(const std::string& uid, bool flag) = 0;
  virtual void SetCSXMMainBills(const std::string& uid, bool flag) = 0;
  // Marks or unmarks the main-material row `uid` as an evaluation item.
  virtual void SetZYCLEvaluateItems(const std::string& uid, bool flag) = 0;

 protected:
  ~IChildD() = default;
};

}  // namespace morvex
