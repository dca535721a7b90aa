// The registry of report kinds and the routine that runs one report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/runtime/ut_report.h"

namespace morvex {

// One registration: the report key (upper case, as the side file names it), the
// factory of its report class and a description that is stored, never shown.
struct TReportPair {
  std::string Key;
  std::function<std::unique_ptr<TReportBase>()> ReportClass;
  std::string Description;
};

class TReportFactory {
 public:
  // Appends an entry; nothing checks for an existing key (the first match wins).
  void RegisterReport(const std::string& key, std::function<std::unique_ptr<TReportBase>()> reportClass,
                      const std::string& description);
  // A new report of the first entry whose key equals `key` exactly (case-sensitive).
  // Raises "Impl [<key>] not exist." when there is none.
  std::unique_ptr<TReportBase> CreateReport(const std::string& key) const;
  int Count() const { return static_cast<int>(entries_.size()); }
  // A copy of the entry at `index` (from 0).
  TReportPair Items(int index) const;

 private:
  std::vector<TReportPair> entries_;
};

// The one registry, made by reports::initialise() (null before).
TReportFactory* ReportFactory();

// The file of report `name` with `extension` ("fr3" or "rpm") in `folder` (ending with "/"):
// folder + name + "." + extension when that exists, else the first entry of the folder in
// byte order that is `name`, a dot and `extension` in any ASCII case (so "d.FR3", listed as
// "d", pairs with "d.RPM"), else folder + name + "." + extension all the same.
std::string ReportFileOf(const std::string& folder, const std::string& name,
                         const std::string& extension);

// The side file of a template whose extension is "fr3" in any case: ReportFileOf its
// folder, its name without the extension and "rpm", so "d.FR3" pairs with an existing
// "d.RPM" and otherwise with "d.rpm". Any other path is given back unchanged.
std::string SideFileOf(const std::string& templateFile);

// Runs one report: mode 0 previews, 1 prints, 2 writes the PDF part `index`
// (through the virtual printer when "Config.ini" [other] "IsOutPDF" and the side
// file's [Other] "IsVPrint" are both true); any other mode does nothing. In
// configuration mode (g_ConfigMode) every mode opens the designer. An unknown key
// shows "<file name>报表数据集不存在！" ("报表"). The report object is freed on every
// path; errors pass on to the caller.
void RunReport(IChildD* child, TMXDataBase* data, int mode, int index, const std::string& templateFile,
               const std::string& key);

}  // namespace morvex

namespace reports {

// Fills the report registry ("PARENT") and makes the early binding of the PDF
// library; call after the program's folders are set. Installs the program's report
// host and virtual printer where none is installed.
void initialise();
// Frees the PDF library helper and the registry.
void finalise();

}  // namespace reports
