// The modal preview window.
#include "reports/preview/preview_window.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "reports/engine/errors.h"
#include "reports/engine/output.h"
#include "reports/engine/render.h"

namespace rpt {
namespace {
IPreviewUi* g_previewUi = nullptr;
constexpr double kScreenDpi = 96.0;
}  // namespace

void InstallPreviewUi(IPreviewUi* ui) { g_previewUi = ui; }
IPreviewUi& CurrentPreviewUi() {
  if (g_previewUi == nullptr) throw std::logic_error("no preview interface is installed");
  return *g_previewUi;
}

void QtPreviewUi::runModal(PreviewWindow& window) { window.exec(); }

std::optional<std::string> QtPreviewUi::askPdfFileName(const std::string& suggested) {
  QString name = QFileDialog::getSaveFileName(nullptr, QString::fromUtf8("导出PDF"), QString::fromStdString(suggested),
                                              QString::fromUtf8("PDF文件(*.pdf)"));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

bool QtPrintUi::execPrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer);
  return dialog.exec() == QDialog::Accepted;
}

// Paints one page at the window's zoom.
class PreviewWindow::PageView : public QWidget {
 public:
  explicit PageView(PreviewWindow& owner) : owner_(owner) { setAutoFillBackground(false); }
  QSize pageSize() const {
    const PreparedReport& p = owner_.report_.prepared();
    if (p.pages.empty()) return QSize(1, 1);
    const PreparedPage& page = p.pages[static_cast<std::size_t>(owner_.page_)];
    double s = kScreenDpi / kUnitsPerInch * owner_.zoom_;
    return QSize(std::max(1, static_cast<int>(std::lround(page.width * s))),
                 std::max(1, static_cast<int>(std::lround(page.height * s))));
  }
  void paintInto(QPainter& painter) const {
    painter.fillRect(QRect(QPoint(0, 0), pageSize()), Qt::white);
    ScaleToDevice(painter, kScreenDpi, owner_.zoom_);
    PaintPage(painter, owner_.report_.prepared(), owner_.page_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintInto(painter);
  }

 private:
  PreviewWindow& owner_;
};

PreviewWindow::PreviewWindow(const Report& report, QWidget* parent) : QDialog(parent), report_(report) {
  setWindowTitle(QString::fromUtf8("报表预览") +
                 (report.prepared().title.empty() ? QString() : " - " + QString::fromStdString(report.prepared().title)));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  layout->addWidget(bar);
  bar->addAction(QString::fromUtf8("打印"), this, [this] { print(); });
  bar->addAction(QString::fromUtf8("导出PDF"), this, [this] { exportPdf(); });
  bar->addSeparator();
  bar->addAction(QString::fromUtf8("放大"), this, [this] { zoomIn(); });
  bar->addAction(QString::fromUtf8("缩小"), this, [this] { zoomOut(); });
  zoomLabel_ = new QLabel(bar);
  bar->addWidget(zoomLabel_);
  bar->addSeparator();
  bar->addAction(QString::fromUtf8("首页"), this, [this] { first(); });
  bar->addAction(QString::fromUtf8("上一页"), this, [this] { previous(); });
  pageLabel_ = new QLabel(bar);
  bar->addWidget(pageLabel_);
  bar->addAction(QString::fromUtf8("下一页"), this, [this] { next(); });
  bar->addAction(QString::fromUtf8("末页"), this, [this] { last(); });
  bar->addSeparator();
  bar->addAction(QString::fromUtf8("关闭"), this, [this] { accept(); });
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new PageView(*this);
  scroll_->setWidget(view_);
  layout->addWidget(scroll_);
  resize(900, 700);
  refresh();
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::pageCount() const { return static_cast<int>(report_.prepared().pages.size()); }

void PreviewWindow::goTo(int page) {
  page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
  refresh();
}
void PreviewWindow::first() { goTo(0); }
void PreviewWindow::previous() { goTo(page_ - 1); }
void PreviewWindow::next() { goTo(page_ + 1); }
void PreviewWindow::last() { goTo(pageCount() - 1); }

void PreviewWindow::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  refresh();
}

QString PreviewWindow::pageText() const {
  return QString::number(pageCount() == 0 ? 0 : page_ + 1) + " / " + QString::number(pageCount());
}

void PreviewWindow::refresh() {
  pageLabel_->setText(pageText());
  zoomLabel_->setText(QString::number(static_cast<int>(std::lround(zoom_ * 100))) + "%");
  view_->resize(view_->pageSize());
  view_->update();
}

QImage PreviewWindow::renderCurrentPage() const {
  QImage image(view_->pageSize(), QImage::Format_RGB32);
  QPainter painter(&image);
  view_->paintInto(painter);
  return image;
}

bool PreviewWindow::print() {
  try {
    PrintOptions o;
    o.showDialog = report_.printDialog();
    return Print(report_.prepared(), o);
  } catch (const std::exception& e) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, e.what(), "提示");
    return false;
  }
}

bool PreviewWindow::exportPdf() {
  std::string suggested = report_.fileName();
  std::size_t dot = suggested.rfind('.');
  if (dot != std::string::npos && suggested.find('/', dot) == std::string::npos) suggested.resize(dot);
  std::optional<std::string> file = CurrentPreviewUi().askPdfFileName(suggested + ".pdf");
  if (!file) return false;
  try {
    ExportPdf(report_.prepared(), *file);
    return true;
  } catch (const std::exception& e) {
    morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, e.what(), "提示");
    return false;
  }
}

void ShowPreview(Report& report) {
  report.prepare();
  PreviewWindow window(report);
  CurrentPreviewUi().runModal(window);
}

}  // namespace rpt
