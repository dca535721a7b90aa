// The property sheet: one table of rows for the object kinds, one for bands.
#include "reports/designer/property_sheet.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include <QString>

#include "platform/text/number_format.h"
#include "reports/designer/commands.h"
#include "reports/designer/outline_model.h"

namespace rpt::design {
namespace {

// Object kinds as bits, in the order of the ReportObject variant.
enum : unsigned { kText = 1, kPicture = 2, kRich = 4, kAll = 7 };
// The bit follows the position in the ReportObject variant, so reordering that variant without the
// enum would give objects the wrong rows. Index 0 gives 1 (kText), index 2 gives 1u << 2 = 4
// (kRich).
unsigned KindBit(const ReportObject& o) { return 1u << o.index(); }

// These are plain C strings, so comparing two of them compares pointers. Comparisons need a
// std::string on one side, as in ParseCheck.
const char* const kYes = "1";
const char* const kNo = "0";

std::string Num(double v) { return morvex::FormatGeneral(v); }
// Builds the refusal that SetProperty returns for a number row: "字号" with 1 and 500 gives
// "字号必须在1到500之间！".
std::string OutOfRange(const std::string& label, double min, double max) {
  return label + "必须在" + Num(min) + "到" + Num(max) + "之间！";
}

// A typed number, kept to two decimals; false when the text is no finite number.
bool ParseNumber(const std::string& text, double& out) {
  // Surrounding blanks are accepted. Rounding comes before the caller's range check, so 500.004
  // counts as 500 and passes a maximum of 500. On failure `out` keeps its old value.
  const QString t = QString::fromStdString(text).trimmed();
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  out = Round2(v);
  // A small negative entry such as -0.001 can round to negative zero, which compares equal to 0.
  // The assignment replaces it with positive zero, so the sign does not reach the shown text.
  if (out == 0) out = 0;  // no "-0"
  return true;
}

// The caption of each value of an enumeration, in the order of its values.
template <class E>
struct Captions {
  std::vector<std::pair<E, std::string>> items;
  // Gives an empty text for a value that has no entry in the list.
  std::string of(E v) const {
    for (const auto& [e, c] : items)
      if (e == v) return c;
    return {};
  }
  // An unknown caption returns false and leaves `out` as it was. ChoiceRow relies on this because
  // it passes the object's own field as `out`.
  bool parse(const std::string& caption, E& out) const {
    for (const auto& [e, c] : items)
      if (c == caption) return out = e, true;
    return false;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.second);
    return out;
  }
};
// clang-format off
const Captions<HAlign> kHAligns{{{HAlign::kLeft, "左"}, {HAlign::kCenter, "居中"}, {HAlign::kRight, "右"}}};
const Captions<VAlign> kVAligns{{{VAlign::kTop, "上"}, {VAlign::kCenter, "居中"}, {VAlign::kBottom, "下"}}};
const Captions<PictureFit> kFits{
    {{PictureFit::kStretch, "拉伸"}, {PictureFit::kKeepAspect, "保持比例"}, {PictureFit::kNone, "原始大小"}}};
// clang-format on

std::string FrameText(const Frame& f) {
  // The sides are appended in the fixed order 左, 上, 右, 下, which is the order ParseFrame expects
  // back. A frame without sides becomes "无", so the row of a single object is not blank.
  std::string s;
  if (f.left) s += "左";
  if (f.top) s += "上";
  if (f.right) s += "右";
  if (f.bottom) s += "下";
  return s.empty() ? "无" : s;
}
// Consumes the text from the front, testing each side once in the order 左上右下. "左下" leaves nothing
// over and is accepted. With "上左", 上 is removed, the turn of 左 has already passed, and the
// remainder makes it fail.
bool ParseFrame(const std::string& text, Frame& f) {
  if (text == "无") return f.left = f.top = f.right = f.bottom = false, true;
  Frame sides;
  // The result is collected in a separate Frame with its sides cleared, so a text that fails
  // halfway does not touch `f`.
  sides.left = sides.top = sides.right = sides.bottom = false;
  std::string rest = text;
  for (auto [side, flag] : {std::pair{"左", &Frame::left},
                            {"上", &Frame::top},
                            {"右", &Frame::right},
                            {"下", &Frame::bottom}}) {
    if (rest.rfind(side, 0) == 0) {
      sides.*flag = true;
      // Erases the byte length of the side's text, since one Chinese character takes several bytes
      // in a std::string.
      rest.erase(0, std::string(side).size());
    }
  }
  // An empty text is refused rather than read as no sides; that state has its own spelling, "无".
  if (!rest.empty() || text.empty()) return false;
  // Copies the four flags one by one instead of the whole Frame, so the line width in `f` survives
  // a change of sides.
  f.left = sides.left, f.top = sides.top, f.right = sides.right, f.bottom = sides.bottom;
  return true;
}

// Accepts exactly "1" or "0". `out` is written after the test, so a refused text leaves the
// caller's field alone.
bool ParseCheck(const std::string& text, bool& out) {
  if (text != kYes && text != kNo) return false;
  out = text == kYes;
  return true;
}

// ---- Object rows

TextObject& T(ReportObject& o) { return std::get<TextObject>(o); }
// std::get throws if the object is of another kind. The rows that use T are marked kText alone,
// and the mask test in SheetRows and FindObjectProp keeps them away from pictures and rich texts.
const TextObject& T(const ReportObject& o) { return std::get<TextObject>(o); }
// The explicit return type makes the visit yield a reference into the object; a deduced type would
// be a copy, and writes have to reach the object itself. Each kind in the variant must have a
// `frame` member for this to compile.
Frame& FrameOf(ReportObject& o) {
  return std::visit([](auto& x) -> Frame& { return x.frame; }, o);
}
std::string& NameOf(ReportObject& o) {
  return std::visit([](auto& x) -> std::string& { return x.name; }, o);
}

// One row of the object table. Number rows give `number` and a range; the others
// read with `get` and write with `set` (false for a value not of the row's form).
struct ObjectProp {
  const char* label;
  Editor editor;
  unsigned kinds;
  std::vector<std::string> choices = {};
  double min = 0, max = 0;
  std::function<double&(ReportObject&)> number = nullptr;
  std::function<std::string(const ReportObject&)> get = nullptr;
  std::function<bool(ReportObject&, const std::string&)> set = nullptr;

