// The report designer's window "frmReportDesigner": the menus and tool bar of its
// actions, the outline over the data tree on the left, the design and preview tabs in
// the middle, the properties on the right and the status bar; the title with "*" while
// the template is modified, and the save, save-as and close flows with their questions.
#pragma once

#include <optional>
#include <string>

#include <QDialog>
#include <QString>

#include "reports/designer/design_geometry.h"
#include "reports/designer/expression_edit.h"
#include "reports/designer/preview_copy.h"

class QAction;
class QModelIndex;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTreeView;

namespace rpt {

struct DesignRequest;
class PreviewPane;

namespace design {
class DesignCanvas;
class Document;
class OutlineItemModel;
class PropertyPanel;
}  // namespace design

class DesignerWindow : public QDialog {
 public:
  // The window over `doc`, the document of `request`; both must outlive it. Checks the
  // template at once and selects what an opening error names.
  DesignerWindow(design::Document& doc, DesignRequest& request, QWidget* parent = nullptr);
  ~DesignerWindow() override;

  design::Document& document() { return doc_; }
  const DesignRequest& request() const { return request_; }
  // The action of that object name ("actSave" ...); throws std::out_of_range when none.
  QAction& action(const char* name) const;
  // The page the design view shows (the current tab of tabPages).
  int currentPage() const;
  const design::Grid& grid() const { return grid_; }
  // What the status bar shows: "模板问题：" + the check's message, "已保存", or "".
  QString statusText() const;
  PreviewPane& previewPane() const { return *preview_; }
  // Shows the design tab or the preview tab; the preview tab prepares the edited
  // template when it changed since the preview last showed it.
  void showDesignTab();
  void showPreviewTab();

  // "保存" and "另存为" (the file from the installed IDesignerUi). True when written.
  bool save();
  bool saveAs();

  // Every close (the close button, "关闭", Esc outside the design view) asks
  // "报表模板已修改，是否保存？" when the template is modified: Yes saves and closes
  // unless the save fails, No closes, Cancel stays.
  void reject() override;

 protected:
  // Scrolls the outline to the selection made before the window showed.
  void showEvent(QShowEvent* event) override;

 private:
  void buildActions();
  void buildLayout();
  void connectDocument();
  void afterCommand();
  void updateTitle();
  void updateActions();
  void syncPageTabs();
  void setStatus(const QString& text);
  void refreshPreview();
  void copySelection();
  void paste();
  void tell(const std::string& text);
  // What "编辑表达式" edits: the one selected text's content or the selected data band's
  // filter.
  std::optional<design::ExpressionTarget> expressionTarget() const;
  // The outline follows the selection, and a click in it selects.
  void outlineChosen(const QModelIndex& index);
  void showSelectionInOutline();

  design::Document& doc_;
  DesignRequest& request_;
  design::PreviewCopy checkCopy_;    // rebuilt by each check
  design::PreviewCopy previewCopy_;  // what the preview tab shows after an edit
  design::Grid grid_;
  bool edited_ = false;        // a command ran since the opening
  bool previewStale_ = false;  // the preview tab does not show the document's state
  bool syncingOutline_ = false;
  QString status_;
  QTabWidget* tabs_ = nullptr;
  QTabBar* pageTabs_ = nullptr;
  design::DesignCanvas* canvas_ = nullptr;
  design::PropertyPanel* properties_ = nullptr;
  QTreeView* reportTree_ = nullptr;
  design::OutlineItemModel* outline_ = nullptr;
  QTreeView* dataTree_ = nullptr;
  PreviewPane* preview_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
};

}  // namespace rpt
