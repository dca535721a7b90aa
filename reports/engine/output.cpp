// PDF export through QPdfWriter and printing through QPrinter.
#include "reports/engine/output.h"

#include <unistd.h>

#include <stdexcept>

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "reports/engine/errors.h"
#include "reports/engine/render.h"

namespace rpt {
namespace {

// Turns a page source into PDF bytes, a PDF file or a print job. ExportPdf wraps WritePdf, and
// WritePdf and Print both reach PaintPages, which runs the source against a sink that paints each
// page as it arrives. Jobs for the virtual printer bypass that and hand the source to the
// installed interface. WritePdf sends the writer's bytes through a device that counts them, so
// that an update with correct file offsets can follow. The two installed pointers are borrowed,
// shared by the whole process and read without locking.
IPrintUi* g_printUi = nullptr;
// Null is a normal state here: Print then treats no name as virtual, whereas a null g_printUi
// makes CurrentPrintUi throw.
IVirtualPrinter* g_virtualPrinter = nullptr;

QPageLayout LayoutOf(const PreparedPage& page) {
  QSizeF mm(page.width / kUnitsPerMM, page.height / kUnitsPerMM);
  QPageLayout::Orientation o = QPageLayout::Portrait;
  if (mm.width() > mm.height()) {
    o = QPageLayout::Landscape;
    // QPageLayout turns the sheet itself, so it needs the upright size: 297 by 210 mm becomes 210
    // by 297 mm plus Landscape. Without the swap the page would come out upright. A square page
    // stays Portrait.
    mm.transpose();
  }
  return QPageLayout(QPageSize(mm, QPageSize::Millimeter), o, QMarginsF(0, 0, 0, 0));
}

// A device that passes writes on to a file and keeps the last bytes and the count,
// so that an update section can be appended to the finished PDF.
class TailDevice : public QIODevice {
 public:
  explicit TailDevice(QIODevice* target) : target_(target) {}
  qint64 written() const { return written_; }
  const QByteArray& tail() const { return tail_; }
  // A sequential device cannot seek, so bytes arrive in file order and written_ is the offset of
  // the next one. Those offsets count from the first byte passed here, so the target must start
  // out empty.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override {
    qint64 n = target_->write(data, len);
    // Counts what the target accepted, not what was offered, so a short write does not shift the
    // offsets.
    if (n > 0) {
      written_ += n;
      tail_.append(data, static_cast<qsizetype>(n));
      // With 4000 bytes held and 300 added, the oldest 204 go. The trailer stands at the end of a
      // PDF, so the last bytes are enough to find it.
      if (tail_.size() > 4096) tail_.remove(0, tail_.size() - 4096);
    }
    return n;
  }

 private:
  QIODevice* target_;
  qint64 written_ = 0;
  QByteArray tail_;
};

std::string Int(qint64 v) { return morvex::FormatGeneral(static_cast<double>(v)); }

// The number after `key` in the trailer part of `tail`, -1 when missing.
qint64 TrailerNumber(const QByteArray& tail, const char* key) {
  // The search runs from the end because the same characters may occur earlier in the file's
  // content. "/Root 24 0 R" gives 24: the digits stop at the first space.
  qsizetype at = tail.lastIndexOf(key);
  if (at < 0) return -1;
  at += static_cast<qsizetype>(std::strlen(key));
  while (at < tail.size() && (tail[at] == ' ' || tail[at] == '\n' || tail[at] == '\r')) ++at;
  qint64 v = 0;
  bool any = false;
  while (at < tail.size() && tail[at] >= '0' && tail[at] <= '9') {
    v = v * 10 + (tail[at] - '0');
    any = true;
    ++at;
  }
  // Tells a key without digits (-1) from a real value of 0.
  return any ? v : -1;
}

// Writes a PDF hex string in big-endian UTF-16 behind its byte order mark: "A" becomes <FEFF0041>.
// Hex needs no escaping of brackets or backslashes, and a character outside the basic plane goes
// out as its two surrogates.
std::string PdfText(const QString& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (QChar c : s) {
    ushort u = c.unicode();
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 0xF];
  }
  return out + ">";
}

