// The page view of a prepared report with its page navigation and zoom, as one widget:
// the preview window's body, and the designer's preview tab.
#pragma once

#include <QString>
#include <QWidget>

class QImage;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolBar;

namespace rpt {

class Report;

class PreviewPane : public QWidget {
 public:
  explicit PreviewPane(QWidget* parent = nullptr);
  ~PreviewPane() override;

  // Shows the prepared pages of `report` from the first page (null: no pages). The
  // report must outlive the pane or be replaced first.
  void setReport(const Report* report);
  const Report* report() const { return report_; }
  // Shows `message` in place of the pages; an empty message shows the pages again.
  void setMessage(const QString& message);
  const QString& message() const { return message_; }

  int pageCount() const;
  int currentPage() const { return page_; }  // from 0
  void first();
  void previous();
  void next();
  void last();
  void goTo(int page);
  // Zoom factor: 1 is real size on the screen (96 dpi), kept within 0.1 to 8.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  void zoomIn() { setZoom(zoom_ * 1.25); }
  void zoomOut() { setZoom(zoom_ / 1.25); }
  // The text of the page indicator ("2 / 5").
  QString pageText() const;
  // The current page as the view paints it.
  QImage renderCurrentPage() const;
  // The bar of the zoom and navigation items, for a window to add its own items to.
  QToolBar* toolBar() const { return bar_; }

 private:
  class PageView;
  void refresh();

  const Report* report_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
  QString message_;
  QToolBar* bar_ = nullptr;
  PageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* messageLabel_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
};

}  // namespace rpt
