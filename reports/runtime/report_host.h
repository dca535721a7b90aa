// What the report runtime needs of the program besides message boxes and letting
// events run (those go through morvex::IUi): the report designer and asking the
// application to quit. The program installs its forms; tests install recorders.
#pragma once

namespace rpt {
struct DesignRequest;
}

namespace morvex {

class IReportHost {
 public:
  virtual ~IReportHost() = default;
  // Opens the report designer modally on the report of a design run and returns when
  // it closes. The request lives only during the call.
  virtual void OpenDesigner(rpt::DesignRequest& request) = 0;
  // Asks the application to end when control returns to its event loop.
  virtual void RequestQuit() = 0;
};

// Installs the host (none: uninstall). The caller keeps ownership.
void InstallReportHost(IReportHost* host);
// The installed host. Throws std::logic_error when none is installed.
IReportHost& CurrentReportHost();
bool HasReportHost();

// The program's host: a design run opens the report designer (rpt::RunDesigner,
// through the installed rpt::IDesignerUi); quitting posts a quit to the Qt event loop.
class DesignerReportHost : public IReportHost {
 public:
  void OpenDesigner(rpt::DesignRequest& request) override;
  void RequestQuit() override;
};

}  // namespace morvex
