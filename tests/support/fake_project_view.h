// Test helper: a view of the project controller (IProjectView) that records its calls
// and keeps the page shown, so that the controller's work on its view can be followed
// without widgets.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/project_view.h"
#include "app/core/window_layout.h"

namespace morvex::testsupport {

class FakeProjectView : public IProjectView {
 public:
  // The calls in order, with their arguments: "ShowPage CxTSfbfx CxTSfbfxjzgc",
  // "FocusGrid DataViewJZGC", "SelectNavNode 分类分项", "ApplyLayout", "ShowProjectName 工程B",
  // "SetNotesReadOnly 1", "CommitPendingEdits". ActivePageCaption is not recorded.
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // What CommitPendingEdits does before it answers `commitResult` (an editor's text
  // handed to its grid, say).
  void OnCommit(std::function<void()> action) { onCommit_ = std::move(action); }
  bool commitResult = true;
  // The notes' read-only state last set.
  bool notesReadOnly = false;
  // The layout last applied and how many were.
  WindowLayout layout;
  int layouts = 0;

  void ShowPage(const std::string& page, const std::string& inner) override {
    calls_.push_back("ShowPage " + page + " " + inner);
    if (const auto it = kCaptions.find(page); it != kCaptions.end()) activeCaption_ = it->second;
  }
  std::string ActivePageCaption() const override { return activeCaption_; }
  void FocusGrid(const std::string& grid) override { calls_.push_back("FocusGrid " + grid); }
  void SelectNavNode(const std::string& caption) override {
    calls_.push_back("SelectNavNode " + caption);
  }
  void ApplyLayout(const WindowLayout& applied) override {
    layout = applied;
    ++layouts;
    calls_.push_back("ApplyLayout");
  }
  void ShowProjectName(const std::string& name) override {
    calls_.push_back("ShowProjectName " + name);
  }
  void SetNotesReadOnly(bool readOnly) override {
    notesReadOnly = readOnly;
    calls_.push_back(std::string("SetNotesReadOnly ") + (readOnly ? "1" : "0"));
  }
  bool CommitPendingEdits() override {
    calls_.push_back("CommitPendingEdits");
    if (onCommit_) onCommit_();
    return commitResult;
  }

 private:
  // The captions of the main pages; the first page is shown when the window opens.
  inline static const std::map<std::string, std::string> kCaptions = {
      {"CxTSzbsm", "招标说明"}, {"CxTStbsm", "填表须知"}, {"CxTSjbxx", "基本信息"},
      {"CxTSflsz", "费率设置"}, {"CxTSfbfx", "分类分项"}, {"CxTCSXM", "措施项目"},
      {"CxTSqtxm", "其他项目"}, {"CxTSlxxm", "零星工作"}, {"CxTSgchz", "工程汇总"},
      {"CxTSrcj", "工料分析"},  {"CxTSFB", "风水电"}};

  std::vector<std::string> calls_;
  std::string activeCaption_ = "招标说明";
  std::function<void()> onCommit_;
};

}  // namespace morvex::testsupport
