// Test helper: a main window without widgets (IMainView) that records every call and keeps
// what it was told to show — the entries' captions and states, the report items, the
// status panels, the title — and makes the project window as the real one does, with
// CreateProjectController and a FakeProjectView attached.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/main_view.h"
#include "app/core/project_controller.h"
#include "tests/support/fake_project_view.h"

namespace morvex::testsupport {

class FakeMainView : public IMainView {
 public:
  struct Item {
    std::string caption;
    bool visible = false;
    bool enabled = false;

    bool operator==(const Item&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Item& item) {
      return out << item.caption << " " << item.visible << "/" << item.enabled;
    }
  };

  ~FakeMainView() { Reset(); }

  // Back to a window just made: no project, no calls, nothing shown.
  void Reset() {
    if (project_) project_->AttachView(nullptr);
    project_.reset();
    calls_.clear();
    items.clear();
    reportItems.clear();
    status.clear();
    title.clear();
  }

  // The calls in order, with their arguments: "ShowMenuItem TbxNew 新建 1 0",
  // "ShowUnnamedItems", "SetReportItems 0 表1|表2", "SetStatusText 2 /x/y.SL",
  // "SetTitle T", "ShowBackground /p/工程资源/backpic.bmp", "RunProjectAttributesDialog",
  // "RunAboutBox", "RunBidLetterDialog", "OpenProjectWindow /p/我的工程/Temp/ATemp.dat" (no
  // path for a new project), "CloseProjectWindow", "ToggleNavigation",
  // "ArrangeWindows 0", "CloseMainWindow". Project() is not recorded.
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The calls whose first word is `name`.
  std::vector<std::string> CallsOf(std::string_view name) const {
    std::vector<std::string> found;
    for (const std::string& call : calls_)
      if (call.substr(0, call.find(' ')) == name) found.push_back(call);
    return found;
  }

  // What was last shown of each named entry; the report items of each submenu; the
  // status panels; the caption.
  std::map<std::string, Item, std::less<>> items;
  std::map<ReportMenu, std::vector<std::string>> reportItems;
  std::map<int, std::string> status;
  std::string title;

  // What the attributes dialog does: nothing and Cancel by default; set to fill the
  // record and answer OK.
  std::function<bool(TPrjAttri&)> attributesDialog = [](TPrjAttri&) { return false; };
  // Run at CloseMainWindow and at the dialogs, for tests that act from there.
  std::function<void()> onCloseMainWindow;
  std::function<void()> onAboutBox;

  // The view attached to the open project; nullptr when none is open.
  FakeProjectView* ProjectView() { return project_ ? &projectView_ : nullptr; }

  void ShowMenuItem(std::string_view item, const std::string& caption, bool visible,
                    bool enabled) override {
    calls_.push_back("ShowMenuItem " + std::string(item) + " " + caption + " " +
                     (visible ? "1" : "0") + " " + (enabled ? "1" : "0"));
    items[std::string(item)] = {caption, visible, enabled};
  }
  void ShowUnnamedItems() override { calls_.push_back("ShowUnnamedItems"); }
  void SetReportItems(ReportMenu menu, const std::vector<std::string>& names) override {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
    calls_.push_back("SetReportItems " + std::to_string(static_cast<int>(menu)) + " " + joined);
    reportItems[menu] = names;
  }
  void SetStatusText(int panel, const std::string& text) override {
    calls_.push_back("SetStatusText " + std::to_string(panel) + " " + text);
    status[panel] = text;
  }
  void SetTitle(const std::string& text) override {
    calls_.push_back("SetTitle " + text);
    title = text;
  }
  void ShowBackground(const std::string& path) override {
    calls_.push_back("ShowBackground " + path);
  }
  bool RunProjectAttributesDialog(TPrjAttri& attributes) override {
    calls_.push_back("RunProjectAttributesDialog");
    return attributesDialog(attributes);
  }
  void RunAboutBox() override {
    calls_.push_back("RunAboutBox");
    if (onAboutBox) onAboutBox();
  }
  void RunBidLetterDialog() override { calls_.push_back("RunBidLetterDialog"); }
  ProjectController* OpenProjectWindow(const ProjectSetup& setup) override {
    calls_.push_back("OpenProjectWindow" +
                     (setup.dataFile.empty() ? std::string() : " " + setup.dataFile));
    std::unique_ptr<ProjectController> made = CreateProjectController(setup);
    if (!made) return nullptr;
    project_ = std::move(made);
    projectView_ = FakeProjectView();
    project_->AttachView(&projectView_);
    project_->ApplyWindowSettings();
    return project_.get();
  }
  ProjectController* Project() const override { return project_.get(); }
  void CloseProjectWindow() override {
    calls_.push_back("CloseProjectWindow");
    if (project_ && project_->CloseQuery()) {
      project_->AttachView(nullptr);
      project_.reset();
    }
  }
  void ToggleNavigation() override { calls_.push_back("ToggleNavigation"); }
  void ArrangeWindows(WindowArrangement arrangement) override {
    calls_.push_back("ArrangeWindows " + std::to_string(static_cast<int>(arrangement)));
  }
  void CloseMainWindow() override {
    calls_.push_back("CloseMainWindow");
    if (onCloseMainWindow) onCloseMainWindow();
  }

 private:
  std::vector<std::string> calls_;
  std::unique_ptr<ProjectController> project_;
  FakeProjectView projectView_;
};

}  // namespace morvex::testsupport
