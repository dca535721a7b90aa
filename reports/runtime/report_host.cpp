// The report runtime's host: designer and quit requests.
#include "reports/runtime/report_host.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QMetaObject>

#include "reports/designer/designer_ui.h"

namespace morvex {
namespace {
// Holds the one installed host as a borrowed pointer, which must stay valid until it is replaced
// or uninstalled.
IReportHost* g_host = nullptr;
}

void InstallReportHost(IReportHost* host) { g_host = host; }

IReportHost& CurrentReportHost() {
  if (g_host == nullptr) throw std::logic_error("no report host is installed");
  return *g_host;
}

bool HasReportHost() { return g_host != nullptr; }

void DesignerReportHost::OpenDesigner(rpt::DesignRequest& request) { rpt::RunDesigner(request); }

void DesignerReportHost::RequestQuit() {
  // Queued, so the quit waits until the event loop runs again and the current call can finish.
  // Without an application object nothing happens.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace morvex
