// The property panel: one editor a row, built from the property sheet.
#include "reports/designer/property_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/iui.h"
#include "reports/designer/expression_dialog.h"
#include "reports/engine/report.h"

namespace rpt::design {
namespace {

// Shows the properties of the selection as rows of label and editor, and writes edits back. Model
// and selection signals lead to scheduleRefresh, which folds them into one queued refresh; that
// reads the rows anew, rebuilds the editors if the set of rows differs and then fills in the
// values. Edits travel the other way, through commit to SetProperty. The lists rows_ and editors_
// run in parallel, so index i means the same property in both.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// 0xRRGGBB and the 0x00BBGGRR of IUi::ChooseColor, either way.
std::uint32_t SwapRedBlue(std::uint32_t c) {
  // 0x112233 becomes 0x332211, and a second call turns it back. Bits above the lowest 24 are
  // dropped.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The frame's check boxes are created, read and set by position in this array. The same characters
// form the property's value: left and bottom together are "左下".
const char* const kSides[] = {"左", "上", "右", "下"};

// A line edit with a "…" button beside it.
struct ButtonEdit {
  // The widget placed in the row; it is the parent of the other two.
  QWidget* box;
  QLineEdit* edit;
  QToolButton* button;
};
ButtonEdit MakeButtonEdit(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* edit = new QLineEdit(box);
  auto* button = new QToolButton(box);
  button->setText("…");
  layout->addWidget(edit, 1);
  layout->addWidget(button);
  return {box, edit, button};
}

}  // namespace

PropertyPanel::PropertyPanel(Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName("tvProperties");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({"属性", "值"});
  tree_->setRootIsDecorated(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->header()->setStretchLastSection(true);
  layout->addWidget(tree_);
  connect(&doc_.events(), &DocumentEvents::modelChanged, this, &PropertyPanel::scheduleRefresh);
  connect(&doc_.events(), &DocumentEvents::selectionChanged, this, &PropertyPanel::scheduleRefresh);
  refresh();
}

void PropertyPanel::setReport(const Report* report) {
  report_ = report;
  rows_.clear();  // the editors change: build them anew
  refresh();
}

std::vector<std::string> PropertyPanel::dataSetNames() const {
  std::vector<std::string> names;
  if (report_)
    for (const auto& [name, set] : report_->dataSets()) names.push_back(name);
  return names;
}

void PropertyPanel::scheduleRefresh() {
  // Several changes before the event loop runs again share one refresh.
  if (pending_) return;
  pending_ = true;
  // Queued because a commit comes from inside an editor's signal: rebuilding at once could delete
  // the widget whose signal is still being handled.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared first, so a change signalled during the refresh queues another one.
        pending_ = false;
        refresh();
      },
      Qt::QueuedConnection);
}

void PropertyPanel::refresh() {
  std::vector<PropertyRow> rows = SheetRows(doc_, dataSetNames());
  // Values are left out of the comparison. A plain change of value thus keeps the widgets, and
  // with them the focus and the cursor; a different label, editor kind or list of choices rebuilds
  // all rows.
  bool same = rows.size() == rows_.size();
  for (std::size_t i = 0; same && i < rows.size(); ++i)
    same = rows[i].label == rows_[i].label && rows[i].editor == rows_[i].editor &&
           rows[i].choices == rows_[i].choices;
  rows_ = std::move(rows);
  if (!same) {
    // Cuts the editor's own signals before it is destroyed, so a plain line edit that loses focus
    // in clear() does not commit.
    for (QWidget* e : editors_) e->disconnect(this);
    editors_.clear();
    tree_->clear();
    for (const PropertyRow& row : rows_) {
      auto* item = new QTreeWidgetItem(tree_, QStringList{Q(row.label)});
      QWidget* e = makeEditor(row);
      tree_->setItemWidget(item, 1, e);
      editors_.push_back(e);
    }
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) setValue(editors_[i], rows_[i]);
}

// Gives the widget of the first row with this label, or null when no such row is shown. For rows
// with a button or with frame sides it is the outer box, not the field inside.
QWidget* PropertyPanel::editor(const std::string& label) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].label == label) return editors_[i];
  return nullptr;
}

void PropertyPanel::commit(const std::string& label, const std::string& value) {
  const std::string refusal = SetProperty(doc_, label, value, dataSetNames());
  if (!refusal.empty()) morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, refusal, "提示");
  scheduleRefresh();  // the old value again after a refusal or an entry of the wrong form
}

QWidget* PropertyPanel::makeEditor(const PropertyRow& row) {
  // Copied, because the handlers below outlive `row`, which refers into rows_ and is replaced by
  // the next refresh.
  const std::string label = row.label;
  auto lineCommit = [this, label](QLineEdit* edit) {
    connect(edit, &QLineEdit::editingFinished, this, [this, label, edit] {
      // editingFinished also comes when the field is left without typing, and again on losing
      // focus after Enter. The modified flag marks text the user typed. It is cleared before the
      // commit, since a message box shown there takes the focus and would otherwise cause a second
      // commit.
      if (!edit->isModified()) return;
      edit->setModified(false);
      commit(label, edit->text().toStdString());
    });
  };
  switch (row.editor) {
    case Editor::kText:
    case Editor::kNumber: {
      auto* edit = new QLineEdit(tree_);
      lineCommit(edit);
      return edit;
    }
    case Editor::kCheck: {
      auto* box = new QCheckBox(tree_);
      // clicked comes from the user and not from setCheckState, so filling in a value does not
      // commit it. From the mixed state the first click gives checked and commits "1".
      connect(box, &QCheckBox::clicked, this,
              [this, label, box] { commit(label, box->checkState() == Qt::Checked ? "1" : "0"); });
      return box;
    }
    case Editor::kChoice:
    case Editor::kEditableChoice:
    case Editor::kFont: {
      auto* combo = new QComboBox(tree_);
      combo->setEditable(row.editor != Editor::kChoice);
      QStringList items;
      for (const std::string& c : row.choices) items << Q(c);
      // Fonts are offered from the families installed on this machine, in place of the row's own
      // choices.
      if (row.editor == Editor::kFont) items = QFontDatabase::families();
      combo->addItems(items);
      // activated reports a pick by the user; setting the index in setValue does not raise it.
      connect(combo, &QComboBox::activated, this,
              [this, label, combo](int i) { commit(label, combo->itemText(i).toStdString()); });
      // Text typed into an editable combo box is committed like that of a line edit.
      if (QLineEdit* edit = combo->lineEdit()) lineCommit(edit);
      return combo;
    }
    case Editor::kColor:
    case Editor::kBackground:
    case Editor::kExpression: {
      ButtonEdit b = MakeButtonEdit(tree_);
      lineCommit(b.edit);
      if (row.editor == Editor::kExpression) {
        connect(b.button, &QToolButton::clicked, this, [this, label] { openExpression(label); });
      } else {
        connect(b.button, &QToolButton::clicked, this, [this, label, edit = b.edit] {
          std::uint32_t current = 0xFFFFFF;
          ParseColor(edit->text().toStdString(), current);
          // Closing the chooser without a colour gives an empty result and commits nothing.
          if (std::optional<std::uint32_t> chosen =
                  morvex::CurrentUi().ChooseColor(SwapRedBlue(current)))
            commit(label, ColorText(SwapRedBlue(*chosen)));
        });
      }
      return b.box;
    }
    case Editor::kFrame: {
      auto* box = new QWidget(tree_);
      auto* layout = new QHBoxLayout(box);
      layout->setContentsMargins(0, 0, 0, 0);
      std::vector<QCheckBox*> sides;
      for (const char* side : kSides) {
        auto* check = new QCheckBox(Q(side), box);
        layout->addWidget(check);
        sides.push_back(check);
      }
      for (QCheckBox* check : sides)
        connect(check, &QCheckBox::clicked, this, [this, label, sides] {
          std::string value;
          for (std::size_t i = 0; i < sides.size(); ++i)
            if (sides[i]->isChecked()) value += kSides[i];
          // "无" contains none of the side characters, so setValue reads it back as four cleared
          // boxes.
          commit(label, value.empty() ? "无" : value);
        });
      return box;
    }
  }
  // Keeps editors_ as long as rows_ if an editor kind has no case above.
  return new QWidget(tree_);
}

void PropertyPanel::setValue(QWidget* editor, const PropertyRow& row) {
  const QString value = Q(row.value);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // setText moves the cursor to the end, so it is skipped when the text is already right.
    if (edit->text() != value) edit->setText(value);
    // What is shown now is the document's value; leaving the field must not commit it.
    edit->setModified(false);
  } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
    box->setCheckState(row.mixed          ? Qt::PartiallyChecked
                       : row.value == "1" ? Qt::Checked
                                          : Qt::Unchecked);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const QSignalBlocker block(combo);
    // A font the document uses but this machine lacks is added to the list, so that it can still
    // be shown.
    if (row.editor == Editor::kFont && !row.mixed && combo->findText(value) < 0)
      combo->addItem(value);
    // Index -1 stands for mixed values and for a value missing from the list. An editable box
    // still shows the row's text, which is set below.
    combo->setCurrentIndex(row.mixed ? -1 : combo->findText(value));
    if (combo->isEditable()) {
      combo->setEditText(value);
      combo->lineEdit()->setModified(false);
    }
  } else if (row.editor == Editor::kFrame) {
    // The boxes come back in the order they were created, which is that of kSides.
    const QList<QCheckBox*> sides = editor->findChildren<QCheckBox*>();
    for (int i = 0; i < sides.size(); ++i)
      sides[i]->setChecked(!row.mixed && row.value.find(kSides[i]) != std::string::npos);
  } else if (auto* edit = editor->findChild<QLineEdit*>()) {
    if (edit->text() != value) edit->setText(value);
    edit->setModified(false);
    // The button needs a report to check against and a single target, a band or exactly one
    // object, as openExpression does.
    if (row.editor == Editor::kExpression)
      editor->findChild<QToolButton*>()->setEnabled(
          report_ && (doc_.selection().band() || doc_.selection().objects().size() == 1));
  }
}

void PropertyPanel::openExpression(const std::string& label) {
  if (!report_) return;
  const Selection& sel = doc_.selection();
  std::optional<ExpressionTarget> target;
  // The label decides which part of the selection is edited; with another label, or several
  // objects selected, the target stays empty and no dialog opens.
  if (label == "内容" && sel.objects().size() == 1)
    target = ExpressionTarget::Content(sel.objects().front());
  // The path is copied into the target, so the dialog does not depend on the selection staying as
  // it is.
  if (label == "过滤条件" && sel.band()) target = ExpressionTarget::Filter(*sel.band());
  if (target) RunExpressionDialog(window(), doc_, *target, *report_);
  // The dialog writes to the document itself and bypasses commit, so the refresh is asked for
  // here.
  scheduleRefresh();
}

}  // namespace rpt::design
