// The tab and button settings dialog "插页设置": a thin view of a TabSettingsEditor.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QPushButton;
class QTreeView;

namespace morvex {

class IUi;
class SettingsTreeModel;
class TabSettingsEditor;

// The tree `DataViewTabSet` of the editor's rows under the bands "插页属性", "招标" and
// "投标", the check box `chkQd` "允许招标手工选择" (shown, never read), `btnOk` "确定" and
// `btnCancel` "取消". "确定" confirms through ConfirmSettings (the editor's warning, then
// its Save into `path`) and closes the dialog only when everything was written.
class TfrmSetTabSheet : public QDialog {
  Q_OBJECT
 public:
  // `editor` and `ui` must outlive the dialog.
  TfrmSetTabSheet(TabSettingsEditor& editor, std::string path, IUi& ui, QWidget* parent = nullptr);

  QTreeView& Tree() const { return *tree_; }

 private:
  void Confirm();

  TabSettingsEditor& editor_;
  std::string path_;
  IUi& ui_;
  SettingsTreeModel* model_;
  QTreeView* tree_;
};

// Shows the dialog modally, centred on `owner`; true when the settings were written.
bool RunSetTabSheet(QWidget* owner, TabSettingsEditor& editor, const std::string& path, IUi& ui);

}  // namespace morvex