  // `number` decides which form a row has, and SetProperty tests it in the same way. A row
  // therefore needs either `number` or both `get` and `set`.
  std::string read(const ReportObject& o) const {
    return number ? Num(number(const_cast<ReportObject&>(o))) : get(o);  // number only reads here
  }
};

// Leaves `get` and `set` null. Parsing, rounding and the range check are done once in SetProperty,
// which then writes through the reference that `field` returns.
ObjectProp NumberRow(const char* label, unsigned kinds, double min, double max,
                     std::function<double&(ReportObject&)> field) {
  return {label, Editor::kNumber, kinds, {}, min, max, std::move(field)};
}
ObjectProp CheckRow(const char* label, unsigned kinds, std::function<bool&(ReportObject&)> field) {
  ObjectProp p{label, Editor::kCheck, kinds};
  p.get = [field](const ReportObject& o) {
    return field(const_cast<ReportObject&>(o)) ? kYes : kNo;
  };
  // ParseCheck writes straight into the object's field, and does so only when the text is valid.
  p.set = [field](ReportObject& o, const std::string& v) { return ParseCheck(v, field(o)); };
  return p;
}
// The lambdas keep a reference to `captions`, so the table passed in must outlive the row; the
// namespace constants above do. The choice texts, in contrast, are copied when the row is built.
template <class E>
ObjectProp ChoiceRow(const char* label, unsigned kinds, const Captions<E>& captions,
                     std::function<E&(ReportObject&)> field) {
  ObjectProp p{label, Editor::kChoice, kinds, captions.texts()};
  p.get = [&captions, field](const ReportObject& o) {
    return captions.of(field(const_cast<ReportObject&>(o)));
  };
  p.set = [&captions, field](ReportObject& o, const std::string& v) {
    return captions.parse(v, field(o));
  };
  return p;
}

// The table is built on the first call and kept. Its order is the order of the rows in the sheet,
// and its labels are the keys that FindObjectProp looks up, so a label must be unique among the
// rows that one kind shows.
const std::vector<ObjectProp>& ObjectProps() {
  static const std::vector<ObjectProp> props = {
      // clang-format off
      {"名称", Editor::kText, kAll, {}, 0, 0, nullptr, [](const ReportObject& o) { return ObjectName(o); },
       [](ReportObject& o, const std::string& v) { return NameOf(o) = v, true; }},
      NumberRow("左", kAll, -1000, 1000, [](ReportObject& o) -> double& { return ObjectRect(o).left; }),
      NumberRow("上", kAll, -1000, 1000, [](ReportObject& o) -> double& { return ObjectRect(o).top; }),
      NumberRow("宽", kAll, 0, 1000, [](ReportObject& o) -> double& { return ObjectRect(o).width; }),
      NumberRow("高", kAll, 0, 1000, [](ReportObject& o) -> double& { return ObjectRect(o).height; }),
      {"字体", Editor::kFont, kText, {}, 0, 0, nullptr, [](const ReportObject& o) { return T(o).font.family; },
       [](ReportObject& o, const std::string& v) { return !v.empty() && (T(o).font.family = v, true); }},
      NumberRow("字号", kText, 1, 500, [](ReportObject& o) -> double& { return T(o).font.size; }),
      CheckRow("粗体", kText, [](ReportObject& o) -> bool& { return T(o).font.bold; }),
      CheckRow("斜体", kText, [](ReportObject& o) -> bool& { return T(o).font.italic; }),
      CheckRow("下划线", kText, [](ReportObject& o) -> bool& { return T(o).font.underline; }),
      {"颜色", Editor::kColor, kText, {}, 0, 0, nullptr, [](const ReportObject& o) { return ColorText(T(o).color); },
       [](ReportObject& o, const std::string& v) { return ParseColor(v, T(o).color); }},
      {"背景色", Editor::kBackground, kText, {}, 0, 0, nullptr,
       [](const ReportObject& o) { return T(o).hasFill ? ColorText(T(o).fill) : std::string("无"); },
       [](ReportObject& o, const std::string& v) {
         // Turning the background off clears the flag and leaves `fill` itself unchanged.
         if (v == "无") return T(o).hasFill = false, true;
         // The colour is parsed into a local first, so a malformed one is refused before `hasFill`
         // is switched on.
         std::uint32_t c = 0;
         if (!ParseColor(v, c)) return false;
         T(o).hasFill = true;
         T(o).fill = c;
         return true;
       }},
      ChoiceRow<HAlign>("水平对齐", kText, kHAligns, [](ReportObject& o) -> HAlign& { return T(o).align; }),
      ChoiceRow<VAlign>("垂直对齐", kText, kVAligns, [](ReportObject& o) -> VAlign& { return T(o).valign; }),
      CheckRow("自动换行", kText, [](ReportObject& o) -> bool& { return T(o).wrap; }),
      CheckRow("按原文显示", kText, [](ReportObject& o) -> bool& { return T(o).literal; }),
      {"显示格式", Editor::kEditableChoice, kText, {"0.00", "#,##0.00", "0.##"}, 0, 0, nullptr,
       [](const ReportObject& o) { return T(o).format; },
       [](ReportObject& o, const std::string& v) { return T(o).format = v, true; }},
      {"边框", Editor::kFrame, kAll, {}, 0, 0, nullptr,
       [](const ReportObject& o) { return FrameText(FrameOf(const_cast<ReportObject&>(o))); },
       [](ReportObject& o, const std::string& v) { return ParseFrame(v, FrameOf(o)); }},
      NumberRow("边框线宽", kAll, 0, 10, [](ReportObject& o) -> double& { return FrameOf(o).width; }),
      {"内容", Editor::kExpression, kText, {}, 0, 0, nullptr, [](const ReportObject& o) { return T(o).content; },
       [](ReportObject& o, const std::string& v) { return T(o).content = v, true; }},
      ChoiceRow<PictureFit>("缩放", kPicture, kFits,
                            [](ReportObject& o) -> PictureFit& { return std::get<PictureObject>(o).fit; }),
      CheckRow("跨页", kRich, [](ReportObject& o) -> bool& { return std::get<RichTextObject>(o).split; }),
      // clang-format on
  };
  return props;
}

// Combines the kinds of the selected objects: a text and a picture give 1 | 2 = 3. Paths that no
// longer lead to an object are skipped, so the mask can be 0 even for a non-empty list.
unsigned SelectedKinds(const TemplateModel& model, const std::vector<ObjectPath>& objects) {
  unsigned mask = 0;
  for (const ObjectPath& p : objects)
    if (const ReportObject* o = FindObject(model, p)) mask |= KindBit(*o);
  return mask;
}

// A row fits when its kinds cover the whole mask. For mask 3, 左 (kAll) gives 7 & 3 = 3 and is
// found, while 内容 (kText) gives 1 & 3 = 1 and is not. Mask 0 matches any row, so the caller has to
// check for an empty selection itself.
const ObjectProp* FindObjectProp(const std::string& label, unsigned mask) {
  for (const ObjectProp& p : ObjectProps())
    if (p.label == label && (p.kinds & mask) == mask) return &p;
  return nullptr;
}

// ---- Band rows

bool IsData(BandKind k) { return k == BandKind::kMasterData || k == BandKind::kDetailData; }
bool IsHeader(BandKind k) { return k == BandKind::kPageHeader || k == BandKind::kColumnHeader; }
bool IsDetail(BandKind k) { return k == BandKind::kDetailData; }
// Takes a parameter it ignores so that it fits the `shown` function pointer of BandProp.
bool Always(BandKind) { return true; }

struct BandProp {
  const char* label;
  Editor editor;
  bool (*shown)(BandKind);
  std::function<std::string(const Band&)> get;
  std::function<bool(Band&, const std::string&)> set;  // 类型 and 高度 go through their commands
};

// As with the object table, the order here is the order shown. A row with a null `set` needs its
// own branch in SetBandProperty that returns before the general write.
const std::vector<BandProp>& BandProps() {
  static const std::vector<BandProp> props = {
      // clang-format off
      {"类型", Editor::kChoice, Always, [](const Band& b) { return std::string(BandCaption(b.kind)); }, nullptr},
      {"名称", Editor::kText, Always, [](const Band& b) { return b.name; },
       [](Band& b, const std::string& v) { return b.name = v, true; }},
      {"高度", Editor::kNumber, Always, [](const Band& b) { return Num(b.height); }, nullptr},
      {"数据集", Editor::kEditableChoice, IsData, [](const Band& b) { return b.dataset; },
       [](Band& b, const std::string& v) { return !v.empty() && (b.dataset = v, true); }},
      {"过滤条件", Editor::kExpression, IsData, [](const Band& b) { return b.filter; },
       [](Band& b, const std::string& v) { return b.filter = v, true; }},
      {"自动伸展", Editor::kCheck, Always, [](const Band& b) { return std::string(b.stretch ? kYes : kNo); },
       [](Band& b, const std::string& v) { return ParseCheck(v, b.stretch); }},
      {"每页重复", Editor::kCheck, IsHeader, [](const Band& b) { return std::string(b.repeat ? kYes : kNo); },
       [](Band& b, const std::string& v) { return ParseCheck(v, b.repeat); }},
      {"明细字段", Editor::kText, IsDetail, [](const Band& b) { return b.keyField; },
       [](Band& b, const std::string& v) { return b.keyField = v, true; }},
      {"主字段", Editor::kText, IsDetail, [](const Band& b) { return b.masterField; },
       [](Band& b, const std::string& v) { return b.masterField = v, true; }},
      // clang-format on
  };
  return props;
}

// The kinds the 类型 row offers: those valid at the band's place, without the data
// kinds when the band has no data set and none is bound.
std::vector<BandKind> OfferedKinds(const Document& doc, const BandPath& path,
                                   const std::vector<std::string>& dataSets) {
  // The band is dereferenced without a test, so `path` must lead to a band. SheetRows and
  // SetBandProperty both look it up before calling.
  const Band& band = *FindBand(doc.model(), path);
  std::vector<BandKind> out;
  // The band's present kind passes the filter even if it is a data kind without a data set, so the
  // row can still offer the value it shows.
  for (BandKind k : KindsAt(doc, path))
    if (k == band.kind || !IsData(k) || !band.dataset.empty() || !dataSets.empty())
      out.push_back(k);
  return out;
}

// An empty result means either that the entry was applied or that it was ignored, as for a missing
// band, a row not shown for this kind or a value of the wrong form. A non-empty result is the
// refusal to show.
std::string SetBandProperty(Document& doc, const BandPath& path, const std::string& label,
                            const std::string& value, const std::vector<std::string>& dataSets) {
  const Band* band = FindBand(doc.model(), path);
  if (!band) return {};
  const BandProp* prop = nullptr;
  for (const BandProp& p : BandProps())
    if (p.label == label && p.shown(band->kind)) prop = &p;
  if (!prop) return {};
  if (label == "类型") {
    // Searches the same list that SheetRows offers, so a caption not on offer is ignored. The
    // first bound data set goes along when the band has none of its own; otherwise an empty name
    // is passed.
    for (BandKind k : OfferedKinds(doc, path, dataSets))
      if (value == BandCaption(k))
        return SetBandKind(doc, path, k,
                           band->dataset.empty() && !dataSets.empty() ? dataSets.front() : "");
    return {};
  }
  if (label == "高度") {
    double h = 0;
    // This covers text that is no number. A parsed height goes to SetBandHeight, whose answer is
    // returned as it is.
    if (!ParseNumber(value, h)) return OutOfRange("高度", 0, 1000);
    return SetBandHeight(doc, path, h);
  }
  // The band's own path is handed over so that its present name can be told apart from names used
  // elsewhere.
  if (label == "名称")
    if (std::string used = NameInUse(doc.model(), value, nullptr, &path); !used.empty())
      return used;
  // The entry is tried on a copy. The model is written in the Apply step below, so returning
  // before it leaves the document and its undo history untouched.
  Band changed = *band;
  if (!prop->set(changed, value)) return {};
  if (IsDetail(changed.kind) && changed.keyField.empty() != changed.masterField.empty())
    return "明细字段和主字段必须同时指定！";
  Apply(doc, QString::fromStdString(label),
        [&](TemplateModel& m) { *FindBand(m, path) = changed; });
  return {};
}

}  // namespace

