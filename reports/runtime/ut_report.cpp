// The report base and its run modes.
#include "reports/runtime/ut_report.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/ini/ini_file.h"
#include "platform/text/number_format.h"
#include "platform/ui/iui.h"
#include "reports/designer/design_request.h"
#include "reports/engine/errors.h"
#include "reports/engine/output.h"
#include "reports/preview/preview_window.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/report_host.h"
#include "reports/runtime/report_messages.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "reports/runtime/watermark.h"

namespace morvex {
namespace {

// The text of an argument as the functions read it; null and "" give nothing.
bool ArgText(const rpt::Value& v, std::string& text) {
  if (v.isNull()) return false;
  text = v.toDisplayText();
  return !text.empty();
}

// Text that is not a number raises an expression error carrying that text, and no zero slips into
// the report.
double ArgFloat(const std::string& text) {
  double d = 0;
  if (!TryStrToFloat(text, d)) throw rpt::ExprError(rpt::msg::NotANumber(text));
  return d;
}

// Writes the error's message to the log; a log that cannot be written changes nothing.
void LogQuietlyOf(const std::exception& e) {
  try {
    WriteLog(e.what());
  } catch (...) {
  }
}

}  // namespace

void RegisterReportFunctions(rpt::Report& report) {
  report.addFunction("function RoundTo(value:Double;i:Integer):Variant;", "按位保留浮点数小数位位数", "",
                     [](const std::vector<rpt::Value>& a) -> rpt::Value {
                       std::string value, digits;
                       // If either argument is empty the cell stays blank; an empty amount is
                       // neither an error nor shown as 0.
                       if (!ArgText(a[0], value) || !ArgText(a[1], digits)) return rpt::Value(std::string());
                       std::int32_t n = 0;
                       if (!TryStrToInt(digits, n)) throw rpt::ExprError(rpt::msg::NotANumber(digits));
                       return rpt::Value(RoundToStr2(ArgFloat(value), n));
                     });
  report.addFunction("function RMB(Value:Double):string;", "人民币大写转换", "",
                     [](const std::vector<rpt::Value>& a) -> rpt::Value {
                       std::string value;
                       if (!ArgText(a[0], value)) return rpt::Value(std::string());
                       return rpt::Value(MoneyToChineseUpper(ArgFloat(value)));
                     });
}

TReportBase::TReportBase() { RegisterReportFunctions(frxReport); }
TReportBase::~TReportBase() = default;

void TReportBase::SetTemplate(const std::string& templateFile, TMXDataBase* data) {
  FTemplateFile = templateFile;
  FData = data;
}

bool TReportBase::TemplateExists() const {
  // A directory of that name, or a path that cannot be examined, counts as a missing template, and
  // nothing is thrown.
  std::error_code ec;
  return std::filesystem::is_regular_file(FTemplateFile, ec);
}

void TReportBase::BindAndLoad(LoadForm form) {
  frxReport.bindDataSet("Dataset", &ClientDataSet);
  if (form != LoadForm::kDesign) {
    frxReport.loadFromFile(FTemplateFile);
    return;
  }
  std::error_code ec;
  // Noted before loading, so the designer can tell a new template from one that exists but could
  // not be read.
  designFileExisted_ = std::filesystem::exists(FTemplateFile, ec);
  // Cleared so that a second design run does not show the message of the first.
  designLoadError_.clear();
  try {
    frxReport.loadFromFile(FTemplateFile);
  } catch (const rpt::TemplateError& e) {
    designLoadError_ = e.what();
  }
}

void TReportBase::SetReportVariables() {
  std::string config = g_TempDir + "Config.ini";
  std::error_code ec;
  if (std::filesystem::exists(config, ec)) {
    IniFile ini(config);
    // The variable is set only when NeedTbh is on, and as text, not as a number; a missing
    // SetReportTbh counts as 0.
    if (ini.ReadBool("Other", "NeedTbh", false))
      frxReport.setVariable("ReSetReport",
                            rpt::Value(FormatGeneral(static_cast<double>(ini.ReadInteger("Other", "SetReportTbh", 0)))));
  }
  if (FData == nullptr) return;
  TJBXXDataList& rows = FData->JBXX();
  for (int i = 0; i < rows.Count(); ++i) {
    TDataItem* item = rows.Items(i);
    // Rows without a variable name are skipped; they serve other uses such as the lookup by Name
    // in GetJBXXProjectName.
    std::string variable = item->GetText("Variable");
    if (!variable.empty()) frxReport.setVariable(variable, rpt::Value(item->GetText("Content")));
  }
}

std::string TReportBase::GetJBXXProjectName() const {
  std::string name;
  if (FData == nullptr) return name;
  TJBXXDataList& rows = FData->JBXX();
  for (int i = 0; i < rows.Count(); ++i) {
    TDataItem* item = rows.Items(i);
    if (item->GetText("Name").find("工程名称") != std::string::npos) name = item->GetText("Content");
  }
  return name;
}

void TReportBase::FillData() { throw Error(reportmsg::NoFillData()); }

void TReportBase::DrawReportWatermark() {
  // The conditional binds more loosely than +, so the suffix belongs to the fallback alone. A
  // status text is used as it stands; without one, a project name "A" gives "A[临时文件]", and an
  // empty name gives just the suffix.
  FWaterText = g_PrjAttri && !g_PrjAttri->StatusText.empty() ? g_PrjAttri->StatusText
                                                              : GetJBXXProjectName() + "[临时文件]";
  // The bitmap has the size of the first page, and both pictures get this same image.
  QSize size = frxReport.pageSizePx(0);
  QImage bitmap(size, QImage::Format_RGB32);
  DrawRotatedText(bitmap, QString::fromStdString(FWaterText), g_WaterColor, 0xFFFFFF, 200, 45, size.height(),
                  size.width(), 20, 10);
  // Encoded once and decoded for each picture found, so the report holds the image as it looks
  // after JPEG compression.
  QByteArray jpeg = EncodeJpeg90(bitmap);
  for (const char* name : {"Picture1", "Picture2"}) {
    if (rpt::PictureObject* p = frxReport.findPicture(name)) {
      p->image = QImage::fromData(jpeg, "JPEG");
      if (p->image.isNull()) throw Error("水印图片无法读取！");
    }
  }
}

void TReportBase::PreviewReport(IChildD*) {
  // Loading comes first because the watermark step searches the loaded template for its pictures.
  // FillData is virtual and comes last, after the variables are set; the base version throws, so a
  // usable report needs a subclass that overrides it.
  BindAndLoad(LoadForm::kRun);
  frxReport.setPrintDialog(true);
  DrawReportWatermark();
  SetReportVariables();
  FillData();
  ShowPreviewStep();
}

void TReportBase::ShowPreviewStep() { rpt::ShowPreview(frxReport); }

void TReportBase::PrintStep() {
  rpt::StreamedPages pages(frxReport);
  rpt::PrintOptions o;
  o.showDialog = frxReport.printDialog();
  // A false result counts as a cancellation only when the dialog was on; without a dialog nobody
  // could have cancelled.
  if (!rpt::Print(pages, o) && o.showDialog) throw EPrintCancelled("打印已取消");
}

void TReportBase::ExportStep(int index) {
  std::string part = PartFilePath(index);
  rpt::ExportPdf(rpt::StreamedPages(frxReport), part);
  // Reached only when the export did not throw, so a failed part is not recorded.
  RecordPartFile(part);
}

void TReportBase::DesignStep() {
  rpt::DesignRequest request{frxReport, FTemplateFile, designFileExisted_, designLoadError_, {}};
  try {
    // A report that cannot be prepared still opens in the designer, where it can be corrected;
    // errors other than ReportError end the run.
    frxReport.prepare();
  } catch (const rpt::ReportError& e) {
    request.prepareError = e.what();
  }
  CurrentReportHost().OpenDesigner(request);
}

void TReportBase::PrintReport(int index, IChildD*) {
  // A missing template ends a print with a message and a normal return, whereas ExportPdf and the
  // virtual-printer run throw, so their callers notice that no part was made.
  if (!TemplateExists()) {
    ShowInfoMsg(reportmsg::TemplateMissing(FTemplateFile), reportmsg::kCaptionHint);
    return;
  }
  BindAndLoad(LoadForm::kRun);
  // Index 0 or below asks with the dialog; 1 and above print without asking, so a series of
  // reports is not stopped at each one.
  frxReport.setPrintDialog(index < 1);
  DrawReportWatermark();
  SetReportVariables();
  FillData();
  PrintStep();
}

void TReportBase::ExportPdf(int index, IChildD*) {
  if (!TemplateExists()) throw Error(reportmsg::TemplateMissing(FTemplateFile));
  BindAndLoad(LoadForm::kRun);
  DrawReportWatermark();
  SetReportVariables();
  FillData();
  ExportStep(index);
}

void TReportBase::DesignReport(IChildD*) {
  BindAndLoad(LoadForm::kDesign);
  DrawReportWatermark();
  SetReportVariables();
  FillData();
  DesignStep();
}

void TReportBase::PrintToPdfPrinter(int index, IChildD*) { RunOnPdfPrinter(index); }

void TReportBase::RunOnPdfPrinter(int index, const std::function<void()>& load) {
  using Clock = std::chrono::steady_clock;
  // Taken before loading, so the one time limit covers loading, filling, waiting for the printer
  // and the delivery together.
  const Clock::time_point start = Clock::now();
  // Clears the mark of an earlier run; otherwise the last loop could take that delivery for this
  // one.
  g_PdfPrinting = false;
  if (!TemplateExists()) throw Error(reportmsg::TemplateMissing(FTemplateFile));
  if (load) {
    load();
    // Set after the load, so whatever the callback did to the report, no dialog can hold up the
    // run.
    frxReport.setPrintDialog(false);
  } else {
    BindAndLoad(LoadForm::kRun);
    frxReport.setPrintDialog(false);
    DrawReportWatermark();
    SetReportVariables();
    FillData();
  }
  TPelorinPdfOperateHelper& helper = TPelorinPdfOperateHelper::Instance();
  // Every printer entry must be there before anything is printed.
  if (const char* missing = helper.MissingPrinterEntry()) throw Error(reportmsg::FunctionNotBound(missing));
  // The limit is given in seconds: 30 becomes 30000 ms. Widening before the multiplication keeps a
  // large value from overflowing int.
  const auto limit = std::chrono::milliseconds(static_cast<long long>(g_TimeOut) * 1000);
  // The task of an earlier run that timed out still holds the printer: its job is
  // delivered first (nobody waits for it, so it is ignored) before this run's task.
  for (;;) {
    // Busy is assumed until the library says otherwise, so a failing check is logged and tried
    // again until the time limit.
    bool busy = true;
    try {
      busy = helper.CheckPrinterBusy();
    } catch (const std::exception& e) {
      LogQuietlyOf(e);
    }
    if (!busy) break;
    if (Clock::now() - start > limit) {
      ShowInfoMsg(reportmsg::kPdfFailed, reportmsg::kCaptionHint);
      throw EPdfPrintFailed(reportmsg::kPdfFailed);
    }
    CurrentUi().ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string spoolFile = g_ProjectDir + "Temp.PDF";
  helper.AddPrinterTask(spoolFile);
  // The done callback takes the part's number from here, so it has to be set before the pages are
  // printed and the file can arrive.
  helper.FReportIndex = index;
  std::string printer = helper.PrinterName();
  const rpt::StreamedPages pages(frxReport);
  // The destructor ends the waiting on every way out, including the throws below, so a late file
  // is not copied into a part nobody expects.
  struct Waiting {
    TPelorinPdfOperateHelper& h;
    ~Waiting() { h.EndWaiting(); }
  } waiting{helper};
  // Must come before Print, since a file delivered while nobody waits is ignored and the loop
  // below would run into the time limit.
  helper.BeginWaiting(spoolFile);
  rpt::PrintOptions o;
  o.printerName = printer;
  o.showDialog = false;
  rpt::Print(pages, o);
  for (;;) {
    CurrentUi().ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (helper.RunFailed() || Clock::now() - start > limit) {
      ShowInfoMsg(reportmsg::kPdfFailed, reportmsg::kCaptionHint);
      // The box shows the general text, while the exception carries the precise copy error when
      // there is one.
      throw EPdfPrintFailed(helper.RunFailed() ? helper.RunError() : std::string(reportmsg::kPdfFailed));
    }
    try {
      bool busy = helper.CheckPrinterBusy();
      // A delivery can fail during the busy check, and g_PdfPrinting is set even then. Going round
      // again reaches the throw above instead of leaving the loop as a success.
      if (helper.RunFailed()) continue;
      // Both are needed: an idle printer alone may not have delivered yet, and a delivered file
      // alone may leave the task still running.
      if (g_PdfPrinting && !busy) break;
    } catch (const std::exception& e) {
      LogQuietlyOf(e);
    }
  }
}

}  // namespace morvex
