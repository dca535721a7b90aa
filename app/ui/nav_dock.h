// The project window's navigation panel: a dockable panel "项目导航栏" with the tree of
// the window's pages, which switches the pages of the tab-less page stack `CxPCMain`.
#pragma once

#include <QDockWidget>

#include <string>
#include <string_view>

#include "app/core/nav_tree.h"

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace morvex {

struct WindowLayout;

// `SpDock`, titled "项目导航栏", holding the header-less tree `VirTree` over a NavTree:
// the root (the project name, image 10) over one node per page the first layout shows,
// each with its caption and the image of its position. Every row is 26 pixels high; the
// current node is drawn 13 pt bold blue (#0000FF), the others 11 pt black, bold only the
// root. Making a node current (a click, the keyboard, SelectNavNode) shows its page in
// the page stack, unless the page is already shown, so that no page change is signalled.
// The close button hides the panel.
class NavDock : public QDockWidget {
  Q_OBJECT
 public:
  // The pixel height of every row and the point sizes of the node texts.
  static constexpr int kRowHeight = 26;
  static constexpr int kCurrentPointSize = 13;
  static constexpr int kPointSize = 11;

  // Builds the tree once for the window's first layout `layout`, over `pages` (the page
  // stack `CxPCMain`, whose pages are named after their pages; it must outlive the
  // panel): the root expanded, the first page node current and its page shown.
  NavDock(std::string projectName, const WindowLayout& layout, QStackedWidget& pages,
          QWidget* parent = nullptr);
  ~NavDock() override;

  // The captions and visibility of a later layout, which nodes find their pages by; the
  // nodes themselves stay as built.
  void SetLayout(const WindowLayout& layout);
  // The root's text after the project has been renamed.
  void SetRootText(const std::string& text);
  // Makes the first page node whose text is `caption` current, showing its page; an
  // unknown caption changes nothing.
  void SelectNavNode(std::string_view caption);

  QTreeWidget& Tree() const { return *tree_; }
  const NavTree& Model() const { return model_; }

 private:
  // Makes node `node` of the tree current as a person did: the model's current node and
  // the page it shows.
  void MakeCurrent(int node);
  // The widget's current item and every node's font and colour as the model's current
  // node gives them.
  void ShowCurrent();
  std::string ShownPage() const;
  void ShowPage(const std::string& page);

  NavTree model_;
  QStackedWidget& pages_;
  QTreeWidget* tree_ = nullptr;
};

}  // namespace morvex
