// Benchmark input: the bill table.
#include "bench/reports/bill_generator.h"

#include "platform/text/number_format.h"
#include "reports/engine/number_text.h"

namespace rpt::bench {

// The column table drives both the template and the data set: BillTemplate turns each column into
// a header cell and a bound row cell, and FillBill adds the fields in the same order. FillBill's
// field numbers and the test for fields 5 to 7 in RowTexts depend on that order, while the numeric
// columns are picked by caption. Reordering or renaming a column therefore means changing all
// three functions.
std::string BillTemplate() {
  std::string header, row;
  double left = 0;
  for (const Column& c : kColumns) {
    std::string pos = "left=\"" + morvex::FormatGeneral(left) + "\" top=\"0\" width=\"" + morvex::FormatGeneral(c.width) + "\"";
    header += "<Text " + pos + " height=\"8\" frame=\"all\" align=\"center\" valign=\"center\" bold=\"1\">" +
              std::string(c.caption) + "</Text>";
    bool number = std::string(c.caption) == "工程量" || std::string(c.caption) == "单价" || std::string(c.caption) == "合价";
    row += "<Text " + pos + " height=\"6.5\" frame=\"all\" valign=\"center\"" +
           (number ? std::string(" align=\"right\" format=\"0.00\"") : std::string()) + ">[Dataset.\"" + c.caption + "\"]</Text>";
    left += c.width;
  }
  return "<Report version=\"1\" title=\"工程量清单\" font=\"宋体\" fontSize=\"9\"><Page paper=\"A4\" marginLeft=\"10\" "
         "marginTop=\"10\" marginRight=\"10\" marginBottom=\"10\"><Band kind=\"pageHeader\" height=\"8\">" +
         header + "</Band><Band kind=\"masterData\" height=\"6.5\" dataset=\"Dataset\">" + row +
         "</Band><Band kind=\"pageFooter\" height=\"8\"><Text left=\"0\" top=\"0\" width=\"190\" height=\"8\" "
         "align=\"center\" valign=\"center\">第[Page]页 共[TotalPages]页</Text></Band></Page></Report>";
}

void FillBill(ReportDataSet& ds, int pages) {
  for (const Column& c : kColumns) {
    std::string name = c.caption;
    bool number = name == "工程量" || name == "单价" || name == "合价";
    ds.addField(name, number ? ReportFieldKind::kFloat64 : ReportFieldKind::kText, 60);
  }
  static const char* kNames[] = {"土方开挖", "石方开挖", "混凝土浇筑", "钢筋制安", "模板", "砌石"};
  static const char* kAttrs[] = {"一般土方", "坚硬岩石", "C25", "HRB400", "平面钢模", "M7.5浆砌"};
  static const char* kUnits[] = {"m3", "m3", "m3", "t", "m2", "m3"};
  // Forty rows of 6.5 mm with the 8 mm header and footer take 276 mm of the 277 mm between the
  // margins, so one more row would not fit.
  int rows = pages * kRowsPerPage;
  for (int i = 0; i < rows; ++i) {
    // One index picks name, attribute and unit, which keeps the three matched.
    int k = i % 6;
    // Quantities run from 100 to 412 and prices from 10 to 55. The pair repeats only after 97 * 31
    // = 3007 rows. Row 1 gets 103.25 and 11.5.
    double qty = 100 + (i % 97) * 3.25, price = 10 + (i % 31) * 1.5;
    ds.append();
    ds.setValue(0, Value(morvex::FormatGeneral(static_cast<double>(i + 1))));
    ds.setValue(1, Value("5001" + morvex::FormatGeneral(static_cast<double>(10000000 + i))));
    ds.setValue(2, Value(std::string(kNames[k])));
    ds.setValue(3, Value(std::string(kAttrs[k])));
    ds.setValue(4, Value(std::string(kUnits[k])));
    ds.setValue(5, Value(qty));
    ds.setValue(6, Value(price));
    ds.setValue(7, Value(qty * price));
    ds.post();
  }
}

void RowTexts(const ReportDataSet& ds, int row, std::string (&out)[8]) {
  for (int f = 0; f < 8; ++f) {
    const Value& v = ds.at(row, f);
    double d = 0;
    // tryNumber fills `d` before FormatNumber reads it; a value from field 5 on that is no number
    // falls back to its display text.
    out[f] = f >= 5 && v.tryNumber(d) ? FormatNumber("0.00", d) : v.toDisplayText();
  }
}

}  // namespace rpt::bench
