// The band dialog's logic.
#include "reports/designer/band_form.h"

#include <algorithm>
#include <cmath>

#include <QString>

#include "reports/designer/commands.h"
#include "reports/engine/report.h"

namespace rpt::design {
namespace {

// Decides which bands can be added, proposes values for them and turns a filled form into a band.
// AddableKinds supplies the choices, DefaultForm the starting values, with DefaultFields linking a
// detail band to the selected one. AddFromForm checks the kind again, validates the form and hands
// the band to AddBand; it returns a message for the user, or an empty string both on success and
// when it silently does nothing.
bool IsData(BandKind k) { return k == BandKind::kMasterData || k == BandKind::kDetailData; }

// The order here is the order in which the dialog lists the kinds.
constexpr BandKind kKinds[] = {
    BandKind::kOverlay,      BandKind::kReportTitle, BandKind::kPageHeader,
    BandKind::kColumnHeader, BandKind::kMasterData,  BandKind::kDetailData,
    BandKind::kFooter,       BandKind::kPageFooter,  BandKind::kReportSummary};

// An empty or unknown data set name counts as not having the field.
bool HasField(const Report& report, const std::string& set, const char* field) {
  const ReportDataSet* s = set.empty() ? nullptr : report.dataSet(set);
  return s && s->fieldIndex(field) >= 0;
}

// The data band the new band would go under: the selected band or the band of the
// selected objects.
const Band* SelectedBand(const Document& doc) {
  std::optional<BandPath> b = doc.selection().band();
  if (!b && !doc.selection().objects().empty()) b = doc.selection().objects().front().band;
  return b ? FindBand(doc.model(), *b) : nullptr;
}

}  // namespace

std::vector<BandKind> AddableKinds(const Document& doc, int page, const Report& report) {
  std::vector<BandKind> out;
  for (BandKind k : kKinds)
    if (CanAddBand(doc, page, k) && (!IsData(k) || !report.dataSets().empty())) out.push_back(k);
  return out;
}

void DefaultFields(const Document& doc, const Report& report, BandForm& form) {
  form.keyField.clear();
  form.masterField.clear();
  if (form.kind != BandKind::kDetailData) return;
  const Band* master = SelectedBand(doc);
  // Both fields are set or neither: with PID in the new band's data set and ID in the selected
  // band's, rows are matched by PID = ID.
  if (master && HasField(report, form.dataset, "PID") && HasField(report, master->dataset, "ID")) {
    form.keyField = "PID";
    form.masterField = "ID";
  }
}

BandForm DefaultForm(const Document& doc, BandKind kind, const Report& report) {
  BandForm form;
  form.kind = kind;
  form.height = kind == BandKind::kOverlay ? "0" : "10";
  if (IsData(kind) && !report.dataSets().empty()) form.dataset = report.dataSets().front().first;
  // Needs the kind and data set filled in above, as it looks for the key field in that data set.
  DefaultFields(doc, report, form);
  return form;
}

std::string AddFromForm(Document& doc, int page, const Report& report, const BandForm& form) {
  const std::vector<BandKind> kinds = AddableKinds(doc, page, report);
  if (std::find(kinds.begin(), kinds.end(), form.kind) == kinds.end()) return {};
  bool ok = false;
  double height = QString::fromStdString(form.height).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(height)) return "高度必须在0到1000之间！";
  // Rounding precedes the range check, so the value tested is the value stored.
  height = Round2(height);
  if (height == 0) height = 0;  // no "-0"
  if (height < 0 || height > 1000) return "高度必须在0到1000之间！";
  Band band;
  band.kind = form.kind;
  band.name = form.name;
  band.height = height;
  if (IsData(form.kind)) {
    if (form.dataset.empty() || !report.dataSet(form.dataset)) return {};
    band.dataset = form.dataset;
  }
  if (form.kind == BandKind::kDetailData) {
    // True when exactly one is given: "PID" with an empty master field is refused, while two empty
    // fields pass and leave the band unlinked.
    if (form.keyField.empty() != form.masterField.empty()) return "明细字段和主字段必须同时指定！";
    band.keyField = form.keyField;
    band.masterField = form.masterField;
  }
  return AddBand(doc, page, std::move(band));
}

}  // namespace rpt::design
