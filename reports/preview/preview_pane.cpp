// The page view of a prepared report with navigation and zoom.
#include "reports/preview/preview_pane.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "reports/engine/display_list.h"
#include "reports/engine/render.h"
#include "reports/engine/report.h"

namespace rpt {
namespace {
// Shows one page of a prepared report at a time, under a bar that turns pages and changes the
// zoom. Setting the report, message, page or zoom stores the value and ends in refresh, which
// brings the page number into range, rewrites the labels, chooses between page and message, and
// resizes the view. The view keeps no state of its own but reads the pane's, and the screen and
// renderCurrentPage share its paintInto.
constexpr double kScreenDpi = 96.0;
}

// Paints one page at the pane's zoom.
class PreviewPane::PageView : public QWidget {
 public:
  explicit PageView(PreviewPane& owner) : owner_(owner) { setAutoFillBackground(false); }
  QSize pageSize() const {
    // Without pages the size is 1 by 1 pixel, so that the widget and the rendered image are not
    // empty.
    if (owner_.pageCount() == 0) return QSize(1, 1);
    const PreparedPage& page = owner_.report_->prepared().pages[static_cast<std::size_t>(owner_.page_)];
    // Pixels per report unit: a page 8 inches wide takes 768 pixels at zoom 1 and 960 at zoom
    // 1.25.
    const double s = kScreenDpi / kUnitsPerInch * owner_.zoom_;
    return QSize(std::max(1, static_cast<int>(std::lround(page.width * s))),
                 std::max(1, static_cast<int>(std::lround(page.height * s))));
  }
  void paintInto(QPainter& painter) const {
    // Filled before the painter is scaled, because pageSize is already in pixels and would
    // otherwise be scaled twice.
    painter.fillRect(QRect(QPoint(0, 0), pageSize()), Qt::white);
    if (owner_.pageCount() == 0) return;
    ScaleToDevice(painter, kScreenDpi, owner_.zoom_);
    PaintPage(painter, owner_.report_->prepared(), owner_.page_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintInto(painter);
  }

 private:
  PreviewPane& owner_;
};

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bar_ = new QToolBar(this);
  layout->addWidget(bar_);
  bar_->addAction(QString::fromUtf8("放大"), this, [this] { zoomIn(); });
  bar_->addAction(QString::fromUtf8("缩小"), this, [this] { zoomOut(); });
  zoomLabel_ = new QLabel(bar_);
  bar_->addWidget(zoomLabel_);
  bar_->addSeparator();
  bar_->addAction(QString::fromUtf8("首页"), this, [this] { first(); });
  bar_->addAction(QString::fromUtf8("上一页"), this, [this] { previous(); });
  pageLabel_ = new QLabel(bar_);
  bar_->addWidget(pageLabel_);
  bar_->addAction(QString::fromUtf8("下一页"), this, [this] { next(); });
  bar_->addAction(QString::fromUtf8("末页"), this, [this] { last(); });
  stack_ = new QStackedWidget(this);
  scroll_ = new QScrollArea(stack_);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new PageView(*this);
  // The scroll area takes ownership of the view but leaves its size alone, so the resize in
  // refresh decides when scroll bars appear.
  scroll_->setWidget(view_);
  stack_->addWidget(scroll_);
  messageLabel_ = new QLabel(stack_);
  messageLabel_->setAlignment(Qt::AlignCenter);
  messageLabel_->setWordWrap(true);
  stack_->addWidget(messageLabel_);
  layout->addWidget(stack_);
  // Comes last because refresh writes to both labels, the stack and the view.
  refresh();
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::setReport(const Report* report) {
  report_ = report;
  page_ = 0;
  refresh();
}

void PreviewPane::setMessage(const QString& message) {
  message_ = message;
  refresh();
}

int PreviewPane::pageCount() const {
  return report_ == nullptr ? 0 : static_cast<int>(report_->prepared().pages.size());
}

void PreviewPane::goTo(int page) {
  // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs low
  // <= high. With 5 pages, goTo(9) gives page 4; with none, last() passes -1 and gets 0.
  page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
  refresh();
}
void PreviewPane::first() { goTo(0); }
void PreviewPane::previous() { goTo(page_ - 1); }
void PreviewPane::next() { goTo(page_ + 1); }
void PreviewPane::last() { goTo(pageCount() - 1); }

void PreviewPane::setZoom(double zoom) {
  // A step that hits a limit is not undone by the opposite step: zooming in from 7 stops at 8, and
  // zooming out then gives 6.4.
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  refresh();
}

QString PreviewPane::pageText() const {
  return QString::number(pageCount() == 0 ? 0 : page_ + 1) + " / " + QString::number(pageCount());
}

void PreviewPane::refresh() {
  // The report is held by pointer, so its page count may differ from what it was when page_ was
  // set.
  page_ = std::clamp(page_, 0, std::max(0, pageCount() - 1));
  pageLabel_->setText(pageText());
  zoomLabel_->setText(QString::number(static_cast<int>(std::lround(zoom_ * 100))) + "%");
  messageLabel_->setText(message_);
  stack_->setCurrentWidget(message_.isEmpty() ? static_cast<QWidget*>(scroll_) : messageLabel_);
  view_->resize(view_->pageSize());
  // Needed besides the resize, which repaints nothing when the next page has the same size.
  view_->update();
}

QImage PreviewPane::renderCurrentPage() const {
  // The new image holds undefined pixels; the white fill in paintInto covers them all, as both use
  // pageSize.
  QImage image(view_->pageSize(), QImage::Format_RGB32);
  QPainter painter(&image);
  view_->paintInto(painter);
  return image;
}

}  // namespace rpt
