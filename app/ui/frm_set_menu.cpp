// The menu settings dialog.
#include "app/ui/frm_set_menu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

#include "app/core/menu_settings.h"
#include "app/ui/settings_tree_model.h"
#include "app/ui/window_placement.h"

namespace morvex {

// Builds the dialog and runs it as one blocking question whose answer is whether the settings were
// saved. RunSetMenu puts the dialog on the stack and reads the result of exec; the OK button leads
// through Confirm to accept, the Cancel button straight to reject. The rows belong to the editor,
// held by reference, while the path is the dialog's own copy.
TfrmMenu::TfrmMenu(MenuSettingsEditor& editor, std::string path, IUi& ui, QWidget* parent)
    : QDialog(parent), editor_(editor), path_(std::move(path)), ui_(ui) {
  setObjectName(QStringLiteral("frmMenu"));
  setWindowTitle(QStringLiteral("frmMenu"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  model_ = new SettingsTreeModel(editor_.Rows(), this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("DataViewSetMenu"));
  SetUpSettingsTree(*tree_, *model_, {});
  tree_->setRootIsDecorated(false);

  auto* btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  auto* btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, &TfrmMenu::Confirm);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addLayout(buttons);
  // Measured only now, because the width comes from the tree already set up. The left margin
  // counts for both sides: a tree of 400 with margins of 9 gives 418.
  resize(SettingsTreeWidth(*tree_) + 2 * layout->contentsMargins().left(), 560);
}

void TfrmMenu::Confirm() {
  if (ConfirmSettings(ui_, editor_.Warning(), [this] { editor_.Save(path_); })) accept();
}

bool RunSetMenu(QWidget* owner, MenuSettingsEditor& editor, const std::string& path, IUi& ui) {
  TfrmMenu dialog(editor, path, ui, owner);
  CentreWindow(dialog, nullptr);
  // Leaving by Escape or the title bar rejects too, so it also returns false.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvex
