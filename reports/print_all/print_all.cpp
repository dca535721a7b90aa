// The report list dialog's controller: lists, ticks, swatch, preview, print and export.
#include "reports/print_all/print_all.h"

#include <QStandardPaths>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "app/core/attributes_file.h"
#include "app/core/path_guard.h"
#include "app/core/report_menu.h"
#include "data/u_ZIP.h"
#include "data/ut_Global.h"
#include "data/ut_Pubfun.h"
#include "platform/error.h"
#include "platform/guid.h"
#include "platform/ini/ini_file.h"
#include "reports/kinds/check_report.h"
#include "reports/print_all/disc_locator.h"
#include "reports/print_all/print_all_messages.h"
#include "reports/print_all/report_runs.h"
#include "reports/runtime/part_files.h"
#include "reports/runtime/u_PelorinPdfOperateHelper.h"
#include "reports/runtime/ut_reportfactory.h"

namespace morvex {

namespace fs = std::filesystem;
namespace msg = printallmsg;

namespace {

// Turns the template folders into tick lists and runs their reports one by one, or as one export
// that merges the parts into a single PDF. FormShow fills the lists, the view writes ticks and
// highlights back, and the click handlers start runs through Run or RunBidReport. A handler
// returns at once while busy_ is set; Batch sets it before events can run and clears it last. The
// loops work on copies of items and ticks, and guard objects undo the progress window, part files
// and temporary output on each way out.
IniFile ProgramConfig() { return IniFile(g_AppPath + "Config.ini"); }
// A missing entry reads as 0, which FillList takes as "tick everything".
int ChooseCount() { return ProgramConfig().ReadInteger("Other", "ChooseCount", 0); }
std::string CheckName() { return ProgramConfig().ReadString("Other", "Check", ""); }

// A line of the log; a log that cannot be written does not stop the export.
void Log(const std::string& text) {
  try {
    WriteLog(text);
  } catch (const Error&) {
  }
}

// Without g_SetInfo the program counts as the bid side.
bool TenderSide() { return g_SetInfo && g_SetInfo->MakSide != 0; }

std::string BidFolder() { return g_AppPath + "投标报表/"; }
std::string TenderFolder() { return g_AppPath + "招标报表/"; }

// Runs after each bulk tick, since those overwrite the whole tick vector. The match is exact, and
// a name listed twice loses both ticks.
void UntickNamed(ReportList& list) {
  const std::string name = CheckName();
  if (name.empty()) return;
  for (std::size_t i = 0; i < list.items.size(); ++i)
    if (list.items[i] == name) list.checked[i] = false;
}

// The produced parts of an export and the bookmarks they get.
struct Produced {
  std::string part;
  std::string title;
};

// A file of its own in `folder` for the output being built; removed when still there at
// destruction unless kept.
class TempOutput {
 public:
  // The file lies in the folder of `outFile`, so the later rename stays within one file system.
  // For "/a/b.pdf" the pattern is "/a/.b.XXXXXX.pdf", and mkstemps replaces the six X in place.
  explicit TempOutput(const std::string& outFile) {
    const fs::path out(outFile);
    std::string pattern = (out.parent_path() / ("." + out.stem().string() + ".XXXXXX.pdf")).string();
    // The 4 is the length of ".pdf", the ending mkstemps must leave alone; it has to change
    // together with the pattern.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) throw Error("临时文件无法创建：" + pattern);
    // Only the reserved name is needed: the later steps open the file by its path.
    close(fd);
    path_ = pattern;
  }
  ~TempOutput() {
    if (path_.empty()) return;
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove(path_, ec);
  }
  TempOutput(const TempOutput&) = delete;
  TempOutput& operator=(const TempOutput&) = delete;
  const std::string& Path() const { return path_; }
  // Renames the file over `outFile`; it is then no longer this object's.
  void RenameTo(const std::string& outFile) {
    // A failed rename throws before path_ is cleared, so the destructor still removes the
    // temporary file.
    fs::rename(path_, outFile);
    path_.clear();
  }