// An incremental update that replaces the document information with one that names
// the program as author too (QPdfWriter writes no author).
std::string InfoUpdate(const TailDevice& dev, const QString& title) {
  qint64 size = TrailerNumber(dev.tail(), "/Size");
  qint64 info = TrailerNumber(dev.tail(), "/Info");
  qint64 root = TrailerNumber(dev.tail(), "/Root");
  qint64 prev = TrailerNumber(dev.tail(), "startxref");
  // An empty result tells WritePdf to append nothing, which leaves the PDF as the writer made it.
  if (size < 0 || info < 0 || root < 0 || prev < 0) return {};
  QString date = QDateTime::currentDateTimeUtc().toString("yyyyMMddhhmmss");
  // Reusing the old object number makes this definition replace the earlier one, and no number is
  // added, so /Size stays the same. kPdfCreator goes in unescaped and so must not hold a backslash
  // or an unpaired bracket.
  std::string obj = "\n" + Int(info) + " 0 obj\n<<\n/Title " + PdfText(title) + "\n/Author (" + kPdfCreator +
                    ")\n/Creator (" + kPdfCreator + ")\n/Producer (" + kPdfCreator + ")\n/CreationDate (D:" +
                    date.toStdString() + "Z)\n>>\nendobj\n";
  // With 5000 bytes written and an obj of 300, the object starts at 5001 and the xref table at
  // 5300.
  qint64 objAt = dev.written() + 1;  // after the leading line break
  qint64 xrefAt = dev.written() + static_cast<qint64>(obj.size());
  // A cross-reference entry has a fixed length of 20 bytes, so the offset is padded to ten digits:
  // 5001 becomes 0000005001.
  std::string offset = Int(objAt);
  while (offset.size() < 10) offset.insert(offset.begin(), '0');
  // The table lists one object; /Prev leads readers to the earlier table for the rest.
  return obj + "xref\n" + Int(info) + " 1\n" + offset + " 00000 n \ntrailer\n<<\n/Size " + Int(size) +
         "\n/Info " + Int(info) + " 0 R\n/Root " + Int(root) + " 0 R\n/Prev " + Int(prev) +
         "\n>>\nstartxref\n" + Int(xrefAt) + "\n%%EOF\n";
}

}  // namespace

void PaintPages(QPagedPaintDevice& device, const PageSource& pages) {
  // Paints each page as it comes; the painter begins on the first.
  class DeviceSink : public PageSink {
   public:
    explicit DeviceSink(QPagedPaintDevice& device) : device_(device) {}
    void take(const PreparedPage& page, int index, const std::vector<QFont>& fonts) override {
      // The layout must be set before begin or newPage, since it takes effect on the page started
      // next.
      device_.setPageLayout(LayoutOf(page));
      if (index == 0) {
        if (!painter_.begin(&device_)) throw ReportError(msg::WriteFailed("", "无法开始绘制"));
        dpi_ = device_.logicalDpiX();
      } else {
        device_.newPage();
      }
      // The scale and the pen, font and hints set by PaintPage are undone after each page;
      // otherwise the scales would multiply from page to page.
      painter_.save();
      ScaleToDevice(painter_, dpi_);
      PaintPage(painter_, page, fonts);
      painter_.restore();
    }
    void end() {
      // Without any page the painter never began, and there is nothing to end.
      if (painter_.isActive()) painter_.end();
    }

   private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    double dpi_ = 0;
  } sink(device);
  pages.run(sink);
  sink.end();
}

