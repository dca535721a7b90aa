// The screenshot entry of the report designer.
#include "tools/screenshots/designer_windows.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include "data/uMXData.h"
#include "reports/designer/band_dialog.h"
#include "reports/designer/design_request.h"
#include "reports/designer/designer_window.h"
#include "reports/designer/document.h"
#include "reports/designer/expression_dialog.h"
#include "reports/designer/page_settings_dialog.h"
#include "reports/designer/report_settings_dialog.h"
#include "reports/kinds/bill_list_reports.h"
#include "reports/runtime/report_host.h"
#include "tests/reports/kinds/fixture_project.h"

namespace morvex::screenshots {
namespace {

// Keeps the request of a design run: the report it names lives in the kept report object.
class KeepingHost : public IReportHost {
 public:
  std::optional<rpt::DesignRequest> request;
  void OpenDesigner(rpt::DesignRequest& r) override { request.emplace(r); }
  void RequestQuit() override {}
};

// The host installed for the length of a design run, the earlier one put back after.
class HostScope {
 public:
  explicit HostScope(IReportHost& host) : earlier_(HasReportHost() ? &CurrentReportHost() : nullptr) {
    InstallReportHost(&host);
  }
  ~HostScope() { InstallReportHost(earlier_); }
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

 private:
  IReportHost* earlier_;
};

}  // namespace

void MakeDesignerWindow(const ShotContext& context, ShotSet& shots) {
  const std::string path = context.programDir + "投标报表/表2-11 工程量清单单价组织表.fr3";
  const std::string folder = context.workDir + (context.tenderSide ? "tender-designer/" : "bid-designer/");
  std::filesystem::create_directories(folder);
  TMXDataBase& db = shots.Keep(std::make_unique<TMXDataBase>(folder + "ATemp.dat"));
  kindstest::FillFixtureProject(db);
  TGCLQDReport& report = shots.Keep(std::make_unique<TGCLQDReport>());
  KeepingHost& host = shots.Keep(std::make_unique<KeepingHost>());
  {
    const HostScope scope(host);
    report.SetTemplate(path, &db);
    report.DesignReport(nullptr);
  }
  if (!host.request) throw std::runtime_error("the design run of " + path + " opened no designer");
  rpt::design::Document& doc = shots.Keep(std::make_unique<rpt::design::Document>(*host.request));
  auto made = std::make_unique<rpt::DesignerWindow>(doc, *host.request);
  rpt::DesignerWindow* window = made.get();
  // A text with a content, the first in the page's band order.
  std::optional<rpt::design::ObjectPath> selected;
  for (const rpt::design::ObjectPath& p : rpt::design::PageObjects(doc.model(), 0)) {
    const auto* text = std::get_if<rpt::TextObject>(rpt::design::FindObject(doc.model(), p));
    if (text != nullptr && !text->content.empty()) {
      selected = p;
      doc.select(rpt::design::Selection::OfObjects({p}));
      break;
    }
  }
  if (!selected) throw std::runtime_error(path + " has no text");
  shots.Add("designer", std::move(made), [window] { window->showDesignTab(); });
  shots.AddPicture("designer-preview", *window, [window] { window->showPreviewTab(); });
  // The four dialogs, as the window opens them on that page and text.
  const rpt::Report& data = host.request->report;
  shots.Add("designer-band", std::make_unique<rpt::design::BandDialog>(nullptr, doc, 0, data));
  shots.Add("designer-page-settings", std::make_unique<rpt::design::PageSettingsDialog>(nullptr, doc, 0));
  shots.Add("designer-report-settings", std::make_unique<rpt::design::ReportSettingsDialog>(nullptr, doc));
  shots.Add("designer-expression", std::make_unique<rpt::design::ExpressionDialog>(
                                       nullptr, doc, rpt::design::ExpressionTarget::Content(*selected), data));
}

}  // namespace morvex::screenshots