 private:
  std::string path_;
};

}  // namespace

int ReportList::CheckedCount() const {
  int n = 0;
  for (bool c : checked) n += c ? 1 : 0;
  return n;
}

// A batch of runs: every command disabled from construction to destruction, also when an
// error leaves the batch.
class TPrintReport::Batch {
 public:
  explicit Batch(TPrintReport& owner) : owner_(owner) {
    owner_.busy_ = true;
    if (owner_.view_) owner_.view_->SetCommandsEnabled(false);
  }
  ~Batch() {
    owner_.busy_ = false;
    if (owner_.view_) owner_.view_->SetCommandsEnabled(true);
  }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  TPrintReport& owner_;
};

TPrintReport::TPrintReport(IChildD* child, TMXDataBase* data, int generatedCount, IUi& ui,
                           IDiscLocator* disc)
    : child_(child), data_(data), generatedCount_(generatedCount), ui_(ui), disc_(disc) {
  Guid guid;
  // The null tests come before each use of the globals. The result is fixed here, so a later
  // change of StatusText does not alter it for this object.
  outPdfVisible_ = g_SetInfo && g_SetInfo->MakSide == 0 && g_IsOutPDF && g_PrjAttri &&
                   TryStringToGuid(g_PrjAttri->StatusText, guid);
  swatch_ = g_WaterColor;
}

void TPrintReport::RunBidReport(const std::string& name, int mode, int index) {
  // The qualification is needed: inside the class the plain name finds the member, which hides the
  // free function.
  morvex::RunBidReport(child_, data_, name, mode, index);
}

void TPrintReport::RunTenderReport(const std::string& name, int mode, int index) {
  morvex::RunTenderReport(child_, data_, name, mode, index);
}

void TPrintReport::RunCheckReport() { morvex::RunCheckReport(child_, data_); }

bool TPrintReport::TenderPageShown() const { return TenderSide(); }

void TPrintReport::FillList(ReportPage page, const std::string& folder) {
  ReportList& list = List(page);
  list.items = ReportMenuNames(folder);
  list.checked.assign(list.items.size(), false);
  list.current = -1;
  if (ChooseCount() > 0) {
    CheckFirstItems(page, true);
  } else {
    SetAllChecked(page, true);
  }
}

// The tender list is emptied first, so a show on the bid side keeps nothing from an earlier one.
void TPrintReport::FormShow() {
  tender_ = {};
  if (TenderSide()) FillList(ReportPage::kTender, TenderFolder());
  FillList(ReportPage::kBid, BidFolder());
  activePage_ = ReportPage::kBid;
  Changed();
}

void TPrintReport::SetActivePage(ReportPage page) {
  activePage_ = page == ReportPage::kTender && !TenderPageShown() ? ReportPage::kBid : page;
}

// An index outside the list is ignored. Changed is not called, so the view that reports a tick is
// not told to redraw because of it.
void TPrintReport::SetChecked(ReportPage page, int index, bool checked) {
  ReportList& list = List(page);
  if (index >= 0 && index < static_cast<int>(list.checked.size())) list.checked[index] = checked;
}

void TPrintReport::SetCurrent(ReportPage page, int index) {
  ReportList& list = List(page);
  list.current = index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1;
}

void TPrintReport::SetAllChecked(ReportPage page, bool checked) {
  ReportList& list = List(page);
  list.checked.assign(list.items.size(), checked);
  UntickNamed(list);
  Changed();
}

void TPrintReport::CheckFirstItems(ReportPage page, bool checked) {
  ReportList& list = List(page);
  // With a count of 2 and five items, `checked` true gives on, on, off, off, off, and false gives
  // the reverse. A count beyond the list's length leaves all items at `checked`.
  const int first = ChooseCount();
  list.checked.assign(list.items.size(), checked);
  // Without this test a count of 0 would start the loop at the first item and turn the whole list
  // to the opposite.
  if (first > 0)
    for (std::size_t i = static_cast<std::size_t>(first); i < list.checked.size(); ++i)
      list.checked[i] = !checked;
  UntickNamed(list);
  Changed();
}

ReportPage TPrintReport::CommandPage() const {
  return TenderPageShown() ? activePage_ : ReportPage::kBid;
}

void TPrintReport::SelectAllClick() {
  if (!busy_) SetAllChecked(CommandPage(), true);
}

void TPrintReport::SelectNonClick() {
  if (!busy_) SetAllChecked(CommandPage(), false);
}

void TPrintReport::N3Click() {
  if (busy_) return;
  ReportList& list = List(CommandPage());
  for (std::size_t i = 0; i < list.checked.size(); ++i) list.checked[i] = !list.checked[i];
  Changed();
}

void TPrintReport::PrintColorMouseUp() {
  if (busy_) return;
  const std::optional<std::uint32_t> color = ui_.ChooseColor(g_WaterColor);
  if (!color) return;
  // Drops the top byte to keep the 0x00BBGGRR form: 0xFF112233 becomes 0x00112233.
  swatch_ = *color & 0x00FFFFFFu;
  g_WaterColor = swatch_;
  if (view_) view_->SwatchColorChanged(swatch_);
}

void TPrintReport::Changed() {
  if (view_) view_->ListsChanged();
}

void TPrintReport::Run(ReportPage page, const std::string& name, int mode, int index) {
  if (page == ReportPage::kTender) {
    RunTenderReport(name, mode, index);
  } else {
    RunBidReport(name, mode, index);
  }
}

void TPrintReport::btnPreviewClick() {
  if (busy_) return;
  const ReportPage page = CommandPage();
  const ReportList& list = List(page);
  if (list.current < 0 || list.current >= static_cast<int>(list.items.size())) {
    ui_.ShowMessage(MsgKind::kInfo, msg::kChoosePreview, msg::kCaptionHint);
    return;
  }
  // A copy, because events and the report run while it is in use and a refilled list would leave a
  // reference dangling.
  const std::string name = list.items[list.current];
  // Must come before ProcessEvents, so that a click delivered there finds busy_ set and starts
  // nothing.
  Batch batch(*this);
  ui_.ProcessEvents();
  Run(page, name, 0, -1);
}

void TPrintReport::ListDblClick(ReportPage page, int index) {
  if (busy_) return;
  const ReportList& list = List(page);
  if (index < 0 || index >= static_cast<int>(list.items.size())) return;
  const std::string name = list.items[index];
  Batch batch(*this);
  Run(page, name, 0, -1);
}

void TPrintReport::btnPrintClick() {
  if (busy_) return;
  if (TenderSide()) {
    PrintLoop(activePage_);
    return;
  }
  // No locator gives the same result as no package found: the warning and no printing.
  const std::optional<std::string> package = disc_ ? FindDiscPackage(*disc_) : std::nullopt;
  if (!package) {
    ui_.ShowMessage(MsgKind::kWarning, msg::kInsertDisc, msg::kCaptionHint);
    return;
  }
  const std::string folder = g_TempDir + "PrintTemp/";
  std::error_code ec;
  // Clears what an earlier check unpacked, so the ATemp.arr read below cannot come from another
  // disc.
  if (fs::exists(folder, ec)) DelTree(folder);
  fs::create_directories(folder, ec);
  // This call sets `ec` anew, so a folder that could not be created shows up here as a failed
  // copy.
  fs::copy_file(*package, folder + "PrintTemp.SL", fs::copy_options::overwrite_existing, ec);
  if (ec) throw Error("文件[" + *package + "]无法复制：" + ec.message());
  UnpackProject(folder + "PrintTemp.SL", folder, "");
  const std::string discId = ReadGeneratedStatus(folder + "ATemp.arr");
  const std::string currentId = ReadGeneratedStatus(g_TempDir + "ATemp.arr");
  Guid guid;
  // Comes before the comparison, because two equal texts that are no GUID would otherwise pass as
  // a match.
  if (!TryStringToGuid(discId, guid)) {
    ui_.ShowMessage(MsgKind::kWarning, msg::kGenerateFirst, msg::kCaptionPrint);
    return;
  }
  // Compares the texts character by character, so the same GUID written differently counts as
  // another project.
  if (currentId != discId) {
    ui_.ShowMessage(MsgKind::kWarning, msg::kDiscMismatch, msg::kCaptionHint);
    return;
  }
  PrintLoop(ReportPage::kBid);
}

void TPrintReport::PrintLoop(ReportPage page) {
  const ReportList& list = List(page);
  const int count = list.CheckedCount();
  if (count == 0) {
    ui_.ShowMessage(MsgKind::kInfo, msg::kNoneTickedPrint, msg::kCaptionHint);
    return;
  }
  // Items and ticks are copied together before events run, so they stay parallel and agree with
  // `count` whatever happens to the list meanwhile.
  const std::vector<std::string> items = list.items;
  const std::vector<bool> checked = list.checked;
  Batch batch(*this);
  ui_.ProcessEvents();
  // Declared after the batch and so destroyed before it: the progress window closes before the
  // commands are enabled again, also when a report throws.
  struct CloseGuard {
    IUi& ui;
    ~CloseGuard() { ui.CloseProgress(); }
  } close{ui_};
  ui_.ShowProgress(msg::kProgressPrint, count, false);
  ui_.EnableProgressCancel();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!checked[i]) continue;
    ui_.SetProgressText(msg::Printing(items[i]));
    // The index is the list position: ticks on the first and third items pass 0 and 2, not 0 and
    // 1.
    if (!RunPrint(page, items[i], static_cast<int>(i))) break;
    ui_.StepProgress(1);
    // Asked only between reports, so the report being printed is finished first.
    if (ui_.ProgressCancelRequested()) break;
  }
}

