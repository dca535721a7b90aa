// The designer's edits, each one undo step on the document's QUndoStack.
//
// A command holds the model and the selection before and after its edit, so undo
// restores the earlier model exactly (equal, and byte-identical when serialized) and
// its selection, and redo the later one. The edits below check what they are given and
// return the refusal's message, changing nothing; "" when done. An edit that changes
// nothing records nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QUndoCommand>

#include "reports/designer/design_geometry.h"
#include "reports/designer/document.h"
#include "reports/engine/report_data_set.h"

namespace rpt::design {

// Commands of one kind that merge while they follow each other on one selection.
enum MergeId { kNoMerge = -1, kKeyMerge = 1 };

class ModelCommand : public QUndoCommand {
 public:
  ModelCommand(Document& doc, const QString& text, TemplateModel before, TemplateModel after, Selection selBefore,
               Selection selAfter, int mergeId);
  void undo() override;
  void redo() override;
  int id() const override { return mergeId_; }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  Document& doc_;
  TemplateModel before_, after_;
  Selection selBefore_, selAfter_;
  int mergeId_;
};

// Records `edit` of a copy of the model as one step, selecting `after` (the current
// selection when not given). False when the edit changed nothing.
bool Apply(Document& doc, const QString& text, const std::function<void(TemplateModel&)>& edit,
           std::optional<Selection> after = std::nullopt, int mergeId = kNoMerge);

// ---- Pages
// Adds an A4 portrait page with 10 mm margins at the end.
std::string AddPage(Document& doc);
// Refuses to remove the last page: "报表至少要有一页！".
std::string RemovePage(Document& doc, int page);
std::string MovePage(Document& doc, int from, int to);
// The page's paper, orientation and margins (its bands are kept). Refuses margins
// whose pair reaches the paper side: "页边距超出了纸张！".
std::string SetPageSettings(Document& doc, int page, const PageSpec& settings);

// ---- Report settings
struct ReportSettings {
  std::string title;
  PrintDialogMode printDialog = PrintDialogMode::kAuto;
  std::string fontFamily;
  double fontSize = 9.75;
  std::vector<VariableDecl> variables;
};
ReportSettings SettingsOf(const TemplateModel& model);
// Sets them in one step. A new default font also goes to every text whose family and
// size equal the old default. Refuses an empty variable name ("变量名不能为空！") and
// a name given twice ("变量[<name>]已存在！", without ASCII case).
std::string SetReportSettings(Document& doc, const ReportSettings& settings);

// ---- Bands
// Whether a band of `kind` may go where AddBand puts it, with the current selection.
bool CanAddBand(const Document& doc, int page, BandKind kind);
// Adds `band` to `page`: a top-level kind after the selected top-level band, or at the
// end; detailData and footer as the last child of the selected data band. The new
// band is selected. Refuses a used name ("名称[<name>]已被使用！").
std::string AddBand(Document& doc, int page, Band band);
// Removes a band with its objects and children.
std::string RemoveBand(Document& doc, const BandPath& band);
// Moves a band among its siblings by `delta` places (带区上移 -1, 带区下移 +1).
std::string MoveBand(Document& doc, const BandPath& band, int delta);
// The kinds a band may take at its place: detailData and footer inside a data band,
// the others at the top; a band with children only the data kinds.
std::vector<BandKind> KindsAt(const Document& doc, const BandPath& band);
// Changes a band's kind among KindsAt. A band that becomes a data band without a data
// set takes `dataset`, which must then be given (std::invalid_argument). Leaving a data
// kind clears the data set, the filter and the key and master fields.
std::string SetBandKind(Document& doc, const BandPath& band, BandKind kind, const std::string& dataset = "");
// "高度必须在0到1000之间！" outside that range.
std::string SetBandHeight(Document& doc, const BandPath& band, double height, int mergeId = kNoMerge);

// ---- Objects
// Adds an object to a band and selects it. Refuses a used name.
std::string AddObject(Document& doc, const BandPath& band, ReportObject object);
// Removes the selection: its objects, or its band.
std::string RemoveSelection(Document& doc);
// Moves objects by (dx, dy) mm, each result rounded to 0.01 mm and kept within
// −1000 to 1000 mm.
std::string MoveObjects(Document& doc, const std::vector<ObjectPath>& objects, double dx, double dy,
                        int mergeId = kNoMerge);
// Sets one object's rectangle (sizes 0 to 1000 mm, positions −1000 to 1000 mm).
std::string SetObjectRect(Document& doc, const ObjectPath& object, const RectMM& rect, int mergeId = kNoMerge);

// The insert tools. Each makes its object with the top-left at (left, top), band mm:
// a text 30 × 6 mm, empty, in the default font; a field the same holding
// `[<set>."<field>"]`, right-aligned for integer and number fields; a horizontal line, a
// literal empty text 50 × 0 mm framed on top only; a vertical line, 0 × 10 mm framed on
// the left only; a picture 30 × 30 mm, stretched; a rich text 100 × 20 mm.
enum class Tool { kText, kField, kHLine, kVLine, kPicture, kRichText };
struct FieldChoice {
  std::string dataset, field;
  ReportFieldKind kind = ReportFieldKind::kText;
};
ReportObject NewObject(Tool tool, const TemplateModel& model, double left, double top, const FieldChoice& field = {});
// A click of an armed tool at `at` (view mm) on `page`: the object goes into the band
// whose area holds the click, its top-left there placed on the grid (or rounded to
// 0.1 mm when snapping is off). False when the click is on no band's area.
bool PlaceObject(Document& doc, Tool tool, int page, QPointF at, const Grid& grid, bool showOverlay,
                 const FieldChoice& field = {});
// The same for the object `make` gives for the placed top-left (band mm).
bool PlaceObject(Document& doc, int page, QPointF at, const Grid& grid, bool showOverlay,
                 const std::function<ReportObject(double left, double top)>& make);

// The canvas keys on the selection: an arrow moves it by one grid step (`fine`: by
// 0.1 mm); with `resize` it changes the width (left, right) or height (up, down),
// stopping at 0. Successive key edits of one selection are one undo step.
enum class Arrow { kLeft, kRight, kUp, kDown };
std::string KeyMove(Document& doc, Arrow arrow, bool fine, const Grid& grid);
std::string KeyResize(Document& doc, Arrow arrow, bool fine, const Grid& grid);

// "名称[<name>]已被使用！" when a non-empty `name` is used by an object (on any page)
// or a band other than the ones at `self`; "" otherwise.
std::string NameInUse(const TemplateModel& model, const std::string& name, const ObjectPath* selfObject,
                      const BandPath* selfBand);

}  // namespace rpt::design
