// The engine's reference case: engine and direct drawing of the generated bill.
#include "bench/reports/bill_reference.h"

#include <cstdlib>
#include <string>

#include <QPainter>
#include <QPdfWriter>

#include "bench/reports/bill_generator.h"
#include "reports/engine/output.h"
#include "reports/engine/report.h"
#include "reports/engine/text_layout.h"

namespace rpt::bench {

// The same bill goes through the report engine and through plain QPainter calls, and both write to
// one path, so each run replaces the last PDF. The path is settled on the first call, and the
// returned pointer stays valid because the string is static. DrawDirect shares the column table,
// the heights and RowTexts with the generator, but repeats the margins, fonts and footer text of
// the template, which must be changed in both places.
const char* OutFile() {
  static std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/morvex_report_bench.pdf";
  }();
  return path.c_str();
}

namespace {
// The cast is there because the bind call takes a non-const pointer.
void LoadBill(Report& r, const ReportDataSet& data) {
  r.loadFromBytes(BillTemplate(), "bill.fr3");
  r.bindDataSet("Dataset", const_cast<ReportDataSet*>(&data));
}
}  // namespace

void Export(const ReportDataSet& data) {
  Report r;
  LoadBill(r, data);
  ExportPdf(StreamedPages(r), OutFile());
}

std::size_t PrepareKept(const ReportDataSet& data) {
  Report r;
  LoadBill(r, data);
  r.prepare();
  return r.prepared().displayListBytes();
}

void DrawDirect(const ReportDataSet& data, int pages) {
  QPdfWriter writer(QString::fromLatin1(OutFile()));
  writer.setResolution(1200);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(QString::fromUtf8("工程量清单"));
  QPainter p(&writer);
  // One drawing unit is 1/720 inch, so a millimetre is about 28.35 units and the 10 mm margin
  // about 472 device pixels.
  const double s = 1200.0 / 720.0, mm = 720.0 / 25.4;
  p.scale(s, s);
  FontSpec spec{"宋体", 9};
  QFont font = MakeLayoutFont(spec);
  spec.bold = true;
  QFont bold = MakeLayoutFont(spec);
  QPen pen(Qt::black);
  pen.setWidthF(0.2 * mm);
  p.setPen(pen);
  std::string texts[8];
  int row = 0;
  for (int page = 0; page < pages; ++page) {
    // The writer starts on its first page, so a call there would leave a blank one.
    if (page > 0) writer.newPage();
    double y = 10 * mm, x = 10 * mm;
    p.setFont(bold);
    for (const Column& c : kColumns) {
      QRectF cell(x, y, c.width * mm, kHeaderHeight * mm);
      p.drawRect(cell);
      p.drawText(cell, Qt::AlignCenter, QString::fromUtf8(c.caption));
      x += c.width * mm;
    }
    y += kHeaderHeight * mm;
    p.setFont(font);
    // `row` runs on across pages. Once the data ends, the remaining pages get only header and
    // footer.
    for (int i = 0; i < kRowsPerPage && row < data.recordCount(); ++i, ++row) {
      RowTexts(data, row, texts);
      x = 10 * mm;
      for (int f = 0; f < 8; ++f) {
        QRectF cell(x, y, kColumns[f].width * mm, kRowHeight * mm);
        p.drawRect(cell);
        // Only the text is inset, by 15 units or about 0.5 mm; the frame keeps the full cell.
        p.drawText(cell.adjusted(15, 0, -15, 0), Qt::AlignVCenter | (f >= 5 ? Qt::AlignRight : Qt::AlignLeft),
                   QString::fromStdString(texts[f]));
        x += kColumns[f].width * mm;
      }
      y += kRowHeight * mm;
    }
    // The footer starts at 279 mm, just below the 278 mm where a full page's rows end.
    p.drawText(QRectF(10 * mm, (297 - 10 - kFooterHeight) * mm, 190 * mm, kFooterHeight * mm), Qt::AlignCenter,
               QString::fromUtf8("第%1页 共%2页").arg(page + 1).arg(pages));
  }
}

}  // namespace rpt::bench
