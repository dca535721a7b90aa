// The menu settings dialog "frmMenu": a thin view of a MenuSettingsEditor.
#pragma once

#include <QDialog>

#include <string>

class QTreeView;

namespace morvex {

class IUi;
class MenuSettingsEditor;
class SettingsTreeModel;

// The tree `DataViewSetMenu` of the editor's rows (the name and caption columns under a
// band without caption, then the bands of the four profiles), `btnOK` "确定" and
// `btnCancel` "取消". "确定" confirms through ConfirmSettings (the editor's warning, then
// its Save into `path`) and closes the dialog only when everything was written.
class TfrmMenu : public QDialog {
  Q_OBJECT
 public:
  // `editor` and `ui` must outlive the dialog.
  TfrmMenu(MenuSettingsEditor& editor, std::string path, IUi& ui, QWidget* parent = nullptr);

  QTreeView& Tree() const { return *tree_; }

 private:
  void Confirm();

  MenuSettingsEditor& editor_;
  std::string path_;
  IUi& ui_;
  SettingsTreeModel* model_;
  QTreeView* tree_;
};

// Shows the dialog modally over `owner`, centred on the screen; true when the settings were
// written.
bool RunSetMenu(QWidget* owner, MenuSettingsEditor& editor, const std::string& path, IUi& ui);

}  // namespace morvex
