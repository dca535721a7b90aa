// What the report runtime needs of the program besides message boxes and letting
// events run (those go through morvex::IUi): the report designer and asking the
// application to quit. The program installs its forms; tests install recorders.
#pragma once

namespace rpt {
class Report;
}

namespace morvex {

class IReportHost {
 public:
  virtual ~IReportHost() = default;
  // Opens the report designer modally on a prepared report.
  virtual void OpenDesigner(rpt::Report& report) = 0;
  // Asks the application to end when control returns to its event loop.
  virtual void RequestQuit() = 0;
};

// Installs the host (none: uninstall). The caller keeps ownership.
void InstallReportHost(IReportHost* host);
// The installed host. Throws std::logic_error when none is installed.
IReportHost& CurrentReportHost();
bool HasReportHost();

// The program's host until the designer exists: the designer opens the modal preview
// of the prepared report, and quitting posts a quit to the Qt event loop.
class PreviewReportHost : public IReportHost {
 public:
  void OpenDesigner(rpt::Report& report) override;
  void RequestQuit() override;
};

}  // namespace morvex
