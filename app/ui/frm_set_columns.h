// The column settings dialog "网格列设置": a thin view of a ColumnSettingsEditor.
#pragma once

#include <QDialog>

#include <string>

class QPushButton;
class QSpinBox;
class QTreeView;

namespace morvex {

class ColumnSettingsEditor;
class IUi;
class SettingsTreeModel;

// The tree `DataViewClinet` of the editor's rows (the name column hidden), the spin boxes
// `SEDefaultRow` "默认显示行数:", `SEDetailDefaultRows` "人材机默认显示行数:" and
// `SERowHeight` "行高:" over the whole 32-bit range, `btnBtnPrior` "向上" and
// `btnBtnNext` "向下" (the current row one place up or down), `btnBtnOK` "确定" and
// `btnBtnCancel` "取消". "确定" takes the spin boxes' values into the editor and confirms
// through ConfirmSettings (the editor's warning, then its Save into `path`), closing the
// dialog only when everything was written.
class TfrmSetColumns : public QDialog {
  Q_OBJECT
 public:
  // `editor` and `ui` must outlive the dialog.
  TfrmSetColumns(ColumnSettingsEditor& editor, std::string path, IUi& ui, QWidget* parent = nullptr);

  QTreeView& Tree() const { return *tree_; }

 private:
  void Confirm();
  void MoveCurrent(bool up);

  ColumnSettingsEditor& editor_;
  std::string path_;
  IUi& ui_;
  SettingsTreeModel* model_;
  QTreeView* tree_;
  QSpinBox* defaultRows_;
  QSpinBox* detailRows_;
  QSpinBox* rowHeight_;
};

// Shows the dialog modally over `owner`, centred on the screen; true when the settings were
// written.
bool RunSetColumns(QWidget* owner, ColumnSettingsEditor& editor, const std::string& path, IUi& ui);

}  // namespace morvex
