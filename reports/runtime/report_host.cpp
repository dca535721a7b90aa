// The report runtime's host: designer and quit requests.
#include "reports/runtime/report_host.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QMetaObject>

#include "data/ut_Pubfun.h"
#include "reports/designer/design_request.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/report_messages.h"

namespace morvex {
namespace {
IReportHost* g_host = nullptr;
}

void InstallReportHost(IReportHost* host) { g_host = host; }

IReportHost& CurrentReportHost() {
  if (g_host == nullptr) throw std::logic_error("no report host is installed");
  return *g_host;
}

bool HasReportHost() { return g_host != nullptr; }

void PreviewReportHost::OpenDesigner(rpt::DesignRequest& request) {
  for (const std::string* error : {&request.loadError, &request.prepareError})
    if (!error->empty()) ShowInfoMsg(*error, reportmsg::kCaptionHint);
  if (!request.report.isPrepared()) return;
  rpt::PreviewWindow window(request.report);
  rpt::CurrentPreviewUi().runModal(window);
}

void PreviewReportHost::RequestQuit() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace morvex
