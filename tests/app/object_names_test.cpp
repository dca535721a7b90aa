// The golden list of component names (tests/fixtures/app/object_names.txt) against the
// windows of the screenshot registry: every named widget under its nearest named
// ancestor, and under each item view the component names of its columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/grid_table_model.h"
#include "data/ut_Global.h"
#include "tests/support/files.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/screenshots/window_registry.h"

namespace morvex {
namespace {

// A component name and its parent's ("-" for a top-level window).
using Named = std::pair<std::string, std::string>;

// The golden list, in file order.
std::vector<Named> GoldenList() {
  std::vector<Named> list;
  for (const std::string& line :
       testsupport::ReadLines(std::string(MORVEX_FIXTURES_DIR) + "app/object_names.txt")) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    if (tab != std::string::npos) list.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return list;
}

// The children of `object` in tree order, except that the pages of a page stack and the
// widgets of a splitter come first, in their order: showing a page raises it among its
// siblings, and a stack lowers every page it takes.
std::vector<const QObject*> ChildrenInOrder(const QObject& object) {
  std::vector<const QObject*> ordered;
  if (const auto* stack = qobject_cast<const QStackedWidget*>(&object))
    for (int i = 0; i < stack->count(); ++i) ordered.push_back(stack->widget(i));
  if (const auto* splitter = qobject_cast<const QSplitter*>(&object))
    for (int i = 0; i < splitter->count(); ++i) ordered.push_back(splitter->widget(i));
  for (const QObject* child : object.children())
    if (std::find(ordered.begin(), ordered.end(), child) == ordered.end()) ordered.push_back(child);
  return ordered;
}

// Qt's own parts that carry a name of Qt's: a tab bar's scroll buttons, a main window's
// layout.
bool IsQtPart(const std::string& name) {
  return name.starts_with("qt_") || name == "ScrollLeftButton" || name == "ScrollRightButton" ||
         name == "_layout";
}

// Appends, in tree order, `object` under `parent` (the name of its nearest named
// ancestor, "-" for none) when it has a name, then the objects below it. Qt's own parts
// ("qt_scrollarea_viewport" ...) and objects without a name are passed through; an item
// view's columns follow the view.
void Visit(const QObject& object, const std::string& parent, std::vector<Named>& out) {
  const std::string name = object.objectName().toStdString();
  const bool named = !name.empty() && !IsQtPart(name);
  if (named) {
    out.emplace_back(parent, name);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&object)) {
      const QAbstractItemModel* model = view->model();
      for (int c = 0; c < model->columnCount(); ++c) {
        const QString column =
            model->headerData(c, Qt::Horizontal, GridTableModel::kColumnNameRole).toString();
        if (!column.isEmpty()) out.emplace_back(name, column.toStdString());
      }
    }
  }
  for (const QObject* child : ChildrenInOrder(object)) Visit(*child, named ? name : parent, out);
}

class ObjectNamesTest : public testsupport::ScriptedUiTest {
 protected:
  ObjectNamesTest() { InitGlobals(dir_.path()); }
  testsupport::TempDir dir_;
};

// Every window of the registry's walked entries, each once: exactly the golden list, in
// its order, each name under its parent as often as the list holds it (two dialogs may
// both hold "pnl1" with "btnCancel").
TEST_F(ObjectNamesTest, WindowsHoldTheGoldenNames) {
  std::vector<Named> walked;
  for (const screenshots::WindowEntry& entry : screenshots::Windows()) {
    if (!entry.walked) continue;
    SCOPED_TRACE(std::string(entry.name));
    screenshots::ShotSet shots;
    entry.make({MORVEX_PROGRAM_DIR, dir_.path(), true}, shots);
    for (const QWidget* window : shots.Windows()) Visit(*window, "-", walked);
  }
  const std::vector<Named> golden = GoldenList();
  std::map<Named, int> count, goldenCount;
  for (const Named& n : walked) ++count[n];
  for (const Named& n : golden) ++goldenCount[n];
  for (const auto& [n, times] : goldenCount)
    EXPECT_EQ(count[n], times) << n.second << " under " << n.first;
  EXPECT_EQ(walked, golden);
}

// The designer's picture shows the selected text's properties: the panel's refresh,
// put off to the next turn of the event loop, ran before the window was rendered.
TEST_F(ObjectNamesTest, TheDesignersPictureShowsTheSelectedTextsProperties) {
  for (const screenshots::WindowEntry& entry : screenshots::Windows()) {
    if (entry.name != "report designer") continue;
    screenshots::ShotSet shots;
    entry.make({MORVEX_PROGRAM_DIR, dir_.path(), true}, shots);
    for (const screenshots::ShotSet::Shot& shot : shots.Shots()) {
      if (shot.name != "designer") continue;
      EXPECT_FALSE(screenshots::Picture(shot).isNull());
      const auto* panel = shot.window->findChild<QWidget*>("tvProperties");
      ASSERT_NE(panel, nullptr);
      const auto* rows = panel->findChild<QTreeWidget*>();
      ASSERT_NE(rows, nullptr);
      ASSERT_EQ(rows->topLevelItemCount(), 20) << "the rows of a text";
      EXPECT_EQ(rows->topLevelItem(0)->text(0), "名称");
      EXPECT_EQ(rows->topLevelItem(19)->text(0), "内容");
      return;
    }
  }
  FAIL() << "no designer picture";
}

}  // namespace
}  // namespace morvex
