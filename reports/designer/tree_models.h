// The item models of the designer's two trees: "tvReportTree" over the outline of the
// document (pages › bands › objects), "tvDataTree" over the data catalog of the design
// run, whose fields, variables and system variables drag onto the design view.
#pragma once

#include <optional>
#include <vector>

#include <QStandardItemModel>

#include "reports/designer/data_catalog.h"
#include "reports/designer/document.h"

namespace rpt::design {

// The outline, rebuilt whenever the document's model changes. A band's item drops on
// a sibling band's item, or between sibling bands, to take that place (one MoveBand
// step); the view drags with QAbstractItemView::DragDrop and the move action.
class OutlineItemModel : public QStandardItemModel {
  Q_OBJECT
 public:
  OutlineItemModel(Document& doc, QObject* parent);

  // Builds the items anew from the document.
  void rebuild();

  // The selection an item stands for (a band or an object; nothing for a page), and
  // the page it is on (-1 for none).
  Selection selectionAt(const QModelIndex& index) const;
  int pageAt(const QModelIndex& index) const;
  // The item of a band or object path; invalid when none.
  QModelIndex indexOf(const BandPath& band) const;
  QModelIndex indexOf(const ObjectPath& object) const;

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 private:
  std::optional<BandPath> droppedBand(const QMimeData* data) const;
  std::optional<BandPath> dropTarget(const BandPath& dragged, int row,
                                     const QModelIndex& parent) const;

  Document& doc_;
};

// The data tree: the five groups of BuildCatalog, tooltips as the catalog gives them.
class DataTreeModel : public QStandardItemModel {
  Q_OBJECT
 public:
  DataTreeModel(std::vector<CatalogNode> catalog, QObject* parent);

  // The catalog node of an item, or null.
  const CatalogNode* entryAt(const QModelIndex& index) const;

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  // The drag payload of the first draggable entry (data_drag.h).
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

 private:
  std::vector<CatalogNode> catalog_;
};

}  // namespace rpt::design
