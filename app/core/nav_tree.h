// The project window's navigation tree without its widget: a root named after the
// project over one node per page of the main page control, the current node, and which
// page making a node current shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/window_layout.h"

namespace morvex {

struct NavNode {
  std::string text;  // the root: the project name; a page node: the page's caption
  std::string code;  // "ROOT" for the root, empty for a page node
  int image = 0;     // the root 10; a page node its position under the root, 0 first
};

class NavTree {
 public:
  // The node index of the root; the page nodes follow from 1 in page order.
  static constexpr int kRoot = 0;
  static constexpr int kRootImage = 10;

  // Builds the tree once for a window laid out as `layout` (its first layout): the root
  // `projectName`, code "ROOT", image 10, and under it one node per page of `CxPCMain`
  // that `layout` shows, in page order, with the page's caption. The first page node
  // is current (none when no page is shown); the window then shows `FirstPage()`.
  NavTree(std::string projectName, const WindowLayout& layout);

  // The page of `CxPCMain` the window shows first: the one of the first page node;
  // nothing when the tree has none.
  std::optional<std::string> FirstPage() const;

  // The pages' captions and visibility after a later layout. The nodes stay as they
  // were built: a page hidden later keeps its node, a page renamed later keeps its old
  // text.
  void SetLayout(const WindowLayout& layout);

  // The root's text, after the project is renamed.
  void SetRootText(std::string text);

  const std::vector<NavNode>& Nodes() const { return nodes_; }
  const NavNode& Root() const { return nodes_[kRoot]; }
  // The current node's index, -1 when none is.
  int Current() const { return current_; }

  // Makes node `node` current while the window shows the page `shownPage` of `CxPCMain`
  // (its name). Answers the page the window must show: the first page of the current
  // layout that is shown and whose caption equals the node's text. Nothing for the
  // root, for a node whose page has since been hidden or renamed, for the page already
  // shown (so that no page change is signalled) and for an index that is no node's
  // (which leaves the current node as it was).
  std::optional<std::string> MakeCurrent(int node, std::string_view shownPage);

  // Makes the first page node whose text equals `caption` current, as MakeCurrent does;
  // an unknown caption changes nothing.
  std::optional<std::string> SelectNavNode(std::string_view caption, std::string_view shownPage);

 private:
  struct Page {
    std::string name;
    std::string caption;
    bool visible = true;
  };

  // The name of the first shown page whose caption is the text of page node `node`;
  // nullptr for the root and when there is none.
  const std::string* PageOf(int node) const;

  std::vector<NavNode> nodes_;
  std::vector<Page> pages_;  // CxPCMain's pages under the current layout
  int current_ = -1;
};

}  // namespace morvex
