// The navigation tree's nodes and the page making a node current shows.
#include "app/core/nav_tree.h"

#include <utility>

namespace morvex {

// Keeps two lists: `nodes_`, fixed here apart from the root's text, and `pages_`, which
// `SetLayout` replaces. They are joined only by caption, looked up at each selection, so a node
// can outlive its page. `SetLayout` must run before the loop, which builds the nodes from
// `pages_`.
NavTree::NavTree(std::string projectName, const WindowLayout& layout) {
  nodes_.push_back({std::move(projectName), "ROOT", kRootImage});
  SetLayout(layout);
  // The image is the node count before the push less one: with only the root present, 1 - 1 = 0.
  for (const Page& page : pages_)
    if (page.visible) nodes_.push_back({page.caption, "", static_cast<int>(nodes_.size()) - 1});
  if (nodes_.size() > 1) current_ = 1;
}

void NavTree::SetLayout(const WindowLayout& layout) {
  pages_.clear();
  for (const PageLayout& page : layout.pages)
    if (page.control == kMainPageControl) pages_.push_back({page.name, page.caption, page.visible});
}

void NavTree::SetRootText(std::string text) { nodes_[kRoot].text = std::move(text); }

// The pointer refers into `pages_` and is invalid after the next `SetLayout`.
const std::string* NavTree::PageOf(int node) const {
  if (node == kRoot) return nullptr;
  for (const Page& page : pages_)
    if (page.visible && page.caption == nodes_[node].text) return &page.name;
  return nullptr;
}

std::optional<std::string> NavTree::FirstPage() const {
  const std::string* page = nodes_.size() > 1 ? PageOf(1) : nullptr;
  return page != nullptr ? std::optional<std::string>(*page) : std::nullopt;
}

std::optional<std::string> NavTree::MakeCurrent(int node, std::string_view shownPage) {
  if (node < 0 || node >= static_cast<int>(nodes_.size())) return std::nullopt;
  // Set before the page lookup, so the root or a node without a page still becomes current.
  current_ = node;
  const std::string* page = PageOf(node);
  if (page == nullptr || *page == shownPage) return std::nullopt;
  return *page;
}

std::optional<std::string> NavTree::SelectNavNode(std::string_view caption,
                                                  std::string_view shownPage) {
  for (int node = kRoot + 1; node < static_cast<int>(nodes_.size()); ++node)
    if (nodes_[node].text == caption) return MakeCurrent(node, shownPage);
  return std::nullopt;
}

}  // namespace morvex