bool TPrintReport::RunPrint(ReportPage page, const std::string& name, int index) {
  try {
    Run(page, name, 1, index);
  } catch (const EPrintCancelled&) {
    // Only a cancelled print becomes a result; other errors pass through PrintLoop to the caller
    // and end the loop.
    return false;
  }
  return true;
}

void TPrintReport::btnOutPDFClick() {
  if (busy_) return;
  // Both globals are set ahead of the checks, so they change even when the click ends without an
  // export.
  g_OutPdfCount = 0;
  g_PdfPrinting = true;
  if (TenderSide()) return;
  const int count = bid_.CheckedCount();
  if (count == 0) {
    ui_.ShowMessage(MsgKind::kInfo, msg::kNoneTickedExport, msg::kCaptionHint);
    return;
  }
  FileRequest request;
  request.title = msg::kSaveTitle;
  request.filter = msg::kSaveFilter;
  request.defaultSuffix = msg::kSaveSuffix;
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  std::error_code ec;
  if (!desktop.isEmpty() && fs::is_directory(desktop.toStdString(), ec))
    request.initialFolder = desktop.toStdString();
  const std::optional<std::string> file = GuardedSaveFile(ui_, request);
  if (!file) return;
  // The question has to be asked here, since the final rename replaces an existing file without
  // asking.
  if (fs::exists(*file, ec) &&
      ui_.ShowMessage(MsgKind::kOkCancel, msg::OverwriteQuestion(*file), msg::kCaptionHint) != kIdOk)
    return;
  // The count only sizes the progress steps; the export takes its own copy of the ticks.
  ExportReportsToPdf(*file, count);
}