void WritePdf(const PageSource& pages, QIODevice& out) {
  TailDevice tail(&out);
  tail.open(QIODevice::WriteOnly);
  QString title = QString::fromStdString(pages.title());
  {
    // This scope ends the writer before the tail is read, so that the trailer has passed through
    // by then.
    QPdfWriter writer(&tail);
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(kPdfCreator);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    PaintPages(writer, pages);
  }
  std::string update = InfoUpdate(tail, title);
  // Goes straight to `out`, since the offsets are already worked out from the count in `tail`.
  if (!update.empty() && out.write(update.data(), static_cast<qint64>(update.size())) != static_cast<qint64>(update.size()))
    throw ReportError(msg::WriteFailed("", out.errorString().toStdString()));
}

void ExportPdf(const PageSource& pages, const std::string& path) {
  QString file = QString::fromStdString(path);
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    throw ReportError(msg::WriteFailed(path, out.errorString().toStdString()));
  WritePdf(pages, out);
  // The order matters: flush empties Qt's buffer, fsync brings the data to disk, and then commit
  // renames. Renaming first could leave an incomplete file under the final name after a crash. Any
  // exit before commit discards the temporary file.
  if (!out.flush() || ::fsync(out.handle()) != 0 || !out.commit())
    throw ReportError(msg::WriteFailed(path, out.errorString().toStdString()));
}

void InstallPrintUi(IPrintUi* ui) { g_printUi = ui; }
IPrintUi& CurrentPrintUi() {
  if (g_printUi == nullptr) throw std::logic_error("no print-dialog interface is installed");
  return *g_printUi;
}

void InstallVirtualPrinter(IVirtualPrinter* printer) { g_virtualPrinter = printer; }
IVirtualPrinter* CurrentVirtualPrinter() { return g_virtualPrinter; }

bool Print(const PageSource& pages, const PrintOptions& options, QPrinter* given) {
  QPrinter own(QPrinter::HighResolution);
  QPrinter& printer = given ? *given : own;
  IVirtualPrinter* vp = g_virtualPrinter;
  // The match is exact, and an empty name is not virtual. A true result also means vp is not null.
  auto isVirtual = [&](const QString& name) {
    return vp != nullptr && !name.isEmpty() && name.toStdString() == vp->printerName();
  };
  // A given printer skips the choice by name, but the copies, full-page setting, dialog and
  // fallback below still apply to it.
  if (!given) {
    if (isVirtual(QString::fromStdString(options.printerName))) {
      // The virtual printer is not looked up among the system's printers; the dialog starts from a
      // nameless PDF printer instead.
      printer.setPrinterName(QString());
      printer.setOutputFormat(QPrinter::PdfFormat);
      if (!options.showDialog) {
        vp->printJob(pages);
        return true;
      }
    } else if (!options.printerName.empty()) {
      QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(options.printerName));
      if (info.isNull()) throw ReportError(msg::UnknownPrinter(options.printerName));
      printer.setPrinterName(info.printerName());
    }
  }
  printer.setCopyCount(std::max(1, options.copies));
  // Puts the painter's origin at the paper's corner rather than at the printable area, as
  // PaintPage expects.
  printer.setFullPage(true);
  if (options.showDialog) {
    if (!CurrentPrintUi().execPrintDialog(printer)) return false;
    // Asked again because the dialog may have changed the printer.
    if (isVirtual(printer.printerName())) {
      vp->printJob(pages);
      return true;
    }
  }
  // PDF output with a file name needs no installed printer, so the fallback is skipped.
  bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  if (!toFile) {
    if (printer.printerName().isEmpty() || QPrinterInfo::printerInfo(printer.printerName()).isNull()) {
      QPrinterInfo def = QPrinterInfo::defaultPrinter();
      // A system can have printers without a default one; the first listed is then used.
      if (def.isNull() && !QPrinterInfo::availablePrinterNames().isEmpty())
        def = QPrinterInfo::printerInfo(QPrinterInfo::availablePrinterNames().first());
      if (def.isNull()) {
        morvex::CurrentUi().ShowMessage(morvex::MsgKind::kInfo, msg::NoPrinter(), "提示");
        return false;
      }
      printer.setPrinterName(def.printerName());
    }
  }
  PaintPages(printer, pages);
  return true;
}

}  // namespace rpt
