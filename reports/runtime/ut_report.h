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
  // Binds "Dataset" and loads the template; a missing file leaves an empty report and,
  // with `keepName`, takes the template path as the report's file name.
  void BindAndLoad(bool keepName);
  bool TemplateExists() const;
  // The virtual-printer mode: every step of PrintToPdfPrinter. A `load`, when given,
  // takes the place of binding, loading, watermark, variables and data.
  void RunOnPdfPrinter(int index, const std::function<void()>& load = {});
  // The last steps of the run modes, after the data: show the preview; print (with
  // the dialog as frxReport.printDialog() says); write PDF part `index`; prepare and
  // open the designer. Printing and writing lay the pages out while they are painted,
  // holding one page at a time; the preview and the designer keep every page.
  void ShowPreviewStep();
  void PrintStep();
  void ExportStep(int index);
  void DesignStep();
};

// Registers "RoundTo" and "RMB" on a report.
void RegisterReportFunctions(rpt::Report& report);

}  // namespace morvex
