// The basic-information reports: JBXX (every row of the table) and the explanation
// templates JBXXEX, which also get one of the project window's notes in "Rich1".
#pragma once

#include <string>

#include "reports/engine/report_data_set.h"
#include "reports/runtime/ut_report.h"

namespace rpt {
class Report;
}

namespace morvex {

class IChildD;
class TMXDataBase;

// FillData of TJBXXReport (inherited by TJBXXEXReport).
void FillBasicInfoReport(TMXDataBase& project, rpt::ReportDataSet& ds);

// Which notes an explanation template gets.
enum class NotesSource { kNone, kBidNotes, kTenderNotes };

// The notes rule, on the whole path, case-sensitive: the tender "表2-2 填表说明" and
// the bid "表2-1-2 总说明" get the form-filling notes (GetBidNotes), the tender
// "表2-3 总说明" the tender notes, and the bid template named by `bzsmName`
// (Config.ini [Other] "BzsmName", when not empty) the form-filling notes.
NotesSource NotesForTemplate(const std::string& templateFile, const std::string& appPath,
                             const std::string& bzsmName);

// Puts the notes into the template object "Rich1": a text object gets the plain notes
// followed by CR LF as literal text (never read as template code); a rich-text object
// gets the RTF read through the codec. No "Rich1", or one of another kind, is left
// alone.
void PutNotes(rpt::Report& report, IChildD& child, NotesSource source);

class TJBXXReport : public TReportBase {
 public:
  void FillData() override;
};

// The explanation templates: every run mode puts the notes in first.
class TJBXXEXReport : public TJBXXReport {
 public:
  void DesignReport(IChildD* child) override;
  void ExportPdf(int index, IChildD* child) override;
  void PreviewReport(IChildD* child) override;
  void PrintReport(int index, IChildD* child) override;
  void PrintToPdfPrinter(int index, IChildD* child) override;

  // The common first part of the run modes: bind and load in `form`, the watermark,
  // the notes, the variables and the data. The notes go into the report's model only:
  // its loadedTemplate(), which a design run edits, keeps "Rich1" as the file has it.
  void PrepareNotesReport(IChildD* child, LoadForm form);
};

}  // namespace morvex
