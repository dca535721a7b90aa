// The evaluation-items dialog.
#include "app/ui/frm_set_evaluate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ui/evaluation_table_model.h"
#include "app/ui/grid_item_delegate.h"
#include "app/ui/window_placement.h"

namespace morvex {

namespace {

// The tab and the table of each list, in list order.
struct ListPage {
  // `tab` and `table` become object names and `caption` is the text shown to the user.
  const char* tab;
  const char* caption;
  const char* table;
};

// The rows are matched to lists_ by position alone, so their order must be that of
// BuildEvaluationLists. A further list needs a row here and a larger size for the arrays tables_
// and models_.
constexpr ListPage kPages[] = {
    {"rzjzgc", "建筑工程", "Cxjzgc"},
    {"rzjdgc", "机电设备及安装工程", "Cxjdgc"},
    {"rzjsgc", "金属结构设备及安装工程", "Cxjsgc"},
    {"rzcsxm", "措施项目", "Cxcsxm"},
    {"rzzycl", "主要材料", "Cxzycl"},
};

}  // namespace

// The lists are built in the initializer, before the body makes one page for each. Every model is
// given its element of lists_, the same object that Ok hands over later.
TfrmSetEvaluate::TfrmSetEvaluate(TMXDataBase& data, IChildD& child, QWidget* parent)
    : QDialog(parent), child_(child), lists_(BuildEvaluationLists(data)) {
  setObjectName(QStringLiteral("frmSetEvaluate"));
  setWindowTitle(QStringLiteral("设置评审项目"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(kWidth, kHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("rzMainPage1"));
  // The stretch factor gives the pages all the height that the fixed button panel leaves.
  layout->addWidget(pages_, 1);
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const ListPage& page = kPages[i];
    auto* tab = new QWidget;
    tab->setObjectName(QString::fromUtf8(page.tab));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);

    auto* table = new QTableView(tab);
    table->setObjectName(QString::fromUtf8(page.table));
    // The table is the parent of the model and of the delegate, because setModel and
    // setItemDelegate do not take ownership.
    auto* model = new EvaluationTableModel(lists_[i], table);
    table->setModel(model);
    table->setItemDelegate(new GridItemDelegate(table));
    table->setShowGrid(true);
    table->setSortingEnabled(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionsClickable(false);
    // Has to follow setModel, as the header has no columns to hide before that. The position of
    // the UID column is read from each list.
    table->setColumnHidden(lists_[i].uidColumn, true);
    // No click or key opens a cell editor.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses reach the table itself rather than its viewport, so filtering the table is
    // enough.
    table->installEventFilter(this);
    tabLayout->addWidget(table);

    pages_->addTab(tab, QString::fromUtf8(page.caption));
    tables_[i] = table;
    models_[i] = model;
  }
  pages_->setCurrentIndex(0);

  auto* pnl1 = new QWidget(this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  pnl1->setFixedHeight(49);
  auto* buttons = new QHBoxLayout(pnl1);
  buttons->addStretch(1);
  btnOk_ = new QPushButton(QStringLiteral("确定"), pnl1);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  // Enter presses this button when no other control has used the key.
  btnOk_->setDefault(true);
  connect(btnOk_, &QPushButton::clicked, this, &TfrmSetEvaluate::Ok);
  buttons->addWidget(btnOk_);
  btnCancel_ = new QPushButton(QStringLiteral("取消"), pnl1);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(btnCancel_);
  layout->addWidget(pnl1);
}

TfrmSetEvaluate::~TfrmSetEvaluate() = default;

bool TfrmSetEvaluate::eventFilter(QObject* watched, QEvent* event) {
  // Space toggles the flag of the current row, whichever of its cells is current.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    for (std::size_t i = 0; i < tables_.size(); ++i) {
      // `i` pairs the table with its model: Space in the third table toggles a row of models_[2].
      if (watched != tables_[i]) continue;
      const QModelIndex current = tables_[i]->currentIndex();
      // An empty list has no current cell, so there is nothing to toggle.
      if (current.isValid()) models_[i]->ToggleFlag(current.row());
      // The key is consumed even then. Otherwise the table would handle Space as well and could
      // flip a current check box a second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSetEvaluate::Ok() {
  // The choices are handed over before the dialog closes, so the project window already has them
  // when exec returns. Cancel never gets here, and its toggles go away with the dialog's lists.
  HandOverEvaluation(lists_, child_);
  accept();
}

bool ShowSetEvaluate(TMXDataBase& data, IChildD& child, QWidget* parent) {
  TfrmSetEvaluate dialog(data, child, parent);
  dialog.setWindowModality(Qt::ApplicationModal);
  CentreWindow(dialog, parent);
  // Only Ok accepts the dialog, so true also means that HandOverEvaluation has run.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvex
