// The Qt item model of a settings dialog's rows and its delegate.
#include "app/ui/settings_tree_model.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeView>

#include <utility>
#include <vector>

#include "app/ui/banded_header.h"

namespace morvex {
namespace {

// Puts SettingsRows behind Qt's item-view calls: an index carries its row number as internal id,
// and the model turns it back into that number to read or change the rows. An edit runs from the
// view to the delegate's editor and on through setData, which stores it and then signals the
// changed cell. Moves reorder rows between Qt's begin and end calls, so that the view's stored
// indexes follow them. SetUpSettingsTree joins view, model and delegate and sets the column widths
// that SettingsTreeWidth later adds up.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The room beside a header caption, its frame included.
constexpr int kCaptionMargin = 16;

bool IsCheck(SettingsCellKind kind) {
  return kind == SettingsCellKind::kCheck || kind == SettingsCellKind::kTriState;
}

}  // namespace

SettingsTreeModel::SettingsTreeModel(SettingsRows& rows, QObject* parent)
    : QAbstractItemModel(parent), rows_(rows) {}

// The -1 of an invalid index doubles as the number of the unseen root: Children(-1) gives the
// top-level rows, and a row whose Parent is -1 is one of them.
int SettingsTreeModel::RowOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex SettingsTreeModel::IndexOf(int row, int column) const {
  return createIndex(rows_.Place(row), column, static_cast<quintptr>(row));
}

QModelIndex SettingsTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const std::vector<int>& children = rows_.Children(RowOf(parent));
  if (row < 0 || row >= static_cast<int>(children.size()) || column < 0 ||
      column >= rows_.ColumnCount())
    return {};
  return createIndex(row, column, static_cast<quintptr>(children[row]));
}

QModelIndex SettingsTreeModel::parent(const QModelIndex& child) const {
  const int row = RowOf(child);
  if (row == -1) return {};
  const int parent = rows_.Parent(row);
  return parent == -1 ? QModelIndex() : IndexOf(parent);
}

int SettingsTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(rows_.Children(RowOf(parent)).size());
}

int SettingsTreeModel::columnCount(const QModelIndex&) const { return rows_.ColumnCount(); }

QVariant SettingsTreeModel::data(const QModelIndex& index, int role) const {
  const int row = RowOf(index);
  if (row == -1) return {};
  const SettingsColumn& column = rows_.Columns()[index.column()];
  if (IsCheck(column.kind)) {
    if (role == Qt::CheckStateRole) {
      switch (rows_.TickOf(row, index.column())) {
        case Tick::kChecked: return static_cast<int>(Qt::Checked);
        case Tick::kGrayed: return static_cast<int>(Qt::PartiallyChecked);
        default: return static_cast<int>(Qt::Unchecked);
      }
    }
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return QString::fromStdString(rows_.Text(row, index.column()));
  return {};
}

bool SettingsTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int row = RowOf(index);
  if (row == -1) return false;
  const SettingsColumn& column = rows_.Columns()[index.column()];
  // Role and column kind must match: ticks go to check columns, edits to text, choice or number
  // columns. Anything else, a label included, is refused and signals nothing.
  if (IsCheck(column.kind) && role == Qt::CheckStateRole) {
    const auto state = static_cast<Qt::CheckState>(value.toInt());
    rows_.SetTick(row, index.column(),
                  state == Qt::Checked          ? Tick::kChecked
                  : state == Qt::PartiallyChecked ? Tick::kGrayed
                                                  : Tick::kUnchecked);
  } else if (!IsCheck(column.kind) && column.kind != SettingsCellKind::kLabel &&
             role == Qt::EditRole) {
    rows_.SetText(row, index.column(), value.toString().toStdString());
  } else {
    return false;
  }
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags SettingsTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A click on a tri-state cell cycles through unchecked, grayed and checked; on a plain check
  // cell it toggles. Labels get neither flag, so no edit trigger opens an editor on them.
  switch (rows_.Columns()[index.column()].kind) {
    case SettingsCellKind::kLabel: break;
    case SettingsCellKind::kTriState: flags |= Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate; break;
    case SettingsCellKind::kCheck: flags |= Qt::ItemIsUserCheckable; break;
    default: flags |= Qt::ItemIsEditable; break;
  }
  return flags;
}

QVariant SettingsTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= rows_.ColumnCount()) return {};
  const SettingsColumn& column = rows_.Columns()[section];
  switch (role) {
    case Qt::DisplayRole: return Q(column.caption);
    case Qt::UserRole: return Q(column.name);
    case BandRole: return Q(column.band);
    default: return {};
  }
}

bool SettingsTreeModel::MoveUp(const QModelIndex& index) {
  const int row = RowOf(index);
  if (row == -1 || rows_.Place(row) == 0) return false;
  const QModelIndex parent = this->parent(index);
  const int place = rows_.Place(row);
  // The destination is the row to insert before, counted before the move, so one place up is place
  // - 1. The change must lie between the begin and end calls: Qt corrects the rows of its stored
  // indexes but keeps their internal ids, so a row must keep its number when it moves.
  beginMoveRows(parent, place, place, parent, place - 1);
  rows_.MoveUp(row);
  endMoveRows();
  return true;
}

bool SettingsTreeModel::MoveDown(const QModelIndex& index) {
  const int row = RowOf(index);
  if (row == -1) return false;
  const int place = rows_.Place(row);
  if (place + 1 >= static_cast<int>(rows_.Children(rows_.Parent(row)).size())) return false;
  const QModelIndex parent = this->parent(index);
  // Moving down inserts before the row after the next one, since place + 1 would name the gap the
  // row already fills and Qt refuses such a move. Place 0 of three goes before row 2 and ends at
  // place 1.
  beginMoveRows(parent, place, place, parent, place + 2);
  rows_.MoveDown(row);
  endMoveRows();
  return true;
}

SettingsItemDelegate::SettingsItemDelegate(std::function<QStringList(int column)> choices,
                                           QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices)) {}

QWidget* SettingsItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  const auto* model = qobject_cast<const SettingsTreeModel*>(index.model());
  if (model == nullptr) return QStyledItemDelegate::createEditor(parent, option, index);
  switch (model->Rows().Columns()[index.column()].kind) {
    case SettingsCellKind::kChoice: {
      auto* box = new QComboBox(parent);
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      // Calling an empty std::function would throw, so without `choices` the box has no list and
      // still takes typed text.
      box->addItems(choices_ ? choices_(index.column()) : QStringList());
      return box;
    }
    case SettingsCellKind::kNumber: {
      auto* spin = new QSpinBox(parent);
      spin->setRange(0, 32767);
      return spin;
    }
    default: return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

void SettingsItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // Sets the text itself rather than picking an entry, so a value outside the list, or an empty
    // one, replaces the first entry that a filled box starts with.
    box->setEditText(text);
  } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
    // Text that is no number, the empty text included, opens as 0; a number beyond the range is
    // brought to its nearer end.
    spin->setValue(text.toInt());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void SettingsItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, box->currentText(), Qt::EditRole);
  } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
    // Text still being typed may not have reached the value yet; this makes value() return what
    // was typed.
    spin->interpretText();
    model->setData(index, QString::number(spin->value()), Qt::EditRole);
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

}  // namespace morvex

namespace morvex {

void SetUpSettingsTree(QTreeView& view, SettingsTreeModel& model,
                       std::function<QStringList(int column)> choices) {
  view.setHeader(new BandedHeader(&view));
  view.setModel(&model);
  view.setItemDelegate(new SettingsItemDelegate(std::move(choices), &view));
  view.setSortingEnabled(false);
  view.setUniformRowHeights(true);
  view.setEditTriggers(QAbstractItemView::AllEditTriggers);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  const auto columns = model.Rows().Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    view.setColumnHidden(c, columns[c].hidden);
    view.header()->setSectionResizeMode(c, QHeaderView::Interactive);
  }
  // Precedes the measuring, because resizeColumnToContents does not look at rows under a collapsed
  // parent.
  view.expandAll();
  const QFontMetrics metrics = view.header()->fontMetrics();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    if (columns[c].hidden) continue;
    view.resizeColumnToContents(c);
    const QString caption = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int wanted = metrics.horizontalAdvance(caption.section(QLatin1Char('\n'), 0, 0)) + kCaptionMargin;
    if (view.columnWidth(c) < wanted) view.setColumnWidth(c, wanted);
  }
  // A band's caption fits above its run of columns: the shown columns of the run share
  // what is missing.
  for (std::size_t first = 0, last = 0; first < columns.size(); first = last + 1) {
    // Groups neighbouring columns with equal bands: bands A, A, none, A give the runs 0 to 1, 2
    // and 3, so the same caption further on is a run of its own.
    last = first;
    while (last + 1 < columns.size() && columns[last + 1].band == columns[first].band) ++last;
    if (columns[first].band.empty()) continue;
    std::vector<int> shown;
    int width = 0;
    for (std::size_t c = first; c <= last; ++c) {
      if (columns[c].hidden) continue;
      shown.push_back(static_cast<int>(c));
      width += view.columnWidth(static_cast<int>(c));
    }
    const int missing = metrics.horizontalAdvance(Q(columns[first].band)) + kCaptionMargin - width;
    // A run with all its columns hidden has width 0 and seems to lack room; leaving here also
    // avoids dividing by a count of 0 below.
    if (shown.empty() || missing <= 0) continue;
    const int count = static_cast<int>(shown.size());
    // The remainder goes to the first columns, one pixel each: 8 missing over three columns adds
    // 3, 3 and 2.
    for (int i = 0; i < count; ++i)
      view.setColumnWidth(shown[i], view.columnWidth(shown[i]) + missing / count + (i < missing % count ? 1 : 0));
  }
  view.header()->setStretchLastSection(true);
}

// Reads the current widths, so the view needs its model and its column sizing first. Shown columns
// of 100 and 80 with a frame of 1 give 180 + 2 + 24 = 206.
int SettingsTreeWidth(const QTreeView& view) {
  int width = 0;
  for (int c = 0; c < view.model()->columnCount(); ++c)
    if (!view.isColumnHidden(c)) width += view.columnWidth(c);
  return width + 2 * view.frameWidth() + 24;  // room for a vertical scroll bar
}

}  // namespace morvex