std::string ColorText(std::uint32_t rgb) {
  // Eight characters hold "#", six digits and the terminating zero. The mask drops anything above
  // 24 bits, which would otherwise need more digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return buf;
}

// Digits may be upper or lower case, while ColorText writes upper case. Each digit shifts the
// value by four bits: the last two of "#00001a" give 1, then 1 * 16 + 10 = 26. `rgb` is assigned
// after the whole text has passed, so setters can hand in the object's field directly.
bool ParseColor(const std::string& text, std::uint32_t& rgb) {
  if (text.size() != 7 || text[0] != '#') return false;
  std::uint32_t v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  rgb = v;
  return true;
}

std::vector<PropertyRow> SheetRows(const Document& doc, const std::vector<std::string>& dataSets) {
  const TemplateModel& model = doc.model();
  const Selection& sel = doc.selection();
  std::vector<PropertyRow> rows;
  // A selected band takes precedence over objects, and SetProperty decides in the same order, so
  // the rows shown and the entry refer to the same target.
  if (const std::optional<BandPath>& path = sel.band()) {
    const Band* band = FindBand(model, *path);
    if (!band) return rows;
    for (const BandProp& p : BandProps()) {
      if (!p.shown(band->kind)) continue;
      PropertyRow row{p.label, p.editor, p.get(*band)};
      // These two rows get their choices here because they depend on the document and on the bound
      // data sets, which the static table cannot know.
      if (row.label == "类型")
        for (BandKind k : OfferedKinds(doc, *path, dataSets)) row.choices.push_back(BandCaption(k));
      if (row.label == "数据集") row.choices = dataSets;
      rows.push_back(std::move(row));
    }
    return rows;
  }
  const unsigned mask = SelectedKinds(model, sel.objects());
  // Needed because mask 0 would pass the test below for each row and list the full table for an
  // empty selection.
  if (mask == 0) return rows;
  for (const ObjectProp& p : ObjectProps()) {
    if ((p.kinds & mask) != mask) continue;
    PropertyRow row{p.label, p.editor, {}, false, p.choices};
    // A flag marks the first object found, since an empty value is a valid one and cannot serve as
    // the sign that nothing was read yet.
    bool first = true;
    for (const ObjectPath& path : sel.objects()) {
      const ReportObject* o = FindObject(model, path);
      if (!o) continue;
      // Values are compared as the texts the row would show. With widths 20, 20 and 30 the row
      // takes "20", stays unmixed at the second object and becomes mixed at the third.
      const std::string v = p.read(*o);
      if (first)
        row.value = v, first = false;
      else if (v != row.value)
        row.mixed = true;
    }
    // Without this the value of the first object would appear to hold for the whole selection.
    if (row.mixed) row.value.clear();
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string SetProperty(Document& doc, const std::string& label, const std::string& value,
                        const std::vector<std::string>& dataSets) {
  const Selection& sel = doc.selection();
  if (sel.band()) return SetBandProperty(doc, *sel.band(), label, value, dataSets);
  // Held by value, so the list being walked stays the same while Apply runs.
  const std::vector<ObjectPath> objects = sel.objects();
  const ObjectProp* prop = FindObjectProp(label, SelectedKinds(doc.model(), objects));
  // The test for an empty list matters because FindObjectProp finds a row even for mask 0.
  if (objects.empty() || !prop) return {};
  double number = 0;
  if (prop->number) {
    // The range applies to the rounded number: 0.996 becomes 1 and is accepted as a 字号, while 0.99
    // is refused. One parsed value is then written to all selected objects.
    if (!ParseNumber(value, number) || number < prop->min || number > prop->max)
      return OutOfRange(label, prop->min, prop->max);
  }
  // An empty name skips both checks and may be given to several objects at once. The std::string
  // makes this a comparison of text instead of pointers.
  if (prop->label == std::string("名称") && !value.empty()) {
    // One name for several objects would be a duplicate by itself, so it is refused without
    // searching the model.
    if (objects.size() > 1) return "名称[" + value + "]已被使用！";
    if (std::string used = NameInUse(doc.model(), value, &objects.front(), nullptr); !used.empty())
      return used;
  }
  Apply(doc, QString::fromStdString(label), [&](TemplateModel& m) {
    // Earlier objects may already be written when a setter refuses, so the whole model is kept to
    // put back. This makes the entry apply to all selected objects or to none.
    const TemplateModel before = m;
    for (const ObjectPath& path : objects) {
      ReportObject* o = FindObject(m, path);
      if (!o) continue;
      if (prop->number) {
        prop->number(*o) = number;
      } else if (!prop->set(*o, value)) {
        m = before;  // not of the row's form: nothing changes
        return;
      }
    }
  });
  return {};
}

}  // namespace rpt::design
