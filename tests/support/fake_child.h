// Test helper: a project window (IChildD) that records its calls and, when given a
// database, saves it on StoreGridsToProject as the real window does.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/uMXData.h"
#include "shared/IntfaceChild.h"

namespace morvex::testsupport {

// Each overridden operation appends one line to calls_ before doing anything else, so a test can
// check both which operations ran and their order. Getters then answer from the public strings,
// which a test fills beforehand.
class FakeChild : public IChildD {
 public:
  FakeChild() = default;
  // The database is borrowed: it is not deleted here and must outlive any StoreGridsToProject call
  // that uses it.
  explicit FakeChild(TMXDataBase* database) : database_(database) {}
  virtual ~FakeChild() = default;

  // The database saved by StoreGridsToProject (nullptr: nothing is saved).
  void SetDatabase(TMXDataBase* database) { database_ = database; }
  // Runs before StoreGridsToProject saves (a test's edit of the grids, say).
  void OnStore(std::function<void()> action) { onStore_ = std::move(action); }

  // The names of the operations called, in order ("LocateRow JZBF 3" with arguments).
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Counts entries equal to the name or starting with the name and a space, so "LocateRow" matches
  // "LocateRow JZBF 3", but "GetProject" does not match "GetProjectName". Passing arguments too,
  // as in "LocateRow JZBF", narrows the count. Each comparison adds 0 or 1.
  int CountOf(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls_) n += c == name || c.rfind(name + " ", 0) == 0;
    return n;
  }

  // Answers of the getters below, empty until a test sets them.
  std::string bidNotes, tenderNotes, region, category, nature, bidderName, projectName;

  // The order matters: the hook runs before the save, so what it changes in the database is
  // included. The database pointer is tested after the hook, so a SetDatabase call made inside it
  // already takes effect.
  void StoreGridsToProject(const ProgressEvent& progress) override {
    calls_.push_back("StoreGridsToProject");
    if (onStore_) onStore_();
    if (database_ != nullptr) database_->SaveAll(progress);
  }
  void OpenProjectData(const std::string& dataFile) override {
    calls_.push_back("OpenProjectData " + dataFile);
  }
  void ReloadGrids() override { calls_.push_back("ReloadGrids"); }
  // The requested form shows only in the recorded call; the same bidNotes string is returned for
  // both text and rtf.
  std::string GetBidNotes(bool asText) override {
    calls_.push_back(std::string("GetBidNotes ") + (asText ? "text" : "rtf"));
    return bidNotes;
  }
  std::string GetTenderNotes(bool asText) override {
    calls_.push_back(std::string("GetTenderNotes ") + (asText ? "text" : "rtf"));
    return tenderNotes;
  }
  std::string GetProjectRegion() override { return Record("GetProjectRegion", region); }
  std::string GetProjectCategory() override { return Record("GetProjectCategory", category); }
  std::string GetProjectNature() override { return Record("GetProjectNature", nature); }
  std::string GetBidderName() override { return Record("GetBidderName", bidderName); }
  std::string GetProjectName() override { return Record("GetProjectName", projectName); }
  void LocateRow(const std::string& tableKey, int row) override {
    calls_.push_back("LocateRow " + tableKey + " " + std::to_string(row));
  }
  void SetJZGCMainBills(const std::string& uid, bool flag) override { Mark("SetJZGCMainBills", uid, flag); }
  void SetJDGCMainBills(const std::string& uid, bool flag) override { Mark("SetJDGCMainBills", uid, flag); }
  void SetJSGCMainBills(const std::string& uid, bool flag) override { Mark("SetJSGCMainBills", uid, flag); }
  void SetCSXMMainBills(const std::string& uid, bool flag) override { Mark("SetCSXMMainBills", uid, flag); }
  void SetZYCLEvaluateItems(const std::string& uid, bool flag) override {
    Mark("SetZYCLEvaluateItems", uid, flag);
  }

 private:
  // Shared by the getters without arguments, which are recorded by their bare name.
  std::string Record(const std::string& name, const std::string& answer) {
    calls_.push_back(name);
    return answer;
  }
  // Writes the flag as a final 1 or 0, so SetJZGCMainBills with uid "A" and true is recorded as
  // "SetJZGCMainBills A 1". The flag itself is not kept anywhere else.
  void Mark(const std::string& name, const std::string& uid, bool flag) {
    calls_.push_back(name + " " + uid + (flag ? " 1" : " 0"));
  }

  TMXDataBase* database_ = nullptr;
  std::function<void()> onStore_;
  std::vector<std::string> calls_;
};

}  // namespace morvex::testsupport
