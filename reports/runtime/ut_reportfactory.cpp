// The report registry, the report runner and the start and end of the reports.
#include "reports/runtime/ut_reportfactory.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/ini/ini_file.h"
#include "reports/engine/output.h"
#include "reports/engine/spool_printer.h"
#include "reports/kinds/register_kinds.h"
#include "reports/runtime/report_host.h"
#include "reports/runtime/report_messages.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "shared/print_spool.h"

namespace morvex {
namespace {
// State shared by initialise() and finalise(). The host and the printer are owned here only when
// none was installed before; the two flags record that, so finalise() uninstalls only what
// initialise() put in.
std::unique_ptr<TReportFactory> g_factory;
std::unique_ptr<rpt::SpoolPrinter> g_spoolPrinter;
std::unique_ptr<DesignerReportHost> g_defaultHost;
bool g_installedHost = false;
bool g_installedPrinter = false;
}  // namespace

void TReportFactory::RegisterReport(const std::string& key, std::function<std::unique_ptr<TReportBase>()> reportClass,
                                    const std::string& description) {
  entries_.push_back({key, std::move(reportClass), description});
}

std::unique_ptr<TReportBase> TReportFactory::CreateReport(const std::string& key) const {
  for (const TReportPair& e : entries_)
    if (e.Key == key) return e.ReportClass();
  throw Error(reportmsg::ImplNotExist(key));
}

// A negative index turns into a huge size_t, so at() raises std::out_of_range for it just as for
// an index past the end.
TReportPair TReportFactory::Items(int index) const { return entries_.at(static_cast<std::size_t>(index)); }

TReportFactory* ReportFactory() { return g_factory.get(); }

namespace {

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  // The four-iterator form also compares the lengths, so texts of different length are unequal and
  // neither view is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

std::string ReportFileOf(const std::string& folder, const std::string& name,
                         const std::string& extension) {
  const std::string exact = folder + name + "." + extension;
  // With the error code, a missing or unreadable folder raises nothing: the scan ends and the
  // exact path is given back.
  std::error_code error;
  if (std::filesystem::exists(exact, error)) return exact;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
       !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    // The size test comes first and keeps entry[name.size()] in range. For "d" and "rpm" only
    // entries of 5 bytes go on; the name must match in case, the extension need not.
    if (entry.size() == name.size() + 1 + extension.size() && entry.starts_with(name) &&
        entry[name.size()] == '.' &&
        EqualsAsciiNoCase(std::string_view(entry).substr(name.size() + 1), extension))
      matches.push_back(entry);
  }
  if (matches.empty()) return exact;
  // Directory order is unspecified, so the smallest name makes the choice repeatable: "d.RPM" wins
  // over "d.Rpm" because 'P' sorts before 'p'.
  return folder + *std::min_element(matches.begin(), matches.end());
}

std::string SideFileOf(const std::string& templateFile) {
  const std::size_t slash = templateFile.rfind('/');
  const std::size_t dot = templateFile.rfind('.');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot before the name belongs to a folder: in "a.b/c" the dot is at 1 and the name starts at
  // 4, so the file has no extension.
  if (dot == std::string::npos || dot < nameStart) return templateFile;
  if (!EqualsAsciiNoCase(std::string_view(templateFile).substr(dot + 1), "fr3")) return templateFile;
  return ReportFileOf(templateFile.substr(0, nameStart),
                      templateFile.substr(nameStart, dot - nameStart), "rpm");
}

void RunReport(IChildD* child, TMXDataBase* data, int mode, int index, const std::string& templateFile,
               const std::string& key) {
  std::string sideFile = SideFileOf(templateFile);
  bool isOutPdf = IniFile(g_AppPath + "Config.ini").ReadBool("other", "IsOutPDF", false);
  // An unchanged path means there is no side file; the test keeps the template itself from being
  // read as an ini file.
  bool isVPrint = sideFile != templateFile && IniFile(sideFile).ReadBool("Other", "IsVPrint", false);
  g_PdfPrinting = true;
  std::string upper = key;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  bool found = false;
  // Looking the key up first turns an unknown key into a message instead of the Error of
  // CreateReport. A null registry also leaves `found` false, so the call through ReportFactory()
  // below is reached only with a registry.
  if (TReportFactory* f = ReportFactory())
    for (int i = 0; i < f->Count() && !found; ++i) found = f->Items(i).Key == upper;
  if (!found) {
    std::size_t slash = templateFile.rfind('/');
    ShowInfoMsg(reportmsg::UnknownReportKey(slash == std::string::npos ? templateFile : templateFile.substr(slash + 1)),
                reportmsg::kCaptionReport);
    return;
  }
  std::unique_ptr<TReportBase> report = ReportFactory()->CreateReport(upper);
  report->SetTemplate(templateFile, data);
  if (g_ConfigMode) {
    report->DesignReport(child);
    return;
  }
  switch (mode) {
    case 0: report->PreviewReport(child); break;
    case 1: report->PrintReport(index, child); break;
    case 2:
      if (isOutPdf && isVPrint) report->PrintToPdfPrinter(index, child);
      else report->ExportPdf(index, child);
      break;
    default: break;
  }
}

}  // namespace morvex

namespace reports {

void initialise() {
  using namespace morvex;
  g_factory = std::make_unique<TReportFactory>();
  // Registered before the other kinds, so this entry wins over a later one with the same key.
  g_factory->RegisterReport("PARENT", [] { return std::make_unique<TReportBase>(); }, "基类");
  RegisterReportKinds(*g_factory);
  MakeEarlyPdfBinding();
  if (!HasReportHost()) {
    g_defaultHost = std::make_unique<DesignerReportHost>();
    // The host is installed as a plain pointer; g_defaultHost keeps the ownership and must outlive
    // the installation. The printer below follows the same rule.
    InstallReportHost(g_defaultHost.get());
    g_installedHost = true;
  }
  if (rpt::CurrentVirtualPrinter() == nullptr) {
    g_spoolPrinter = std::make_unique<rpt::SpoolPrinter>(spool::SpoolFolder(g_AppPath));
    rpt::InstallVirtualPrinter(g_spoolPrinter.get());
    g_installedPrinter = true;
  }
}

void finalise() {
  using namespace morvex;
  TPelorinPdfOperateHelper::ReleaseInstance();
  // Uninstall before the resets below, or the installed pointers would outlast their objects.
  // Clearing the flags keeps a second call from removing a host or printer that someone else
  // installed since.
  if (g_installedPrinter) rpt::InstallVirtualPrinter(nullptr);
  if (g_installedHost) InstallReportHost(nullptr);
  g_installedPrinter = g_installedHost = false;
  g_spoolPrinter.reset();
  g_defaultHost.reset();
  g_factory.reset();
}

}  // namespace reports
