// The tab and button settings dialog.
#include "app/ui/frm_set_tab_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

#include "app/core/tab_settings.h"
#include "app/ui/settings_tree_model.h"
#include "app/ui/window_placement.h"

namespace morvex {

// Shows the rows of a tab settings editor in a tree and lets a person save or abandon them.
// RunSetTabSheet owns the dialog for the length of one exec call, and only Confirm can end that
// call with Accepted. The child widgets and the model have the dialog as parent and are deleted
// with it, whereas the editor and the message interface are only borrowed.
TfrmSetTabSheet::TfrmSetTabSheet(TabSettingsEditor& editor, std::string path, IUi& ui,
                                 QWidget* parent)
    : QDialog(parent), editor_(editor), path_(std::move(path)), ui_(ui) {
  setObjectName(QStringLiteral("frmSetTabSheet"));
  setWindowTitle(QStringLiteral("插页设置"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  model_ = new SettingsTreeModel(editor_.Rows(), this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("DataViewTabSet"));
  SetUpSettingsTree(*tree_, *model_, {});

  auto* chkQd = new QCheckBox(QStringLiteral("允许招标手工选择"), this);
  chkQd->setObjectName(QStringLiteral("chkQd"));
  auto* btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  auto* btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOk, &QPushButton::clicked, this, &TfrmSetTabSheet::Confirm);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(chkQd);
  // The stretch stands after the check box, which keeps the box at the left edge and pushes both
  // buttons to the right.
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_);
  layout->addLayout(buttons);
  resize(SettingsTreeWidth(*tree_) + 2 * layout->contentsMargins().left(), 520);
}

void TfrmSetTabSheet::Confirm() {
  // The save is passed as a callback, so ConfirmSettings decides whether it runs. On false nothing
  // is accepted and exec goes on with the dialog open.
  if (ConfirmSettings(ui_, editor_.Warning(), [this] { editor_.Save(path_); })) accept();
}

bool RunSetTabSheet(QWidget* owner, TabSettingsEditor& editor, const std::string& path, IUi& ui) {
  TfrmSetTabSheet dialog(editor, path, ui, owner);
  CentreWindow(dialog, owner);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvex
