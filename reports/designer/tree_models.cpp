// The outline and data tree item models.
#include "reports/designer/tree_models.h"

#include <QMimeData>

#include "reports/designer/commands.h"
#include "reports/designer/data_drag.h"
#include "reports/designer/outline_model.h"

namespace rpt::design {
namespace {

// Builds the items of the outline and data trees and turns items back into document paths or
// catalog nodes through these data roles. A page item carries only its page, a band item adds its
// band path, and an object item carries its band's path plus its own index. Code therefore tells a
// band from an object by testing kObjectRole. A dragged band travels as text from mimeData through
// droppedBand and dropTarget to MoveBand, which works on the document, not on the items.
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int kBandRole = Qt::UserRole + 2;    // QList<int>: the band path's indices
constexpr int kObjectRole = Qt::UserRole + 3;  // the object's index in its band
constexpr int kEntryRole = Qt::UserRole + 4;   // the catalog node

constexpr char kOutlineBandMime[] = "application/x-morvex-outline-band";

QList<int> Indices(const BandPath& b) { return QList<int>(b.indices.begin(), b.indices.end()); }

std::optional<BandPath> BandOf(const QStandardItem* item) {
  // A null item and a page item both give no path, so callers can pass the result of itemFromIndex
  // unchecked.
  if (!item || !item->data(kBandRole).isValid()) return std::nullopt;
  const QList<int> indices = item->data(kBandRole).value<QList<int>>();
  return BandPath{item->data(kPageRole).toInt(), std::vector<int>(indices.begin(), indices.end())};
}

// True when both paths have the same parent: {0,1} and {0,3} match, {0,1} and {1,1} do not. Both
// paths need at least one index, because the comparison steps back from the end.
bool Siblings(const BandPath& a, const BandPath& b) {
  return a.page == b.page && a.indices.size() == b.indices.size() &&
         std::equal(a.indices.begin(), a.indices.end() - 1, b.indices.begin());
}

void Fill(QStandardItem* parent, const OutlineNode& node) {
  auto* item = new QStandardItem(QString::fromStdString(node.text));
  item->setEditable(false);
  item->setData(node.page, kPageRole);
  if (node.object) {
    // An object item stores the path of the band that holds it, so BandOf succeeds for objects as
    // well.
    item->setData(QVariant::fromValue(Indices(node.object->band)), kBandRole);
    item->setData(node.object->index, kObjectRole);
  } else if (node.band) {
    item->setData(QVariant::fromValue(Indices(*node.band)), kBandRole);
  }
  // The subtree is finished before the item is attached, so the model receives it in one
  // insertion.
  for (const OutlineNode& child : node.children) Fill(item, child);
  parent->appendRow(item);
}

void Fill(QStandardItem* parent, const CatalogNode& node) {
  auto* item = new QStandardItem(QString::fromStdString(node.text));
  item->setEditable(false);
  if (!node.tooltip.empty()) item->setToolTip(QString::fromStdString(node.tooltip));
  // Stores the node's address, not a copy. The node must outlive the item and must not move, so
  // the catalog has to be in its final place before this runs.
  item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(&node)), kEntryRole);
  for (const CatalogNode& child : node.children) Fill(item, child);
  parent->appendRow(item);
}

}  // namespace

// ---- Outline

OutlineItemModel::OutlineItemModel(Document& doc, QObject* parent)
    : QStandardItemModel(parent), doc_(doc) {
  rebuild();
  connect(&doc_.events(), &DocumentEvents::modelChanged, this, &OutlineItemModel::rebuild);
}

void OutlineItemModel::rebuild() {
  // Drops every item, so indexes and item pointers taken before a rebuild must not be used after
  // it.
  clear();
  for (const OutlineNode& page : BuildOutline(doc_.model())) Fill(invisibleRootItem(), page);
}

Selection OutlineItemModel::selectionAt(const QModelIndex& index) const {
  const QStandardItem* item = itemFromIndex(index);
  std::optional<BandPath> band = BandOf(item);
  if (!band) return {};
  // Safe to use item here: a null item has no band and has already returned.
  if (item->data(kObjectRole).isValid())
    return Selection::OfObjects({{*band, item->data(kObjectRole).toInt()}});
  return Selection::OfBand(*band);
}

int OutlineItemModel::pageAt(const QModelIndex& index) const {
  const QStandardItem* item = itemFromIndex(index);
  return item ? item->data(kPageRole).toInt() : -1;
}

namespace {

// Searches depth first. A band and its objects share one band path, so the object index must match
// as well, with -1 standing for the band itself.
QModelIndex Find(const QStandardItemModel& model, const QModelIndex& parent, const BandPath& band,
                 int object) {
  for (int r = 0; r < model.rowCount(parent); ++r) {
    const QModelIndex i = model.index(r, 0, parent);
    const QStandardItem* item = model.itemFromIndex(i);
    const std::optional<BandPath> b = BandOf(item);
    const int o = item->data(kObjectRole).isValid() ? item->data(kObjectRole).toInt() : -1;
    if (b && *b == band && o == object) return i;
    if (const QModelIndex deeper = Find(model, i, band, object); deeper.isValid()) return deeper;
  }
  return {};
}

}  // namespace

QModelIndex OutlineItemModel::indexOf(const BandPath& band) const {
  return Find(*this, {}, band, -1);
}
QModelIndex OutlineItemModel::indexOf(const ObjectPath& object) const {
  return Find(*this, {}, object.band, object.index);
}

Qt::ItemFlags OutlineItemModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f =
      QStandardItemModel::flags(index) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  const QStandardItem* item = itemFromIndex(index);
  // Bands can be dragged and dropped on, objects neither. A page accepts drops but cannot be
  // dragged, and an invalid index gets no drop flag.
  if (BandOf(item) && !item->data(kObjectRole).isValid())
    f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  else if (item && !BandOf(item))
    f |= Qt::ItemIsDropEnabled;  // a page: between its bands
  return f;
}

QStringList OutlineItemModel::mimeTypes() const { return {kOutlineBandMime}; }

QMimeData* OutlineItemModel::mimeData(const QModelIndexList& indexes) const {
  for (const QModelIndex& i : indexes) {
    const QStandardItem* item = itemFromIndex(i);
    const std::optional<BandPath> band = BandOf(item);
    // Takes the first band among the indexes and skips pages and objects; one drag carries one
    // band.
    if (!band || item->data(kObjectRole).isValid()) continue;
    // Writes the page, then the indices, separated by spaces: page 0 with path {1,2} becomes "0 1
    // 2". droppedBand reads the same layout, so both must change together.
    QByteArray bytes = QByteArray::number(band->page);
    for (int n : band->indices) bytes += ' ' + QByteArray::number(n);
    auto* mime = new QMimeData;
    mime->setData(kOutlineBandMime, bytes);
    return mime;
  }
  // Without mime data the view starts no drag.
  return nullptr;
}

std::optional<BandPath> OutlineItemModel::droppedBand(const QMimeData* data) const {
  if (!data || !data->hasFormat(kOutlineBandMime)) return std::nullopt;
  const QList<QByteArray> parts = data->data(kOutlineBandMime).split(' ');
  BandPath band;
  // A page and at least one index are needed. The loop stops at the first part that is not a
  // number, since toInt clears ok.
  bool ok = parts.size() >= 2;
  for (int i = 0; ok && i < parts.size(); ++i) {
    const int n = parts[i].toInt(&ok);
    if (i == 0)
      band.page = n;
    else
      band.indices.push_back(n);
  }
  // Checks the path against the present model, so numbers that lead to no band are refused before
  // dropTarget uses them.
  if (!ok || !FindBand(doc_.model(), band)) return std::nullopt;
  return band;
}

// The place a dragged band takes: the sibling band dropped on, or the sibling band
// before which it is dropped (the last place when dropped after the last sibling).
std::optional<BandPath> OutlineItemModel::dropTarget(const BandPath& dragged, int row,
                                                     const QModelIndex& parent) const {
  const QStandardItem* on = itemFromIndex(parent);
  // Qt passes row -1 for a drop on the item itself. The dragged band then takes that band's index
  // unchanged, so dropping 0 on 2 moves it to 2.
  if (row < 0) {
    const std::optional<BandPath> target = BandOf(on);
    if (target && !on->data(kObjectRole).isValid() && Siblings(*target, dragged)) return target;
    return std::nullopt;
  }
  // Between rows of `parent`: the sibling bands among its children.
  const int rows = rowCount(parent);
  std::optional<BandPath> last;
  for (int r = 0; r < rows; ++r) {
    const QStandardItem* item = itemFromIndex(index(r, 0, parent));
    const std::optional<BandPath> b = BandOf(item);
    // Rows may also hold objects, so row numbers are not band indices; the position is taken from
    // the stored path instead.
    if (!b || item->data(kObjectRole).isValid() || !Siblings(*b, dragged)) continue;
    if (r >= row) {
      BandPath target = *b;
      // Taking the dragged band out shifts later siblings up by one. Dragging 0 to before 2 gives
      // target 1, while dragging 3 to before 1 keeps 1.
      if (target.indices.back() > dragged.indices.back()) --target.indices.back();
      return target;
    }
    last = b;
  }
  // No sibling follows the drop row, so the last one's place is taken; with no siblings at all the
  // drop is refused.
  return last;
}

bool OutlineItemModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                       const QModelIndex& parent) const {
  const std::optional<BandPath> dragged = droppedBand(data);
  // Runs the same two steps as dropMimeData, so a place shown as allowed is also one the drop
  // accepts.
  return dragged && dropTarget(*dragged, row, parent).has_value();
}

bool OutlineItemModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) {
  const std::optional<BandPath> dragged = droppedBand(data);
  if (!dragged) return false;
  const std::optional<BandPath> target = dropTarget(*dragged, row, parent);
  // Dropping a band where it already is changes nothing. Otherwise the move is a signed distance
  // among siblings, such as 1 - 3 = -2.
  if (target && *target != *dragged)
    MoveBand(doc_, *dragged, target->indices.back() - dragged->indices.back());
  return false;  // the move went through the document; the view removes nothing
}

// ---- Data tree

DataTreeModel::DataTreeModel(std::vector<CatalogNode> catalog, QObject* parent)
    : QStandardItemModel(parent), catalog_(std::move(catalog)) {
  // Walks the member, not the moved-from parameter, because the items keep addresses of its nodes.
  // Changing catalog_ later would leave them dangling.
  for (const CatalogNode& group : catalog_) Fill(invisibleRootItem(), group);
}

const CatalogNode* DataTreeModel::entryAt(const QModelIndex& index) const {
  const QStandardItem* item = itemFromIndex(index);
  // The type read here must be the quintptr that Fill stored.
  return item ? reinterpret_cast<const CatalogNode*>(item->data(kEntryRole).value<quintptr>())
              : nullptr;
}

Qt::ItemFlags DataTreeModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f =
      QStandardItemModel::flags(index) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  if (const CatalogNode* e = entryAt(index); e && Draggable(*e)) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList DataTreeModel::mimeTypes() const { return {kDataDragMime}; }

QMimeData* DataTreeModel::mimeData(const QModelIndexList& indexes) const {
  for (const QModelIndex& i : indexes)
    if (const CatalogNode* e = entryAt(i); e && Draggable(*e)) return EncodeDataDrag(*e);
  return nullptr;
}

}  // namespace rpt::design
