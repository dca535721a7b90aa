// Fuzz target of the template reader: the bytes are loaded as a template and
// prepared over a small fixed data set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QGuiApplication>

#include "reports/engine/errors.h"
#include "reports/engine/report.h"

namespace {
// Kept in a global so that it stays reachable to the end of the run.
QGuiApplication* g_app = nullptr;

void EnsureApp() {
  if (g_app != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "report_template_fuzz";
  static char* argv[] = {name, nullptr};
  g_app = new QGuiApplication(argc, argv);
}

rpt::ReportDataSet MakeData(bool detail) {
  rpt::ReportDataSet ds;
  ds.addField("ID", rpt::ReportFieldKind::kInt32);
  ds.addField("PID", rpt::ReportFieldKind::kInt32);
  ds.addField("名称", rpt::ReportFieldKind::kText, 50);
  ds.addField("金额", rpt::ReportFieldKind::kFloat64);
  for (int i = 0; i < 5; ++i) {
    ds.append();
    ds.setValue("ID", rpt::Value(i));
    ds.setValue("PID", rpt::Value(detail ? i % 2 : 0));
    ds.setValue("名称", rpt::Value(std::string("工程项目") + static_cast<char>('A' + i)));
    if (i != 3) ds.setValue("金额", rpt::Value(i * 1.5));
    ds.post();
  }
  return ds;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureApp();
  static rpt::ReportDataSet master = MakeData(false);
  static rpt::ReportDataSet detail = MakeData(true);
  static rpt::ReportDataSet empty;
  rpt::Report report;
  report.bindDataSet("Dataset", &master);
  report.bindDataSet("frxDatasetDeqf", &detail);
  report.bindDataSet("frxDatasetDehl", &empty);
  report.setVariable("XMMC", rpt::Value("某水库"));
  try {
    report.loadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.fr3");
    report.prepare();
  } catch (const rpt::ReportError&) {
  } catch (const morvex::Error&) {
  }
  return 0;
}
