// The data tree's drag payload and the drop of an entry.
#include "reports/designer/data_drag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include "reports/designer/commands.h"

namespace rpt::design {
namespace {

// Carries a catalog entry from the tree to the page as a small JSON object and places it there.
// EncodeDataDrag writes the object and DecodeDataDrag checks each value it needs before rebuilding
// the entry. DropEntry then hands the entry to PlaceObject. The kind table is shared by Draggable,
// the encoder and the decoder, so adding a row changes what all three accept.
struct KindName {
  EntryKind kind;
  const char* name;
};
constexpr KindName kKinds[] = {{EntryKind::kField, "field"},
                               {EntryKind::kVariable, "variable"},
                               {EntryKind::kSystemVariable, "system"}};

// The payload holds the enum's number and the decoder uses it as an index here, so the order must
// follow the enum's values, counted from zero.
constexpr ReportFieldKind kFieldKinds[] = {ReportFieldKind::kText, ReportFieldKind::kMemo,
                                           ReportFieldKind::kInt32, ReportFieldKind::kFloat64,
                                           ReportFieldKind::kBool};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

bool Draggable(const CatalogNode& entry) {
  for (const KindName& k : kKinds)
    if (k.kind == entry.kind) return true;
  return false;
}

QMimeData* EncodeDataDrag(const CatalogNode& entry) {
  QJsonObject o;
  for (const KindName& k : kKinds)
    if (k.kind == entry.kind) o["kind"] = k.name;
  o["text"] = Q(entry.text);
  if (entry.kind == EntryKind::kField) {
    o["dataset"] = Q(entry.dataset);
    o["fieldKind"] = static_cast<int>(entry.fieldKind);
  }
  auto* mime = new QMimeData;
  mime->setData(kDataDragMime, QJsonDocument(o).toJson(QJsonDocument::Compact));
  // The plain text is the wrapped insert, for targets that take text and do not know the MIME
  // type.
  mime->setText(Q(InsertText(entry, true)));
  return mime;
}

std::optional<CatalogNode> DecodeDataDrag(const QMimeData& mime) {
  if (!mime.hasFormat(kDataDragMime)) return std::nullopt;
  const QJsonDocument json = QJsonDocument::fromJson(mime.data(kDataDragMime));
  // Bytes that do not parse give a null document, which is no object and ends here as well.
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.object();
  CatalogNode entry;
  const QString kind = o["kind"].toString();
  bool known = false;
  for (const KindName& k : kKinds)
    if (kind == k.name) entry.kind = k.kind, known = true;
  if (!known || !o["text"].isString() || o["text"].toString().isEmpty()) return std::nullopt;
  entry.text = o["text"].toString().toStdString();
  if (entry.kind == EntryKind::kField) {
    // A missing or non-numeric kind becomes -1 and fails the range test below. With five kinds, 0
    // to 4 pass and 5 is refused before it can index the table.
    const int fk = o["fieldKind"].toInt(-1);
    if (!o["dataset"].isString() || o["dataset"].toString().isEmpty() || fk < 0 ||
        fk >= static_cast<int>(std::size(kFieldKinds)))
      return std::nullopt;
    entry.dataset = o["dataset"].toString().toStdString();
    entry.fieldKind = kFieldKinds[fk];
  }
  return entry;
}

bool DropEntry(Document& doc, const CatalogNode& entry, int page, QPointF at, const Grid& grid,
               bool showOverlay) {
  if (!Draggable(entry)) return false;
  // A field goes through the field tool, which needs the set, name and kind; the other kinds
  // become a text whose content is set in the callback, once PlaceObject supplies its left and
  // top.
  if (entry.kind == EntryKind::kField)
    return PlaceObject(doc, Tool::kField, page, at, grid, showOverlay,
                       FieldChoice{entry.dataset, entry.text, entry.fieldKind});
  return PlaceObject(doc, page, at, grid, showOverlay, [&](double left, double top) {
    ReportObject o = NewObject(Tool::kText, doc.model(), left, top);
    std::get<TextObject>(o).content = InsertText(entry, true);
    return o;
  });
}

}  // namespace rpt::design
