// JBXX rows and the notes of the explanation templates.
#include "reports/kinds/basic_info_reports.h"

#include <memory>

#include <QTextDocument>

#include "data/mx_database.h"
#include "platform/rtf/rtf.h"
#include "reports/engine/report.h"
#include "reports/kinds/kind_fields.h"
#include "shared/IntfaceChild.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/ini/ini_file.h"
#include "reports/runtime/report_messages.h"

namespace morvex {
namespace {

using namespace kinds;

// Fills the data set with one row per JBXX item and, for the explanation templates, writes the
// project window's notes into the loaded report. Each run mode goes through PrepareNotesReport and
// then takes its own last step: design, preview, print or export. The notes need the report's
// objects, so loading has to come before them.
const FieldSpec kFields[] = {
    Uid(),
    FlagLock(),
    Text("序号", "OrdCode"),
    Text("项目名称", "Name"),
    Text("单位", "Unit"),
    Memo("内容", "Content"),
    Text("备注", "Remark"),
    Text("引用号", "Variable"),
    Text("必填项", "Btx"),
};

}  // namespace

void FillBasicInfoReport(TMXDataBase& project, rpt::ReportDataSet& ds) {
  DefineFields(ds, kFields);
  TJBXXDataList& list = project.JBXX();
  const RowFiller filler(ds, kTJBXXRecordLayout, kFields);
  for (int i = 0; i < list.Count(); ++i) {
    ds.append();
    filler.Fill(ds, *list.Items(i));
    ds.post();
  }
  // An empty table still gives the report 21 rows, all blank.
  if (list.Count() == 0) AppendBlankRows(ds, 21);
}

NotesSource NotesForTemplate(const std::string& templateFile, const std::string& appPath,
                             const std::string& bzsmName) {
  // The folder is joined on without a separator, so appPath must already end with one.
  if (templateFile == appPath + "招标报表/表2-2 填表说明.fr3") return NotesSource::kBidNotes;
  if (templateFile == appPath + "招标报表/表2-3 总说明.fr3") return NotesSource::kTenderNotes;
  if (templateFile == appPath + "投标报表/表2-1-2 总说明.fr3") return NotesSource::kBidNotes;
  // With the name X this matches appPath + "投标报表/X.fr3". The check for an empty name keeps a file
  // called just ".fr3" from matching.
  if (!bzsmName.empty() && templateFile == appPath + "投标报表/" + bzsmName + ".fr3")
    return NotesSource::kBidNotes;
  return NotesSource::kNone;
}

void PutNotes(rpt::Report& report, IChildD& child, NotesSource source) {
  if (source == NotesSource::kNone) return;
  rpt::ReportObject* object = report.findObject("Rich1");
  if (!object) return;
  // The notes are fetched only once the object's kind is known, as plain text for a text object
  // and as RTF for a rich one.
  auto notes = [&](bool asText) {
    return source == NotesSource::kBidNotes ? child.GetBidNotes(asText) : child.GetTenderNotes(asText);
  };
  if (auto* text = std::get_if<rpt::TextObject>(object)) {
    text->content = notes(true) + "\r\n";
    text->literal = true;
  } else if (auto* rich = std::get_if<rpt::RichTextObject>(object)) {
    auto doc = std::make_shared<QTextDocument>();
    readRtf(notes(false), *doc);
    // A newly read document takes the place of the old one, so anything else that shares the old
    // document does not change.
    rich->document = std::move(doc);
  }
}

void TJBXXReport::FillData() { FillBasicInfoReport(*FData, ClientDataSet); }

void TJBXXEXReport::PrepareNotesReport(IChildD* child, LoadForm form) {
  BindAndLoad(form);
  DrawReportWatermark();
  // Without a project window the notes step is skipped and "Rich1" stays as loaded; the variables
  // and the data are still filled.
  if (child) {
    const std::string bzsm = IniFile(g_AppPath + "Config.ini").ReadString("Other", "BzsmName", "");
    PutNotes(frxReport, *child, NotesForTemplate(FTemplateFile, g_AppPath, bzsm));
  }
  SetReportVariables();
  FillData();
}

void TJBXXEXReport::DesignReport(IChildD* child) {
  PrepareNotesReport(child, LoadForm::kDesign);
  DesignStep();
}

void TJBXXEXReport::PreviewReport(IChildD* child) {
  PrepareNotesReport(child, LoadForm::kRun);
  ShowPreviewStep();  // printing from here follows the template's own print options
}

// The first argument is not used: the number of the report has no effect on this print run.
void TJBXXEXReport::PrintReport(int, IChildD* child) {
  // A missing template prints nothing, with the base's message.
  if (!TemplateExists()) {
    ShowInfoMsg(reportmsg::TemplateMissing(FTemplateFile), reportmsg::kCaptionHint);
    return;
  }
  PrepareNotesReport(child, LoadForm::kRun);
  PrintStep();  // the template's print options decide whether a dialog is shown
}

void TJBXXEXReport::ExportPdf(int index, IChildD* child) {
  // Here a missing template is an exception for the caller to handle, where PrintReport shows a
  // message and returns.
  if (!TemplateExists()) throw Error(reportmsg::TemplateMissing(FTemplateFile));
  PrepareNotesReport(child, LoadForm::kRun);
  ExportStep(index);
}

void TJBXXEXReport::PrintToPdfPrinter(int index, IChildD* child) {
  // The preparation is passed as a callback that holds the child pointer, so child must stay valid
  // until it has run.
  RunOnPdfPrinter(index, [this, child] { PrepareNotesReport(child, LoadForm::kRun); });
}

}  // namespace morvex
