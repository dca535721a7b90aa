// Test helper: templates written in code and the texts of prepared pages.
#pragma once

#include <string>
#include <vector>

#include "reports/engine/display_list.h"
#include "reports/engine/report_data_set.h"

namespace rpt::test {

// A whole template around the bands of one A4 portrait page (10 mm margins).
inline std::string Page(const std::string& bands, const std::string& reportAttrs = "") {
  return "<Report version=\"1\" title=\"测试报表\" font=\"宋体\" fontSize=\"10\" " + reportAttrs +
         "><Page paper=\"A4\" marginLeft=\"10\" marginTop=\"10\" marginRight=\"10\" marginBottom=\"10\">" +
         bands + "</Page></Report>";
}

// One text object.
inline std::string Text(const std::string& content, const std::string& attrs = "left=\"0\" top=\"0\" width=\"100\" height=\"7\"") {
  return "<Text " + attrs + ">" + content + "</Text>";
}

struct PlacedText {
  double x, baseline;
  std::string text;
};

// The texts of a page in painting order.
inline std::vector<PlacedText> Texts(const PreparedPage& page) {
  std::vector<PlacedText> out;
  for (const DLItem& item : page.items)
    if (const auto* t = std::get_if<DLText>(&item))
      out.push_back({t->x, t->baseline, t->text.toStdString()});
  return out;
}

// All texts of a page joined, in painting order.
inline std::string Joined(const PreparedPage& page, const std::string& sep = "|") {
  std::string out;
  for (const PlacedText& t : Texts(page)) out += (out.empty() ? "" : sep) + t.text;
  return out;
}

// A data set with int "ID", int "PID" and text "名称", from rows (id, pid, name);
// a pid below -1000 leaves PID null, an id below -1000 leaves ID null.
struct Row {
  int id, pid;
  std::string name;
};
inline void Fill(ReportDataSet& ds, const std::vector<Row>& rows) {
  ds.addField("ID", ReportFieldKind::kInt32);
  ds.addField("PID", ReportFieldKind::kInt32);
  ds.addField("名称", ReportFieldKind::kText, 50);
  for (const Row& r : rows) {
    ds.append();
    if (r.id > -1000) ds.setValue("ID", Value(r.id));
    if (r.pid > -1000) ds.setValue("PID", Value(r.pid));
    ds.setValue("名称", Value(r.name));
    ds.post();
  }
}

}  // namespace rpt::test
