// The designer's edits as snapshot commands on the undo stack.
#include "reports/designer/commands.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/text/number_format.h"

namespace rpt::design {
namespace {

bool IsData(BandKind k) { return k == BandKind::kMasterData || k == BandKind::kDetailData; }
// The kinds that exist only as children of a data band. PlaceFor and KindsAt both rest on this
// split between nested and top-level kinds.
bool IsNested(BandKind k) { return k == BandKind::kDetailData || k == BandKind::kFooter; }

std::string Num(double v) { return morvex::FormatGeneral(v); }

std::string OutOfRange(const std::string& label, double min, double max) {
  return label + "必须在" + Num(min) + "到" + Num(max) + "之间！";
}

// Folds only A to Z, so "Dept" equals "DEPT" while the bytes of Chinese names must match exactly.
// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
bool EqualNoCase(const std::string& a, const std::string& b) {
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return low(x) == low(y); });
}

// The list that holds the band at `path`: for indices {2, 0, 1} the children of band {2, 0}, for
// {2} the page's own bands. The path must have an index and its parent must exist, as the result
// of FindBand is dereferenced unchecked.
std::vector<Band>& Siblings(TemplateModel& model, const BandPath& path) {
  if (path.indices.size() == 1) return model.pages[static_cast<std::size_t>(path.page)].bands;
  BandPath parent{path.page, {path.indices.begin(), path.indices.end() - 1}};
  return FindBand(model, parent)->children;
}

// Visits a band before its children, at every depth. `fn` may change a band's contents but must
// not add or remove bands in the list being walked, which would invalidate the loop.
template <class Fn>
void EachBand(std::vector<Band>& bands, Fn&& fn) {
  for (Band& b : bands) {
    fn(b);
    EachBand(b.children, fn);
  }
}

double Clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

// Keeps the document by reference, so the document must outlive the command. The models are full
// copies, so undo and redo replace the whole model and need no inverse of the edit.
ModelCommand::ModelCommand(Document& doc, const QString& text, TemplateModel before, TemplateModel after,
                           Selection selBefore, Selection selAfter, int mergeId)
    : QUndoCommand(text),
      doc_(doc),
      before_(std::move(before)),
      after_(std::move(after)),
      selBefore_(std::move(selBefore)),
      selAfter_(std::move(selAfter)),
      mergeId_(mergeId) {}

void ModelCommand::undo() { doc_.restore(before_, selBefore_); }
void ModelCommand::redo() { doc_.restore(after_, selAfter_); }

// QUndoStack calls this on the command at the top when both ids are equal and not -1. The
// selection check ends a run once something else was selected in between. `before_` stays that of
// the first command: three moves taking left from 10 to 13 are undone to 10 at once.
bool ModelCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const ModelCommand*>(other);
  if (!next || next->mergeId_ != mergeId_ || !(next->selBefore_ == selAfter_)) return false;
  after_ = next->after_;
  selAfter_ = next->selAfter_;
  return true;
}

// The path by which the edits in this file reach the document. `edit` runs exactly once, on a
// copy, which is why callers may move their captured values into the model inside it.
bool Apply(Document& doc, const QString& text, const std::function<void(TemplateModel&)>& edit,
           std::optional<Selection> after, int mergeId) {
  TemplateModel changed = doc.model();
  edit(changed);
  Selection selAfter = after ? *after : doc.selection();
  // An edit without effect still sets the selection but leaves the undo stack alone, so no empty
  // step appears and the redo steps survive.
  if (changed == doc.model()) {
    doc.select(std::move(selAfter));
    return false;
  }
  // The stack takes ownership and calls redo() at once; that call is what puts `changed` into the
  // document.
  doc.undoStack().push(
      new ModelCommand(doc, text, doc.model(), std::move(changed), doc.selection(), std::move(selAfter), mergeId));
  return true;
}

// Bands and objects share one set of names across all pages, compared exactly, with case. The self
// pointers let an item keep its own name; pass null for both when the item is new.
std::string NameInUse(const TemplateModel& model, const std::string& name, const ObjectPath* selfObject,
                      const BandPath* selfBand) {
  // An empty name means unnamed, and many items may have it.
  if (name.empty()) return {};
  for (int page = 0; page < static_cast<int>(model.pages.size()); ++page) {
    for (const BandPath& b : StackedBands(model, page)) {
      const Band& band = *FindBand(model, b);
      if (band.name == name && !(selfBand && *selfBand == b)) return "名称[" + name + "]已被使用！";
      for (std::size_t i = 0; i < band.objects.size(); ++i) {
        const ObjectPath at{b, static_cast<int>(i)};
        if (ObjectName(band.objects[i]) == name && !(selfObject && *selfObject == at))
          return "名称[" + name + "]已被使用！";
      }
    }
  }
  return {};
}

