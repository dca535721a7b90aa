// IProjectView: what the project controller asks of the window that shows it. The
// controller works on its models alone when no view is attached.
#pragma once

#include <string>

namespace morvex {

struct WindowLayout;

class IProjectView {
 public:
  // Shows the page `page` of the main page control ("CxTSfbfx", "CxTSgchz", ...) and,
  // when `inner` is not empty, the page `inner` of that page's own page control
  // ("CxTSfbfxjzgc"). Names that are no page's are ignored.
  virtual void ShowPage(const std::string& page, const std::string& inner) = 0;
  // The caption of the page the main page control shows ("分类分项"); empty when none.
  virtual std::string ActivePageCaption() const = 0;
  // Gives the input focus to the grid named `grid` ("DataViewJZGC").
  virtual void FocusGrid(const std::string& grid) = 0;
  // Selects the node of the navigation tree captioned `caption`; nothing when there is
  // no tree or no such node.
  virtual void SelectNavNode(const std::string& caption) = 0;
  // Shows `layout` (window_layout.h): page captions and visibility, button panels and
  // buttons, detail areas and detail panels. The first call also builds the navigation
  // tree, once, over the pages it shows, and shows the first of them.
  virtual void ApplyLayout(const WindowLayout& layout) = 0;
  // The project name as the navigation tree's root shows it: the name the tree is built
  // with, or a new one after the project was renamed.
  virtual void ShowProjectName(const std::string& name) = 0;
  // Makes both notes editors read-only (true) or editable (false).
  virtual void SetNotesReadOnly(bool readOnly) = 0;
  // Hands every grid editor still open to its binding, as when the editor is left.
  // False when a binding refused a text (its message has been shown and the editor
  // stays open); true when no editor was open or every text was taken.
  virtual bool CommitPendingEdits() = 0;

 protected:
  ~IProjectView() = default;
};

}  // namespace morvex
