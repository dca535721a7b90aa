// The report list dialog "批量打印设置" without its widgets: the two template lists and
// their ticks, the watermark swatch, preview, the print loop and the export of the
// ticked bid reports into one bookmarked PDF file. The Qt dialog only shows what this
// holds and passes clicks on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/iui.h"

namespace morvex {

class IChildD;
class IDiscLocator;
class TMXDataBase;

// The two pages of the dialog: "招标报表" with CheckListBox1, "投标报表" with CheckListBox2.
enum class ReportPage { kTender = 0, kBid = 1 };

// One check list: the template names (without ".fr3"), their ticks and the highlighted
// item (-1: none). The highlighted item is the list's current item, not a ticked one.
struct ReportList {
  std::vector<std::string> items;
  std::vector<bool> checked;
  int current = -1;

  int CheckedCount() const;
};

// What the controller tells its view.
class IPrintReportView {
 public:
  // Every command of the dialog (buttons, lists, pop-up menu, swatch, close button and
  // Escape): disabled while a batch runs, enabled again on every path.
  virtual void SetCommandsEnabled(bool enabled) = 0;
  // The lists' items or ticks changed: show them again.
  virtual void ListsChanged() = 0;
  // The swatch shows `color` (0x00BBGGRR).
  virtual void SwatchColorChanged(std::uint32_t color) = 0;

 protected:
  ~IPrintReportView() = default;
};

class TPrintReport {
 public:
  // Keeps the project window `child` and the project `data` (both borrowed, passed on to
  // every run unchanged) and `generatedCount`, which nothing reads. Reaches a person
  // through `ui`, the disc through `disc` (none: no disc is ever found). Works out the
  // visibility of "导出PDF" (InitOutPdfButton) and takes g_WaterColor for the swatch.
  TPrintReport(IChildD* child, TMXDataBase* data, int generatedCount, IUi& ui = CurrentUi(),
               IDiscLocator* disc = nullptr);

  // How a person is reached (the view's error box goes there too).
  IUi& Ui() const { return ui_; }

  // The view told of changes; none: nobody is told.
  void SetView(IPrintReportView* view) { view_ = view; }

  // The runs of a listed name (mode 0 preview, 1 print, 2 PDF part `index`): through the
  // report runs of the report folders, with this dialog's project window and project.
  void RunBidReport(const std::string& name, int mode, int index);
  void RunTenderReport(const std::string& name, int mode, int index);
  // The conformity check report of the project, previewed (the designer in the
  // configuration mode); nothing without its template. Errors pass to the caller.
  void RunCheckReport();

  // Whether "导出PDF" shows: the bid side, g_IsOutPDF, and the project's StatusText a GUID.
  bool OutPdfVisible() const { return outPdfVisible_; }
  // Whether the page "招标报表" shows (the tender side only).
  bool TenderPageShown() const;

  // Fills the lists from the report folders at each show; on the bid side only the bid
  // list. "ChooseCount" above 0 ticks the first that many (CheckFirstItems), else all
  // (SetAllChecked); "Check" of "Config.ini" [Other] names an item never ticked. The
  // bid page becomes the active page.
  void FormShow();

  ReportList& List(ReportPage page) { return page == ReportPage::kTender ? tender_ : bid_; }
  const ReportList& List(ReportPage page) const {
    return page == ReportPage::kTender ? tender_ : bid_;
  }
  ReportPage ActivePage() const { return activePage_; }
  // The view's page change; the tender page is taken only while it shows.
  void SetActivePage(ReportPage page);
  // The view's tick and highlight changes.
  void SetChecked(ReportPage page, int index, bool checked);
  void SetCurrent(ReportPage page, int index);

  // Ticks (or unticks) every item, then unticks the item "Check" names.
  void SetAllChecked(ReportPage page, bool checked);
  // Sets the first "ChooseCount" items to `checked` and the rest to the opposite (all to
  // `checked` when it is 0 or less), then unticks the item "Check" names.
  void CheckFirstItems(ReportPage page, bool checked);

  // The pop-up menu: "全部选中(&X)", "全部不选(&Y)", "反转选中(&Z)", on the active page's
  // list while the tender page shows, else on the bid list.
  void SelectAllClick();
  void SelectNonClick();
  void N3Click();

  // The swatch's click: the colour dialog opens with g_WaterColor; a confirmed colour goes
  // to the swatch and to g_WaterColor for the rest of the run.
  void PrintColorMouseUp();
  std::uint32_t SwatchColor() const { return swatch_; }

  // "报表预览": previews the highlighted item of the bid list (bid side) or of the active
  // page's list (tender side) with index -1.
  void btnPreviewClick();
  // A double-click on item `index` of a list previews it with index -1.
  void ListDblClick(ReportPage page, int index);
  // "打印": on the bid side only once the bid file on the disc is the open project's;
  // prints every ticked item with its list position as index; a cancelled print dialog
  // or the progress window's "取消" ends the loop.
  void btnPrintClick();
  // "导出PDF": asks for the file and exports the ticked bid reports into it.
  void btnOutPDFClick();
  // Writes the `count` ticked bid reports into `outFile`: each produced report's part in
  // list order, one top-level bookmark per produced report titled with its name. The file
  // is written under a temporary name in its folder and renamed over `outFile` only once
  // complete; on every other path an existing `outFile` is left as it was.
  void ExportReportsToPdf(const std::string& outFile, int count);

  // True while a batch (preview, print, export) runs; clicks then start nothing.
  bool Busy() const { return busy_; }

 private:
  class Batch;
  // The list the pop-up menu and the print loop act on.
  ReportPage CommandPage() const;
  void Run(ReportPage page, const std::string& name, int mode, int index);
  void FillList(ReportPage page, const std::string& folder);
  void Changed();
  void PrintLoop(ReportPage page);
  // One report of the print loop; false when its print dialog was cancelled.
  bool RunPrint(ReportPage page, const std::string& name, int index);

  IChildD* child_;
  TMXDataBase* data_;
  int generatedCount_;
  IUi& ui_;
  IDiscLocator* disc_;
  IPrintReportView* view_ = nullptr;
  bool outPdfVisible_ = false;
  std::uint32_t swatch_ = 0;
  ReportList tender_;
  ReportList bid_;
  ReportPage activePage_ = ReportPage::kBid;
  bool busy_ = false;
};

}  // namespace morvex