// ---- Pages

std::string AddPage(Document& doc) {
  Apply(doc, "添加页", [](TemplateModel& m) { m.pages.emplace_back(); }, Selection());
  return {};
}

std::string RemovePage(Document& doc, int page) {
  // Tested before the range, so a one-page report gives this message whatever `page` is.
  if (doc.model().pages.size() <= 1) return "报表至少要有一页！";
  if (page < 0 || page >= static_cast<int>(doc.model().pages.size())) return {};
  Apply(doc, "删除页", [&](TemplateModel& m) { m.pages.erase(m.pages.begin() + page); }, Selection());
  return {};
}

// `to` is the index the page ends up with, counted after its removal. With pages A B C D, moving 1
// to 3 leaves A C D, then inserts at 3: A C D B. Since `to` is below n, the insert position is at
// most the end of the shortened list.
std::string MovePage(Document& doc, int from, int to) {
  const int n = static_cast<int>(doc.model().pages.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return {};
  Apply(doc, "移动页", [&](TemplateModel& m) {
    PageSpec p = std::move(m.pages[static_cast<std::size_t>(from)]);
    m.pages.erase(m.pages.begin() + from);
    m.pages.insert(m.pages.begin() + to, std::move(p));
  }, Selection());
  return {};
}

// Only a custom paper keeps the given width and height; for a named one PaperSize fills them in,
// and a name it does not know changes nothing. All checks run on the copy `p` before the model is
// touched.
std::string SetPageSettings(Document& doc, int page, const PageSpec& s) {
  if (page < 0 || page >= static_cast<int>(doc.model().pages.size())) return {};
  PageSpec p = s;
  if (p.paper == "Custom") {
    for (double side : {p.width, p.height})
      if (side < 10 || side > 2000) return OutOfRange(side == p.width ? "宽" : "高", 10, 2000);
  } else if (!PaperSize(p.paper, p.width, p.height)) {
    return {};
  }
  for (double m : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
    if (m < 0 || m > 1000) return "页边距超出了纸张！";
  // A pair that equals the side is refused too, since no printable width or height would be left:
  // on a 210 mm width, 105 + 105 fails and 105 + 104 passes.
  if (p.marginLeft + p.marginRight >= p.paperWidth() || p.marginTop + p.marginBottom >= p.paperHeight())
    return "页边距超出了纸张！";
  Apply(doc, "页面设置", [&](TemplateModel& m) {
    PageSpec& target = m.pages[static_cast<std::size_t>(page)];
    // The bands come from the model, not from the caller's settings, and must be taken before
    // `target` is overwritten.
    p.bands = std::move(target.bands);
    target = std::move(p);
  });
  return {};
}

// ---- Report settings

ReportSettings SettingsOf(const TemplateModel& m) {
  // Filled by position, so the order here must follow the declaration order of ReportSettings.
  return {m.title, m.printDialog, m.defaultFont.family, m.defaultFont.size, m.variables};
}

std::string SetReportSettings(Document& doc, const ReportSettings& s) {
  // Each name is compared with those before it, so the message names the later of two duplicates,
  // as typed there.
  for (std::size_t i = 0; i < s.variables.size(); ++i) {
    if (s.variables[i].name.empty()) return "变量名不能为空！";
    for (std::size_t j = 0; j < i; ++j)
      if (EqualNoCase(s.variables[j].name, s.variables[i].name)) return "变量[" + s.variables[i].name + "]已存在！";
  }
  if (s.fontSize < 1 || s.fontSize > 500) return OutOfRange("字号", 1, 500);
  Apply(doc, "报表设置", [&](TemplateModel& m) {
    // A copy, because the default is overwritten below before the texts are compared with it.
    const FontSpec old = m.defaultFont;
    m.title = s.title;
    m.printDialog = s.printDialog;
    m.variables = s.variables;
    m.defaultFont.family = s.fontFamily;
    m.defaultFont.size = s.fontSize;
    for (PageSpec& p : m.pages)
      EachBand(p.bands, [&](Band& b) {
        for (ReportObject& o : b.objects) {
          auto* t = std::get_if<TextObject>(&o);
          // Both must match: with an old default of size 9.75, a text of the same family at size
          // 12 keeps its font. Other font properties of a matching text stay as they are.
          if (t && t->font.family == old.family && t->font.size == old.size) {
            t->font.family = s.fontFamily;
            t->font.size = s.fontSize;
          }
        }
      });
  });
  return {};
}

// ---- Bands

namespace {

// Where AddBand puts a band of `kind`: the sibling list's owner and the index.
struct Place {
  BandPath parent;  // invalid: the page's top level
  int index = -1;
};

// Decides the place for both CanAddBand and AddBand, so what is offered and what is done agree.
// Selected objects count as their band, and a selection on another page counts as none. Nested
// kinds need a data band selected and go after its last child.
std::optional<Place> PlaceFor(const Document& doc, int page, BandKind kind) {
  const TemplateModel& m = doc.model();
  if (page < 0 || page >= static_cast<int>(m.pages.size())) return std::nullopt;
  std::optional<BandPath> selected = doc.selection().band();
  if (!selected && !doc.selection().objects().empty()) selected = doc.selection().objects().front().band;
  if (selected && selected->page != page) selected.reset();
  if (IsNested(kind)) {
    if (!selected) return std::nullopt;
    const Band* b = FindBand(m, *selected);
    if (!b || !IsData(b->kind)) return std::nullopt;
    return Place{*selected, static_cast<int>(b->children.size())};
  }
  const int top = static_cast<int>(m.pages[static_cast<std::size_t>(page)].bands.size());
  // Uses the first index even when the selected band is nested: with {2, 0} selected, the new band
  // goes to index 3, after the whole top-level band 2.
  return Place{BandPath{page, {}}, selected ? selected->indices.front() + 1 : top};
}

}  // namespace

bool CanAddBand(const Document& doc, int page, BandKind kind) { return PlaceFor(doc, page, kind).has_value(); }

std::string AddBand(Document& doc, int page, Band band) {
  std::optional<Place> place = PlaceFor(doc, page, band.kind);
  // Returns the same empty string as a success; CanAddBand tells the two apart beforehand.
  if (!place) return {};
  if (std::string used = NameInUse(doc.model(), band.name, nullptr, nullptr); !used.empty()) return used;
  if (band.height < 0 || band.height > 1000) return OutOfRange("高度", 0, 1000);
  // The new band's path is its parent's indices plus its own: {1} and index 2 give {1, 2}, while
  // at the top level the index stands alone.
  BandPath added = place->parent;
  added.page = page;
  added.indices.push_back(place->index);
  Apply(doc, "添加带区", [&](TemplateModel& m) {
    std::vector<Band>& list = place->parent.indices.empty() ? m.pages[static_cast<std::size_t>(page)].bands
                                                            : FindBand(m, place->parent)->children;
    // The index was found on the document's model and holds here because `m` is still an equal
    // copy of it.
    list.insert(list.begin() + place->index, std::move(band));
  }, Selection::OfBand(added));
  return {};
}

std::string RemoveBand(Document& doc, const BandPath& band) {
  if (!FindBand(doc.model(), band)) return {};
  Apply(doc, "删除带区", [&](TemplateModel& m) {
    std::vector<Band>& list = Siblings(m, band);
    list.erase(list.begin() + band.indices.back());
  }, Selection());
  return {};
}

// A move past either end is ignored, not cut short: in a list of 3, the band at 1 moved by 2
// stays. The band keeps its parent, as only the last index changes.
std::string MoveBand(Document& doc, const BandPath& band, int delta) {
  if (!FindBand(doc.model(), band)) return {};
  // Siblings needs a model it may change, so the count is read from a copy.
  TemplateModel probe = doc.model();
  const int n = static_cast<int>(Siblings(probe, band).size());
  const int to = band.indices.back() + delta;
  if (to < 0 || to >= n) return {};
  BandPath moved = band;
  moved.indices.back() = to;
  Apply(doc, delta < 0 ? "带区上移" : "带区下移", [&](TemplateModel& m) {
    std::vector<Band>& list = Siblings(m, band);
    Band b = std::move(list[static_cast<std::size_t>(band.indices.back())]);
    list.erase(list.begin() + band.indices.back());
    list.insert(list.begin() + to, std::move(b));
  }, Selection::OfBand(moved));
  return {};
}

// The result depends on the band's depth, not on its present kind. A top-level band with children
// can only be master data, a nested one with children only detail data, since children need a data
// band as parent.
std::vector<BandKind> KindsAt(const Document& doc, const BandPath& path) {
  const Band* band = FindBand(doc.model(), path);
  if (!band) return {};
  const bool nested = path.indices.size() > 1;
  std::vector<BandKind> out;
  for (BandKind k : {BandKind::kOverlay, BandKind::kReportTitle, BandKind::kPageHeader, BandKind::kColumnHeader,
                     BandKind::kMasterData, BandKind::kDetailData, BandKind::kFooter, BandKind::kPageFooter,
                     BandKind::kReportSummary}) {
    if (IsNested(k) != nested) continue;
    if (!band->children.empty() && !IsData(k)) continue;
    out.push_back(k);
  }
  return out;
}

std::string SetBandKind(Document& doc, const BandPath& path, BandKind kind, const std::string& dataset) {
  const std::vector<BandKind> kinds = KindsAt(doc, path);
  // Comes before the data set check, so a kind not offered here returns quietly and does not
  // throw.
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return {};
  const Band& band = *FindBand(doc.model(), path);
  if (IsData(kind) && band.dataset.empty() && dataset.empty())
    throw std::invalid_argument("a data band needs a data set");
  Apply(doc, "带区类型", [&](TemplateModel& m) {
    Band& b = *FindBand(m, path);
    b.kind = kind;
    // A data set the band already has wins over the one passed in.
    if (IsData(kind) && b.dataset.empty()) b.dataset = dataset;
    if (!IsData(kind)) b.dataset.clear(), b.filter.clear(), b.keyField.clear(), b.masterField.clear();
    if (kind != BandKind::kDetailData) b.keyField.clear(), b.masterField.clear();
  });
  return {};
}

std::string SetBandHeight(Document& doc, const BandPath& path, double height, int mergeId) {
  if (!FindBand(doc.model(), path)) return {};
  if (height < 0 || height > 1000) return OutOfRange("高度", 0, 1000);
  // A caller that passes a merge id gets successive heights joined into one step by mergeWith.
  Apply(doc, "带区高度", [&](TemplateModel& m) { FindBand(m, path)->height = height; }, std::nullopt, mergeId);
  return {};
}

// ---- Objects

std::string AddObject(Document& doc, const BandPath& path, ReportObject object) {
  const Band* band = FindBand(doc.model(), path);
  if (!band) return {};
  if (std::string used = NameInUse(doc.model(), ObjectName(object), nullptr, nullptr); !used.empty()) return used;
  // The object is appended, so the present count becomes its index.
  const ObjectPath added{path, static_cast<int>(band->objects.size())};
  Apply(doc, "添加对象", [&](TemplateModel& m) { FindBand(m, path)->objects.push_back(std::move(object)); },
        Selection::OfObjects({added}));
  return {};
}

std::string RemoveSelection(Document& doc) {
  const Selection& sel = doc.selection();
  if (sel.band()) return RemoveBand(doc, *sel.band());
  if (sel.objects().empty()) return {};
  const std::vector<ObjectPath> objects = sel.objects();
  Apply(doc, "删除", [&](TemplateModel& m) {
    // Last first, so that the earlier indices stay right.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      Band* band = FindBand(m, it->band);
      // Paths whose band or index is not in the model are passed over.
      if (band && it->index < static_cast<int>(band->objects.size())) band->objects.erase(band->objects.begin() + it->index);
    }
  }, Selection());
  return {};
}

std::string MoveObjects(Document& doc, const std::vector<ObjectPath>& objects, double dx, double dy, int mergeId) {
  Apply(doc, "移动", [&](TemplateModel& m) {
    for (const ObjectPath& path : objects) {
      if (ReportObject* o = FindObject(m, path)) {
        RectMM& r = ObjectRect(*o);
        // A zero delta leaves the coordinate as it is, unrounded. Otherwise rounding comes first,
        // so repeated 0.1 steps do not gather floating-point residue, and then the limit: 999.5
        // moved by 1 becomes 1000.
        if (dx != 0) r.left = Clamp(Round2(r.left + dx), -1000, 1000);
        if (dy != 0) r.top = Clamp(Round2(r.top + dy), -1000, 1000);
      }
    }
  }, std::nullopt, mergeId);
  return {};
}

// Stores the rectangle as given, without rounding. Unlike MoveObjects it refuses values out of
// range instead of limiting them, and the first one found decides the message.
std::string SetObjectRect(Document& doc, const ObjectPath& path, const RectMM& rect, int mergeId) {
  if (!FindObject(doc.model(), path)) return {};
  if (rect.left < -1000 || rect.left > 1000) return OutOfRange("左", -1000, 1000);
  if (rect.top < -1000 || rect.top > 1000) return OutOfRange("上", -1000, 1000);
  if (rect.width < 0 || rect.width > 1000) return OutOfRange("宽", 0, 1000);
  if (rect.height < 0 || rect.height > 1000) return OutOfRange("高", 0, 1000);
  Apply(doc, "大小", [&](TemplateModel& m) { ObjectRect(*FindObject(m, path)) = rect; }, std::nullopt, mergeId);
  return {};
}

// Only builds the object; AddObject puts it into the document. No name is set here.
ReportObject NewObject(Tool tool, const TemplateModel& model, double left, double top, const FieldChoice& field) {
  auto text = [&](double width, double height) {
    TextObject t;
    t.rect = {left, top, width, height};
    t.font = model.defaultFont;
    return t;
  };
  switch (tool) {
    case Tool::kText: return text(30, 6);
    case Tool::kField: {
      TextObject t = text(30, 6);
      // For data set Patients and field Name this gives [Patients."Name"].
      t.content = "[" + field.dataset + ".\"" + field.field + "\"]";
      if (field.kind == ReportFieldKind::kInt32 || field.kind == ReportFieldKind::kFloat64) t.align = HAlign::kRight;
      return t;
    }
    case Tool::kHLine: {
      TextObject t = text(50, 0);
      t.literal = true;
      t.frame.top = true;
      return t;
    }
    case Tool::kVLine: {
      TextObject t = text(0, 10);
      t.frame.left = true;
      return t;
    }
    case Tool::kPicture: {
      PictureObject p;
      p.rect = {left, top, 30, 30};
      return p;
    }
    case Tool::kRichText: {
      RichTextObject r;
      r.rect = {left, top, 100, 20};
      return r;
    }
  }
  return TextObject{};
}

bool PlaceObject(Document& doc, Tool tool, int page, QPointF at, const Grid& grid, bool showOverlay,
                 const FieldChoice& field) {
  return PlaceObject(doc, page, at, grid, showOverlay, [&](double left, double top) {
    return NewObject(tool, doc.model(), left, top, field);
  });
}

// Picks the strip by the vertical position alone, so a click beside a band still lands in it, with
// a negative left if it is left of the band's origin.
bool PlaceObject(Document& doc, int page, QPointF at, const Grid& grid, bool showOverlay,
                 const std::function<ReportObject(double left, double top)>& make) {
  const std::vector<Strip> strips = LayOutStrips(doc.model(), page, showOverlay);
  const Strip* strip = StripAt(strips, at.y());
  if (!strip) return false;
  // The empty rectangle stands at the band's origin, so subtracting its view position turns the
  // click into band coordinates.
  const QRectF origin = ObjectViewRect(doc.model(), *strip, RectMM{});
  const double left = Clamp(grid.place(at.x() - origin.left()), -1000, 1000);
  const double top = Clamp(grid.place(at.y() - origin.top()), -1000, 1000);
  // Also false when AddObject refuses, for instance because `make` gave a name already used.
  return AddObject(doc, strip->band, make(left, top)).empty();
}

// The fine step is 0.1 mm whatever the grid is. With a band or nothing selected the object list is
// empty, so nothing moves and no step is recorded.
std::string KeyMove(Document& doc, Arrow arrow, bool fine, const Grid& grid) {
  const double step = fine ? 0.1 : grid.step;
  const double dx = arrow == Arrow::kLeft ? -step : arrow == Arrow::kRight ? step : 0;
  const double dy = arrow == Arrow::kUp ? -step : arrow == Arrow::kDown ? step : 0;
  return MoveObjects(doc, doc.selection().objects(), dx, dy, kKeyMerge);
}

// Changes all selected objects in one Apply, keeping their top-left corners. It shares kKeyMerge
// with KeyMove, so moves and resizes that alternate on one selection join into one undo step.
std::string KeyResize(Document& doc, Arrow arrow, bool fine, const Grid& grid) {
  const double step = fine ? 0.1 : grid.step;
  const std::vector<ObjectPath> objects = doc.selection().objects();
  Apply(doc, "大小", [&](TemplateModel& m) {
    for (const ObjectPath& path : objects) {
      if (ReportObject* o = FindObject(m, path)) {
        RectMM& r = ObjectRect(*o);
        // Right and down enlarge, left and up shrink: a width of 1.5 with a step of 2 goes to -0.5
        // and is held at 0. Further presses there change nothing and record nothing.
        if (arrow == Arrow::kLeft || arrow == Arrow::kRight)
          r.width = Clamp(Round2(r.width + (arrow == Arrow::kRight ? step : -step)), 0, 1000);
        else
          r.height = Clamp(Round2(r.height + (arrow == Arrow::kDown ? step : -step)), 0, 1000);
      }
    }
  }, std::nullopt, kKeyMerge);
  return {};
}

}  // namespace rpt::design
