// The design view `dsnCanvas`: one page of the document drawn as strips of bands on
// the grid, edited with the mouse and the keyboard.
//
// The canvas is as large as the page's strips at the zoom (its owner puts it in a
// scroll area); a widget pixel is a view pixel, so that (0, 0) is the paper's top-left
// corner. It follows the document through doc.events(). While a drag runs, only the
// old and new rectangles of what moves are repainted, and painting skips what lies
// outside the exposed region.
#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QRegion>
#include <QWidget>

#include "reports/designer/commands.h"
#include "reports/designer/design_geometry.h"
#include "reports/designer/document.h"
#include "reports/designer/drag_tracker.h"
#include "reports/engine/text_layout.h"

class QAction;

namespace rpt::design {

class DesignCanvas : public QWidget {
  Q_OBJECT

 public:
  // A view of `doc`, which must outlive the canvas, showing page 0 at 100 %.
  DesignCanvas(Document& doc, QWidget* parent = nullptr);
  ~DesignCanvas() override;

  // The page shown (from 0); a page that does not exist shows the last one.
  int page() const { return page_; }
  void setPage(int page);

  // 100 % is real size at 96 dpi; zooms stay within 25 %–400 %.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  void zoomIn();      // Ctrl+=, Ctrl+wheel up: by 1.25
  void zoomOut();     // Ctrl+-, Ctrl+wheel down
  void resetZoom();   // Ctrl+0: 100 %

  // The grid's step and snapping ("对齐网格"), and whether its dots show ("显示网格").
  const Grid& grid() const { return grid_; }
  void setGrid(const Grid& grid);
  bool showGrid() const { return showGrid_; }
  void setShowGrid(bool show);
  // Whether the overlay band's area shows ("显示背景带区"); else it is collapsed to
  // its caption.
  bool showOverlay() const { return showOverlay_; }
  void setShowOverlay(bool show);

  // Arms an insert tool: the next click on a band's area places its object there
  // (snapped) and disarms it; Esc disarms it. `field` is the field of the field tool.
  void armTool(Tool tool, const FieldChoice& field = {});
  void disarmTool();
  std::optional<Tool> armedTool() const { return tool_; }

  // The actions of the context menu (cut, copy, paste, delete), owned by the caller.
  void setContextActions(QList<QAction*> actions) { contextActions_ = std::move(actions); }

  // The strips of the page shown, as laid out now.
  const std::vector<Strip>& strips() const { return strips_; }

  QSize sizeHint() const override;

 signals:
  // A text was double-clicked: its expression is to be edited.
  void editExpressionRequested(const rpt::design::ObjectPath& text);
  void zoomChanged(double zoom);
  // The armed tool was used or let go.
  void toolDisarmed();
  // An edit was refused with `message` ("名称[…]已被使用！").
  void refused(const QString& message);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A field, variable or system variable dragged from the data tree is placed where it
  // is dropped on a band's area, as the field tool places it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void onModelChanged();
  void onSelectionChanged();
  // Lays the strips out anew and fits the widget to them.
  void relayOut();
  // View millimetres of a widget position, and the widget rectangle of view mm.
  QPointF toMM(QPointF px) const;
  QRectF toPx(const QRectF& mm) const;
  // The widget rectangle of an object of the page shown, unless its strip is collapsed.
  std::optional<QRectF> objectPx(const ObjectPath& path) const;
  // How far painting an object may reach past its rectangle (half its frame's pen).
  int paintMarginPx(const ReportObject& object) const;
  // What repainting the selection touches: its objects' rectangles with their outline
  // and handles, and a selected band's strip.
  QRegion selectionRegion() const;
  // The handle of the one selected object under `px`.
  std::optional<std::pair<ObjectPath, Handle>> handleAt(QPointF px) const;
  // The open band whose area's lower edge is under `px`.
  std::optional<BandPath> bandEdgeAt(QPointF px) const;
  Grid dragGrid(Qt::KeyboardModifiers modifiers) const;
  // Selects as a click at `px` does; what the click hit.
  Hit selectAt(QPointF px, Qt::KeyboardModifiers modifiers);
  void walkObjects(bool backwards);
  void endRubberBand(QPointF px, Qt::KeyboardModifiers modifiers);
  void report(const std::string& message);

  // A strip's caption bar and area; the objects of its band in `region`.
  void paintStrip(QPainter& painter, const Strip& strip, const QRect& exposed);
  void paintObjects(QPainter& painter, const Strip& strip, const QRegion& region);
  void paintGridDots(QPainter& painter, const QRectF& areaPx, const QRect& exposed);

  Document& doc_;
  int page_ = 0;
  double zoom_ = 1;
  Grid grid_;
  bool showGrid_ = true;
  bool showOverlay_ = false;
  std::optional<Tool> tool_;
  FieldChoice toolField_;
  QList<QAction*> contextActions_;

  std::vector<Strip> strips_;
  mutable FontCache fonts_;

  // The mouse: a drag through the tracker, or a rubber band from `pressPx_`.
  std::optional<DragTracker> drag_;
  bool rubber_ = false;
  QPointF pressPx_, rubberEnd_;
  // A drag step repaints only what it moved; the document's signals then change
  // nothing else.
  bool inDragStep_ = false;
  QRegion paintedSelection_;
};

}  // namespace rpt::design
