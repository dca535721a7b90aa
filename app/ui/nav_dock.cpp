// The navigation panel and its tree over the headless NavTree.
#include "app/ui/nav_dock.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>

#include <utility>

#include "app/core/window_layout.h"
#include "app/ui/project_icons.h"

namespace morvex {

// Shows the headless NavTree as a two-level tree and keeps the model's current node, the look of
// the tree and the shown page in step. The model decides: callers hand it a node or caption with
// the name of the shown page, and switch the stack only when it returns a page. Widget and model
// share one numbering, with node 0 as the root and node i as the root's child i - 1. The pages
// must already be in the stack for the first one to be shown.
NavDock::NavDock(std::string projectName, const WindowLayout& layout, QStackedWidget& pages,
                 QWidget* parent)
    : QDockWidget(QStringLiteral("项目导航栏"), parent),
      model_(std::move(projectName), layout),
      pages_(pages) {
  setObjectName(QStringLiteral("SpDock"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("VirTree"));
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setUniformRowHeights(true);
  tree_->setIconSize(QSize(16, 16));
  // The current node shows itself by its font and colour; a selection highlight would
  // paint over the colour.
  tree_->setSelectionMode(QAbstractItemView::NoSelection);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* root = new QTreeWidgetItem(tree_);
  // Starts at 1 because the root is node 0: four nodes give the root and three children.
  for (std::size_t i = 1; i < model_.Nodes().size(); ++i) new QTreeWidgetItem(root);
  for (std::size_t i = 0; i < model_.Nodes().size(); ++i) {
    const NavNode& node = model_.Nodes()[i];
    QTreeWidgetItem* item = i == 0 ? root : root->child(static_cast<int>(i) - 1);
    item->setText(0, QString::fromStdString(node.text));
    item->setIcon(0, NavImage(node.image));
    item->setSizeHint(0, QSize(0, kRowHeight));
  }
  root->setExpanded(true);
  setWidget(tree_);

  ShowCurrent();
  if (const std::optional<std::string> first = model_.FirstPage()) ShowPage(*first);
  // Connected last, so building the tree does not call MakeCurrent.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current == nullptr) return;
    // Turns the item back into a node number: the root has no parent, and the child at index 2 is
    // node 3.
    const int node = current->parent() == nullptr
                         ? NavTree::kRoot
                         : current->parent()->indexOfChild(current) + 1;
    MakeCurrent(node);
  });
}

NavDock::~NavDock() = default;

void NavDock::SetLayout(const WindowLayout& layout) { model_.SetLayout(layout); }

void NavDock::SetRootText(const std::string& text) {
  model_.SetRootText(text);
  tree_->topLevelItem(0)->setText(0, QString::fromStdString(text));
}

void NavDock::SelectNavNode(std::string_view caption) {
  const int before = model_.Current();
  const std::optional<std::string> page = model_.SelectNavNode(caption, ShownPage());
  // The page is handled apart from the repaint, so one returned by the model is shown even if the
  // current node has not moved.
  if (model_.Current() != before) ShowCurrent();
  if (page) ShowPage(*page);
}

void NavDock::MakeCurrent(int node) {
  const std::optional<std::string> page = model_.MakeCurrent(node, ShownPage());
  ShowCurrent();
  if (page) ShowPage(*page);
}

// Restyles every node on each call, so the formerly current one loses its highlight without being
// remembered.
void NavDock::ShowCurrent() {
  QTreeWidgetItem* root = tree_->topLevelItem(0);
  const int current = model_.Current();
  for (int node = 0; node < static_cast<int>(model_.Nodes().size()); ++node) {
    QTreeWidgetItem* item = node == NavTree::kRoot ? root : root->child(node - 1);
    QFont font = item->font(0);
    font.setPointSize(node == current ? kCurrentPointSize : kPointSize);
    font.setBold(node == current || node == NavTree::kRoot);
    item->setFont(0, font);
    item->setForeground(0, node == current ? QColor(0x00, 0x00, 0xFF) : QColor(Qt::black));
    if (node == current && tree_->currentItem() != item) {
      // Without the blocker setCurrentItem would emit currentItemChanged and enter MakeCurrent in
      // the middle of this loop.
      const QSignalBlocker blocker(tree_);
      tree_->setCurrentItem(item);
    }
  }
}

// Gives an empty string when the stack has no page.
std::string NavDock::ShownPage() const {
  const QWidget* page = pages_.currentWidget();
  return page == nullptr ? std::string() : page->objectName().toStdString();
}

// Shows the first page with that object name; for an unknown name the shown page stays.
void NavDock::ShowPage(const std::string& page) {
  for (int i = 0; i < pages_.count(); ++i)
    if (pages_.widget(i)->objectName().toStdString() == page) {
      pages_.setCurrentIndex(i);
      return;
    }
}

}  // namespace morvex
