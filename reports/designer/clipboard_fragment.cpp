// Report objects on the clipboard.
#include "reports/designer/clipboard_fragment.h"

#include <algorithm>

#include <QMimeData>

#include "reports/designer/commands.h"
#include "reports/engine/errors.h"
#include "reports/engine/template_xml.h"

namespace rpt::design {
namespace {

// One text for every paste that finds no objects: no fragment format on the clipboard, bytes that
// do not parse, a shape other than one page with one band, or a band without objects.
constexpr const char* kNoFragment = "剪贴板中没有可以粘贴的报表对象！";

void SetName(ReportObject& o, std::string name) {
  std::visit([&](auto& x) { x.name = std::move(name); }, o);
}

}  // namespace

// Paths that find no object are skipped. The band grows to the lowest bottom edge: objects at top
// 5, height 6 and at top 20, height 10 make it at least 30 high.
std::string MakeFragment(const TemplateModel& model, const std::vector<ObjectPath>& objects) {
  TemplateModel fragment = TemplateModel::Empty();
  fragment.defaultFont = model.defaultFont;
  Band band;
  band.kind = BandKind::kReportTitle;
  for (const ObjectPath& p : objects) {
    if (const ReportObject* o = FindObject(model, p)) {
      band.objects.push_back(*o);
      band.height = std::max(band.height, ObjectRect(*o).top + ObjectRect(*o).height);
    }
  }
  fragment.pages[0].bands.push_back(std::move(band));
  return SerializeTemplate(fragment);
}

std::unique_ptr<QMimeData> CopyObjects(const TemplateModel& model, const std::vector<ObjectPath>& objects) {
  auto data = std::make_unique<QMimeData>();
  const std::string bytes = MakeFragment(model, objects);
  data->setData(kFragmentMimeType, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QStringList texts;
  for (const ObjectPath& p : objects)
    if (const auto* t = std::get_if<TextObject>(FindObject(model, p))) texts << QString::fromStdString(t->content);
  data->setText(texts.join('\n'));
  return data;
}

// Looks only at the format, not at the bytes, so PasteFragment may still refuse what passes here.
bool CanPaste(const QMimeData* data) { return data && data->hasFormat(kFragmentMimeType); }

std::string PasteFragment(Document& doc, std::string_view fragment, const Grid& grid) {
  std::optional<BandPath> target = doc.selection().band();
  // Selected objects stand for their band; with several selected, the band of the first one takes
  // the paste.
  if (!target && !doc.selection().objects().empty()) target = doc.selection().objects().front().band;
  const Band* band = target ? FindBand(doc.model(), *target) : nullptr;
  if (!band) return "请先选择一个带区！";
  std::vector<ReportObject> pasted;
  try {
    const TemplateModel read = ParseTemplate(fragment, "剪贴板");
    // The reader takes whole templates, so the shape that MakeFragment writes has to be checked
    // separately.
    if (read.pages.size() != 1 || read.pages[0].bands.size() != 1) return kNoFragment;
    pasted = read.pages[0].bands[0].objects;
  } catch (const TemplateError&) {
    return kNoFragment;
  }
  // Has to come before the all_of below, which is true for an empty range.
  if (pasted.empty()) return kNoFragment;
  // Back into its own band with the originals in place: every object is there already.
  const bool over = std::all_of(pasted.begin(), pasted.end(), [&](const ReportObject& o) {
    // Whole objects are compared, so an original that has since been moved or edited turns the
    // offset off, and the paste keeps the copied positions.
    return std::find(band->objects.begin(), band->objects.end(), o) != band->objects.end();
  });
  TemplateModel probe = doc.model();
  for (ReportObject& o : pasted) {
    if (over) {
      ObjectRect(o).left = Round2(ObjectRect(o).left + grid.step);
      ObjectRect(o).top = Round2(ObjectRect(o).top + grid.step);
    }
    // If two pasted objects share a name new to the document, the first keeps it and the second
    // loses it, because the probe already holds the first.
    if (!NameInUse(probe, ObjectName(o), nullptr, nullptr).empty()) SetName(o, "");
    FindBand(probe, *target)->objects.push_back(o);  // later pasted names count too
  }
  // The indices are taken before Apply, while `band` still has its old count: 3 objects there and
  // 2 pasted give 3 and 4.
  std::vector<ObjectPath> added;
  for (std::size_t i = 0; i < pasted.size(); ++i)
    added.push_back({*target, static_cast<int>(band->objects.size() + i)});
  Apply(doc, "粘贴", [&](TemplateModel& m) {
    Band& b = *FindBand(m, *target);
    for (ReportObject& o : pasted) b.objects.push_back(std::move(o));
  }, Selection::OfObjects(added));
  return {};
}

std::string Paste(Document& doc, const QMimeData* data, const Grid& grid) {
  if (!CanPaste(data)) return kNoFragment;
  // Must live until PasteFragment returns, since the view passed to it points into these bytes.
  const QByteArray bytes = data->data(kFragmentMimeType);
  return PasteFragment(doc, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), grid);
}

std::string CutSelection(Document& doc) { return RemoveSelection(doc); }

}  // namespace rpt::design
