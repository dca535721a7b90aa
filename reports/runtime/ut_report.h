// The report base: binds and loads a template, draws the watermark picture, sets the
// shared report variables, lets a data class fill its data, then previews, prints,
// designs, exports the report to a numbered PDF part or prints it to the virtual PDF
// printer and waits for the file.
#pragma once

#include <functional>
#include <string>

#include "platform/error.h"
#include "reports/engine/report.h"
#include "reports/engine/report_data_set.h"

namespace morvex {

class IChildD;
class TMXDataBase;

// The error of a virtual-printer run that produced no part; its box "PDF生成失败" has
// been shown already.
class EPdfPrintFailed : public Error {
 public:
  using Error::Error;
};

// A print run whose print dialog was cancelled: nothing was printed. A print loop stops at
// it, saying nothing more.
class EPrintCancelled : public Error {
 public:
  using Error::Error;
};

class TReportBase {
 public:
  // Creates the engine objects and registers the report functions "RoundTo" and "RMB".
  TReportBase();
  virtual ~TReportBase();
  TReportBase(const TReportBase&) = delete;
  TReportBase& operator=(const TReportBase&) = delete;

  // Stores the template path and the open project (borrowed).
  void SetTemplate(const std::string& templateFile, TMXDataBase* data);

  // The run modes, in slot order.
  virtual void DesignReport(IChildD* child);
  virtual void ExportPdf(int index, IChildD* child);
  virtual void SetReportVariables();
  // Fills the data sets. The base has no data: it raises.
  virtual void FillData();
  virtual void PreviewReport(IChildD* child);
  virtual void PrintReport(int index, IChildD* child);
  virtual void PrintToPdfPrinter(int index, IChildD* child);

  // Draws the watermark picture of the first page and hands it to "Picture1" and then
  // "Picture2" where the template has them.
  void DrawReportWatermark();
  // The Content of the last basic-information row whose Name holds "工程名称", or "".
  std::string GetJBXXProjectName() const;

  // The engine objects and the fields of the report.
  rpt::Report frxReport;
  rpt::ReportDataSet ClientDataSet;  // bound as "Dataset"
  std::string FTemplateFile;
  TMXDataBase* FData = nullptr;
  std::string FWaterText;

 protected:
  // How a run mode binds and loads its template. Either way the template path is the
  // report's file name, and a missing file leaves the empty report.
  enum class LoadForm {
    kRun,     // a file that cannot be read raises rpt::TemplateError
    kDesign,  // such a file leaves the empty report, its message kept for the designer
  };
  // Binds "Dataset" and loads the template in the given form.
  void BindAndLoad(LoadForm form);
  bool TemplateExists() const;
  // The virtual-printer mode: every step of PrintToPdfPrinter. A `load`, when given,
  // takes the place of binding, loading, watermark, variables and data.
  void RunOnPdfPrinter(int index, const std::function<void()>& load = {});
  // The last steps of the run modes, after the data: show the preview; print (with
  // the dialog as frxReport.printDialog() says); write PDF part `index`; prepare and
  // open the designer. Printing and writing lay the pages out while they are painted,
  // holding one page at a time; the preview and the designer keep every page.
  // DesignStep prepares inside a guard that keeps a rpt::ReportError's message for the
  // designer, then hands the report, the template file and what went wrong to the
  // installed host's OpenDesigner. PrintStep throws EPrintCancelled when the print
  // dialog was cancelled.
  void ShowPreviewStep();
  void PrintStep();
  void ExportStep(int index);
  void DesignStep();

 private:
  // What the design form of BindAndLoad found.
  bool designFileExisted_ = false;
  std::string designLoadError_;
};

// Registers "RoundTo" and "RMB" on a report.
void RegisterReportFunctions(rpt::Report& report);

}  // namespace morvex