// Works in stages: run each ticked report into its part file, sort the results into produced and
// missing, combine the parts in a temporary file, add bookmarks, rename. A failed report is only
// noted, while a failed merge or bookmark step ends the export without touching `outFile`.
void TPrintReport::ExportReportsToPdf(const std::string& outFile, int count) {
  Batch batch(*this);
  // Whatever happens, the part files this export wrote are removed at the end; files of
  // the part folder the program did not write are never touched.
  struct PartsGuard {
    // Locals go in reverse order: the temporary output first, then the progress window, then the
    // part files, and last the batch.
    ~PartsGuard() { RemoveRecordedPartFiles(); }
  } parts;
  // Empties the record before the first run; an old entry for the same part path would make a
  // report that wrote nothing look produced.
  RemoveRecordedPartFiles();
  // Lets the window be closed early, before a message box, without the guard closing it a second
  // time.
  bool progressOpen = true;
  auto closeProgress = [&] {
    if (progressOpen) ui_.CloseProgress();
    progressOpen = false;
  };
  struct ProgressGuard {
    std::function<void()> close;
    ~ProgressGuard() { close(); }
  } progressGuard{closeProgress};

  // The 3 stands for the step at the start, the merge and the bookmarks. Five reports give 100 / 8
  // = 12, and eight such steps reach 96; rounding down keeps the sum within 100.
  const int step = 100 / (count + 3);
  ui_.ShowProgress(msg::kProgressExport, 100, false);
  ui_.EnableProgressCancel();
  ui_.StepProgress(step);

  std::vector<Produced> produced;
  std::vector<std::string> missing;
  const std::vector<std::string> items = bid_.items;
  const std::vector<bool> checked = bid_.checked;
  // Counts ticked reports, not list positions: ticks on items 0, 2 and 5 use parts 0, 1 and 2. It
  // advances after a failure too, so each report keeps its own part path.
  int k = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!checked[i]) continue;
    const std::string& item = items[i];
    ui_.SetProgressText(msg::Generating(item));
    // Outside the try block on purpose of scope: a part folder that cannot be made ends the export
    // instead of counting as one missing report.
    const std::string part = PartFilePath(k);
    std::string reason;
    try {
      RunBidReport(item, 2, k);
    } catch (const std::exception& e) {
      reason = e.what();
      // An empty reason means success below, so an exception without text needs a substitute.
      if (reason.empty()) reason = msg::kReasonNoOutput;
    }
    if (!g_ConfigMode) {
      const auto& recorded = RecordedPartFiles();
      // The path must be on record and the file must exist; a file merely lying in the part folder
      // does not count. The run has to record exactly the text PartFilePath returned.
      const bool wrote = std::find(recorded.begin(), recorded.end(), part) != recorded.end();
      std::error_code ec;
      if (reason.empty() && wrote && fs::is_regular_file(part, ec)) {
        produced.push_back({part, item});
      } else {
        if (reason.empty()) {
          // An empty key makes RunBidReport return without an error, so the key is read again to
          // tell that case from a run that left no file.
          const std::string key =
              IniFile(ReportFileOf(BidFolder(), item, "rpm")).ReadString("DataSet", "Token", "");
          reason = key.empty() ? msg::kReasonEmptyKey : msg::kReasonNoOutput;
        }
        missing.push_back(item);
        Log(msg::NotProducedLog(item, reason));
      }
    }
    ++k;
    ui_.StepProgress(step);
    // Leaves before the temporary output exists; the guards remove the parts written so far.
    if (ui_.ProgressCancelRequested()) return;
  }

  // The configuration mode opened the designer for each report: nothing to write.
  if (g_ConfigMode) return;
  if (produced.empty()) {
    closeProgress();
    ui_.ShowMessage(MsgKind::kInfo, msg::kExportNone, msg::kCaptionHint);
    return;
  }

  TempOutput temp(outFile);
  const TPdfEarlyEntries& pdf = EarlyPdfEntries();
  if (produced.size() >= 2) {
    ui_.SetProgressText(msg::kProgressMerge);
    std::vector<std::string> files;
    for (const Produced& p : produced) files.push_back(p.part);
    bool merged = false;
    // An entry that is not there leaves `merged` false and ends in the same message as a merge
    // that reports failure.
    if (pdf.MergePDF) {
      try {
        merged = EarlyMergePDF(files, temp.Path());
      } catch (const std::exception& e) {
        closeProgress();
        Log(e.what());
        ui_.ShowMessage(MsgKind::kWarning, e.what(), msg::kCaptionError);
        return;
      }
    }
    if (!merged) {
      closeProgress();
      ui_.ShowMessage(MsgKind::kWarning, msg::kMergeFailed, msg::kCaptionError);
      return;
    }
    ui_.StepProgress(step);
  } else {
    std::error_code ec;
    // A single part needs no merge entry. Overwriting must be allowed because TempOutput has
    // already created the file.
    fs::copy_file(produced.front().part, temp.Path(), fs::copy_options::overwrite_existing, ec);
    if (ec) throw Error("文件[" + produced.front().part + "]无法复制：" + ec.message());
  }

  ui_.SetProgressText(msg::kProgressBookmarks);
  // All five entries are required up front, so the bookmark work is not begun when one of them is
  // absent.
  const bool entries = pdf.BeginBookMark && pdf.ClearBookMark && pdf.AddBookMark &&
                       pdf.GetPDFPageCount && pdf.SaveBookMark;
  bool marked = false;
  if (entries) {
    try {
      if (EarlyBeginBookMark(temp.Path()) && EarlyClearBookMark()) {
        // Pages count from 1, and each bookmark starts where the previous part ended: parts of 3,
        // 2 and 4 pages give 1, 4 and 6. This holds only while `produced` keeps the order of the
        // merge and the part files still exist.
        int page = 1;
        for (const Produced& p : produced) {
          EarlyAddBookMark(p.title, 0, page);
          page += EarlyGetPDFPageCount(p.part);
        }
        ui_.StepProgress(step);
        marked = EarlySaveBookMark(temp.Path());
      }
    } catch (const std::exception& e) {
      Log(e.what());
      marked = false;
    }
  }
  // Without bookmarks nothing is delivered: the return destroys `temp`, which removes the combined
  // file.
  if (!marked) {
    closeProgress();
    ui_.ShowMessage(MsgKind::kInfo, msg::kBookmarkFailed, msg::kCaptionHint);
    return;
  }

  // Comes after every step that can reject the output, so `outFile` is replaced only by a complete
  // file.
  temp.RenameTo(outFile);
  ui_.SetProgressText(msg::kProgressDone);
  closeProgress();
  if (missing.empty()) {
    ui_.ShowMessage(MsgKind::kInfo, msg::kExportDone, msg::kCaptionHint);
  } else {
    ui_.ShowMessage(MsgKind::kInfo, msg::ExportPartial(missing), msg::kCaptionHint);
  }
}

}  // namespace morvex
