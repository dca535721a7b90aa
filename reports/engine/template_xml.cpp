// Template file reader and writer over pugixml.
#include "reports/engine/template_xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/fs/atomic_file.h"
#include "platform/text/number_format.h"
#include "reports/engine/errors.h"

namespace rpt {
namespace {

// Turns template XML into a TemplateModel and back. Reading checks the bytes as UTF-8, parses them
// with pugixml and walks root, pages, bands and objects from the top down, handing the default
// font along; the first bad element or value ends it with a TemplateError that carries the file
// name and a line. Writing walks the same tree and leaves out many values that equal the reader's
// defaults, so a default changed on one side must be changed on the other. Loading a path that
// does not exist gives an empty template instead of an error.
struct BandKindEntry {
  BandKind kind;
  const char* name;
};
// Reader and writer both scan this table, so a new BandKind needs a row here: without one its name
// is rejected on reading and written as an empty kind.
constexpr BandKindEntry kBandKinds[] = {
    {BandKind::kOverlay, "overlay"},           {BandKind::kReportTitle, "reportTitle"},
    {BandKind::kPageHeader, "pageHeader"},     {BandKind::kColumnHeader, "columnHeader"},
    {BandKind::kMasterData, "masterData"},     {BandKind::kDetailData, "detailData"},
    {BandKind::kFooter, "footer"},             {BandKind::kPageFooter, "pageFooter"},
    {BandKind::kReportSummary, "reportSummary"},
};

struct PaperEntry {
  const char* name;
  double width, height;
};
// Portrait sizes, shorter side first. Custom is not listed because ReadPage takes its size from
// the attributes.
constexpr PaperEntry kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250}, {"Letter", 215.9, 279.4},
};

// Folds only A to Z, so "a4" equals "A4" while Chinese text must match byte for byte. The sizes
// are compared first because std::equal reads b for the whole length of a.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return low(x) == low(y);
         });
}

// Takes the count of continuation bytes from the lead byte, then tests them. For E5 AE 8B ("宋") n
// is 2, both following bytes start with the bits 10, and i moves on by 3. Empty input is valid.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c < 0x80) n = 0;
    else if (c >= 0xC2 && c < 0xE0) n = 1;
    else if (c >= 0xE0 && c < 0xF0) n = 2;
    else if (c >= 0xF0 && c < 0xF5) n = 3;
    else return false;
    // i + n is the index of the character's last byte, so a character cut off by the end is
    // refused before the loop below could read past it.
    if (i + n >= s.size() && n > 0) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

// Reads the elements of one document, with the file name and the line table for errors.
class Reader {
 public:
  // The bytes are only viewed, so the caller's buffer must outlive the Reader; the file name is
  // copied.
  Reader(std::string_view bytes, std::string_view fileName) : bytes_(bytes), file_(fileName) {}

  TemplateModel Read() {
    if (!ValidUtf8(bytes_)) Fail(1, "文件不是UTF-8编码的报表模板");
    pugi::xml_document doc;
    // load_buffer parses a copy, so bytes_ stays intact for LineOf. parse_ws_pcdata_single keeps
    // blank text that is an element's sole child, so a Text object holding one space is not read
    // as empty. The fixed encoding keeps pugixml from guessing.
    pugi::xml_parse_result result = doc.load_buffer(
        bytes_.data(), bytes_.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
        pugi::encoding_utf8);
    if (!result) Fail(LineOf(result.offset), ParseDetail(result.status));
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "Report") != 0)
      Fail(LineOf(root.offset_debug()), "根元素不是Report（只能读取本软件格式的报表模板）");
    TemplateModel model;
    model.pages.clear();
    model.version = Int(root, "version", 1);
    // A newer format is refused before the other attributes and the children are read. A missing
    // version counts as 1.
    if (model.version > kTemplateVersion)
      Fail(LineOf(root.offset_debug()),
           "模板格式版本[" + morvex::FormatGeneral(static_cast<double>(model.version)) + "]高于本软件支持的版本");
    if (model.version < 1) BadValue(root, "version");
    model.title = root.attribute("title").as_string();
    std::string dialog = root.attribute("printDialog").as_string("auto");
    if (dialog == "auto") model.printDialog = PrintDialogMode::kAuto;
    else if (dialog == "yes") model.printDialog = PrintDialogMode::kYes;
    else if (dialog == "no") model.printDialog = PrintDialogMode::kNo;
    else BadValue(root, "printDialog");
    if (root.attribute("font")) model.defaultFont.family = root.attribute("font").as_string();
    model.defaultFont.size = Num(root, "fontSize", model.defaultFont.size);
    // This loop must stay after the font attributes: ReadPage hands the default font down to the
    // Text objects, which copy it. Nodes that are not elements are skipped.
    for (pugi::xml_node n : root.children()) {
      if (n.type() != pugi::node_element) continue;
      std::string name = n.name();
      if (name == "Variable") {
        model.variables.push_back({n.attribute("name").as_string(), n.attribute("value").as_string()});
        if (model.variables.back().name.empty()) BadValue(n, "name");
      } else if (name == "Page") {
        model.pages.push_back(ReadPage(n, model.defaultFont));
      } else {
        Fail(LineOf(n.offset_debug()), "未知的元素[" + name + "]");
      }
    }
    // A Report without Page elements gets the same default page as Empty(), so a parsed model has
    // at least one page.
    if (model.pages.empty()) model.pages.emplace_back();
    return model;
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& detail) const {
    throw TemplateError(msg::TemplateFormat(file_, line, detail));
  }
  // Gives the line of the element, not of the attribute, and quotes the value; an absent attribute
  // shows as an empty one.
  [[noreturn]] void BadValue(pugi::xml_node n, const char* attr) const {
    Fail(LineOf(n.offset_debug()),
         std::string("属性[") + attr + "]的值[" + n.attribute(attr).as_string() + "]无效");
  }

  int LineOf(std::ptrdiff_t offset) const {
    if (offset < 0) return 1;
    std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(offset), bytes_.size());
    return 1 + static_cast<int>(std::count(bytes_.begin(), bytes_.begin() + end, '\n'));
  }

  static std::string ParseDetail(pugi::xml_parse_status status) {
    switch (status) {
      case pugi::status_no_document_element: return "文件为空或没有根元素";
      case pugi::status_end_element_mismatch: return "元素没有正确结束（文件可能不完整）";
      case pugi::status_unrecognized_tag: return "无法识别的标记";
      case pugi::status_bad_attribute: return "属性格式错误";
      default: return "不是有效的XML文件";
    }
  }

  // An absent attribute gives def unchecked; a present one must parse and lie within plus or minus
  // 1e6. The test v != v catches NaN, which both range comparisons would let through.
  double Num(pugi::xml_node n, const char* attr, double def) const {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    double v = 0;
    if (!morvex::TryStrToFloat(a.as_string(), v) || v != v || v > 1e6 || v < -1e6) BadValue(n, attr);
    return v;
  }
  int Int(pugi::xml_node n, const char* attr, int def) const {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    std::int32_t v = 0;
    if (!morvex::TryStrToInt(a.as_string(), v)) BadValue(n, attr);
    return v;
  }
  // Only these four lower-case spellings count; anything else, an empty value included, is an
  // error and does not fall back to def.
  bool Flag(pugi::xml_node n, const char* attr, bool def) const {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    std::string v = a.as_string();
    if (v == "1" || v == "true") return true;
    if (v == "0" || v == "false") return false;
    BadValue(n, attr);
  }
  // Needs '#' and exactly six hex digits in either case, read from the left: "#FF8000" goes
  // through 15, 255 and 4088 and ends at 0xFF8000.
  std::uint32_t Color(pugi::xml_node n, const char* attr, std::uint32_t def) const {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return def;
    std::string v = a.as_string();
    if (v.size() != 7 || v[0] != '#') BadValue(n, attr);
    std::uint32_t c = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      char ch = v[i];
      int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) BadValue(n, attr);
      c = c * 16 + static_cast<std::uint32_t>(d);
    }
    return c;
  }

  PageSpec ReadPage(pugi::xml_node n, const FontSpec& font) {
    PageSpec page;
    page.paper = n.attribute("paper").as_string("A4");
    // Any spelling of Custom is stored as "Custom", because SerializeTemplate compares it exactly
    // when deciding whether to write the size. Other papers keep the file's spelling.
    if (EqualNoCase(page.paper, "Custom")) {
      page.paper = "Custom";
      page.width = Num(n, "width", 210);
      page.height = Num(n, "height", 297);
    } else if (!PaperSize(page.paper, page.width, page.height)) {
      BadValue(n, "paper");
    }
    if (page.width < 10 || page.height < 10) BadValue(n, "width");
    std::string o = n.attribute("orientation").as_string("portrait");
    if (o == "portrait") page.orientation = Orientation::kPortrait;
    else if (o == "landscape") page.orientation = Orientation::kLandscape;
    else BadValue(n, "orientation");
    page.marginLeft = Num(n, "marginLeft", 10);
    page.marginTop = Num(n, "marginTop", 10);
    page.marginRight = Num(n, "marginRight", 10);
    page.marginBottom = Num(n, "marginBottom", 10);
    // paperWidth() and paperHeight() depend on the orientation, so it must be set before this
    // check. On landscape A4 the top and bottom margins must add up to less than 210, not 297.
    if (page.marginLeft < 0 || page.marginTop < 0 || page.marginRight < 0 || page.marginBottom < 0 ||
        page.marginLeft + page.marginRight >= page.paperWidth() ||
        page.marginTop + page.marginBottom >= page.paperHeight())
      Fail(LineOf(n.offset_debug()), "页边距超出了纸张");
    for (pugi::xml_node b : n.children()) {
      if (b.type() != pugi::node_element) continue;
      if (std::strcmp(b.name(), "Band") != 0)
        Fail(LineOf(b.offset_debug()), std::string("未知的元素[") + b.name() + "]");
      page.bands.push_back(ReadBand(b, font, nullptr));
    }
    return page;
  }

  // Reads a band and, by recursion, the bands inside it. The parent serves only the nesting check
  // and is not kept, so passing the address of a local band is enough.
  Band ReadBand(pugi::xml_node n, const FontSpec& font, const Band* parent) {
    Band band;
    band.line = LineOf(n.offset_debug());
    std::string kind = n.attribute("kind").as_string();
    bool known = false;
    // band.kind starts as kMasterData, so only the known flag tells a failed lookup. A missing
    // kind attribute arrives as an empty name and fails too.
    for (const BandKindEntry& e : kBandKinds)
      if (kind == e.name) band.kind = e.kind, known = true;
    if (!known) Fail(band.line, "未知的带区类型[" + kind + "]");
    bool isData = band.kind == BandKind::kMasterData || band.kind == BandKind::kDetailData;
    bool nested = band.kind == BandKind::kDetailData || band.kind == BandKind::kFooter;
    bool parentIsData = parent && (parent->kind == BandKind::kMasterData ||
                                   parent->kind == BandKind::kDetailData);
    // Detail and footer bands need a data band as parent, and a data band takes no other kinds. A
    // footer in masterData compares true with true and passes; one directly on the page compares
    // true with false and fails.
    if (nested != parentIsData)
      Fail(band.line, nested ? "带区[" + kind + "]只能放在数据带区内" : "带区[" + kind + "]不能放在其他带区内");
    band.name = n.attribute("name").as_string();
    band.height = Num(n, "height", 0);
    if (band.height < 0) BadValue(n, "height");
    band.dataset = n.attribute("dataset").as_string();
    band.filter = n.attribute("filter").as_string();
    band.stretch = Flag(n, "stretch", false);
    band.repeat = Flag(n, "repeat", true);
    band.keyField = n.attribute("keyField").as_string();
    band.masterField = n.attribute("masterField").as_string();
    if (isData && band.dataset.empty()) Fail(band.line, "数据带区没有指定数据集（dataset）");
    // The two fields form one link, so both or neither must be given; a detail band without them
    // is accepted.
    if (band.kind == BandKind::kDetailData && (band.keyField.empty() != band.masterField.empty()))
      Fail(band.line, "明细带区的keyField和masterField必须同时指定");
    // Bands go to children and the rest to objects, each in file order; how the two were mixed is
    // not kept.
    for (pugi::xml_node c : n.children()) {
      if (c.type() != pugi::node_element) continue;
      std::string name = c.name();
      if (name == "Band") {
        band.children.push_back(ReadBand(c, font, &band));
      } else if (name == "Text") {
        band.objects.emplace_back(ReadText(c, font));
      } else if (name == "Picture") {
        PictureObject p;
        ReadCommon(c, p.name, p.rect, p.frame, p.line);
        std::string fit = c.attribute("fit").as_string("stretch");
        if (fit == "stretch") p.fit = PictureFit::kStretch;
        else if (fit == "keep") p.fit = PictureFit::kKeepAspect;
        else if (fit == "none") p.fit = PictureFit::kNone;
        else BadValue(c, "fit");
        band.objects.emplace_back(std::move(p));
      } else if (name == "RichText") {
        RichTextObject r;
        ReadCommon(c, r.name, r.rect, r.frame, r.line);
        r.split = Flag(c, "split", false);
        band.objects.emplace_back(std::move(r));
      } else {
        Fail(LineOf(c.offset_debug()), "未知的对象类型[" + name + "]");
      }
    }
    return band;
  }

  // Fills what the three object types share, through references because they have no common base.
  // Width and height may be zero but not negative; left and top may be negative.
  void ReadCommon(pugi::xml_node n, std::string& name, RectMM& rect, Frame& frame, int& line) {
    line = LineOf(n.offset_debug());
    name = n.attribute("name").as_string();
    rect.left = Num(n, "left", 0);
    rect.top = Num(n, "top", 0);
    rect.width = Num(n, "width", 0);
    rect.height = Num(n, "height", 0);
    if (rect.width < 0) BadValue(n, "width");
    if (rect.height < 0) BadValue(n, "height");
    std::string f = n.attribute("frame").as_string("none");
    if (f == "all") {
      frame.left = frame.top = frame.right = frame.bottom = true;
    } else if (f != "none" && !f.empty()) {
      // Splits at commas, so "l,b" frames left and bottom. Blanks are not trimmed: "l, b" fails on
      // " b".
      std::stringstream ss(f);
      std::string side;
      while (std::getline(ss, side, ',')) {
        if (side == "l") frame.left = true;
        else if (side == "t") frame.top = true;
        else if (side == "r") frame.right = true;
        else if (side == "b") frame.bottom = true;
        else BadValue(n, "frame");
      }
    }
    frame.width = Num(n, "frameWidth", frame.width);
    if (frame.width < 0 || frame.width > 10) BadValue(n, "frameWidth");
  }

  TextObject ReadText(pugi::xml_node n, const FontSpec& font) {
    TextObject t;
    ReadCommon(n, t.name, t.rect, t.frame, t.line);
    // Family and size are inherited from the default font when absent; bold, italic and underline
    // are not and fall back to off.
    t.font = font;
    if (n.attribute("font")) t.font.family = n.attribute("font").as_string();
    t.font.size = Num(n, "size", font.size);
    if (t.font.size <= 0 || t.font.size > 500) BadValue(n, "size");
    t.font.bold = Flag(n, "bold", false);
    t.font.italic = Flag(n, "italic", false);
    t.font.underline = Flag(n, "underline", false);
    t.color = Color(n, "color", 0);
    // The attribute's presence turns the background on, so the default passed to Color is never
    // used here.
    if (n.attribute("fill")) {
      t.hasFill = true;
      t.fill = Color(n, "fill", 0xFFFFFF);
    }
    std::string a = n.attribute("align").as_string("left");
    if (a == "left") t.align = HAlign::kLeft;
    else if (a == "center") t.align = HAlign::kCenter;
    else if (a == "right") t.align = HAlign::kRight;
    else BadValue(n, "align");
    std::string v = n.attribute("valign").as_string("top");
    if (v == "top") t.valign = VAlign::kTop;
    else if (v == "center") t.valign = VAlign::kCenter;
    else if (v == "bottom") t.valign = VAlign::kBottom;
    else BadValue(n, "valign");
    t.wrap = Flag(n, "wrap", false);
    t.literal = Flag(n, "literal", false);
    t.format = n.attribute("format").as_string();
    t.content = n.text().get();
    // text() does not return child elements, so they are reported here instead of being dropped
    // unnoticed.
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element)
        Fail(LineOf(c.offset_debug()), std::string("未知的对象类型[") + c.name() + "]");
    return t;
  }

  std::string_view bytes_;
  std::string file_;
};

// Callers pass c_str() of the returned temporary within one statement, which is enough because
// pugixml copies the text.
std::string Num(double v) { return morvex::FormatGeneral(v); }

// Takes four bits at a time from bit 20 down to bit 0, which gives the six digits Color()
// requires; bits above 23 are dropped.
void WriteColor(pugi::xml_node n, const char* attr, std::uint32_t c) {
  static const char* hex = "0123456789ABCDEF";
  std::string s = "#";
  for (int shift = 20; shift >= 0; shift -= 4) s += hex[(c >> shift) & 0xF];
  n.append_attribute(attr) = s.c_str();
}

void WriteCommon(pugi::xml_node n, const std::string& name, const RectMM& r, const Frame& f) {
  if (!name.empty()) n.append_attribute("name") = name.c_str();
  n.append_attribute("left") = Num(r.left).c_str();
  n.append_attribute("top") = Num(r.top).c_str();
  n.append_attribute("width") = Num(r.width).c_str();
  n.append_attribute("height") = Num(r.height).c_str();
  if (f.any()) {
    std::string sides;
    if (f.left && f.top && f.right && f.bottom) {
      sides = "all";
    } else {
      // Puts a comma before each side but the first, so left and bottom give "l,b", the form
      // ReadCommon splits.
      auto add = [&](bool on, const char* s) {
        if (!on) return;
        if (!sides.empty()) sides += ",";
        sides += s;
      };
      add(f.left, "l"), add(f.top, "t"), add(f.right, "r"), add(f.bottom, "b");
    }
    n.append_attribute("frame") = sides.c_str();
  }
  // Kept outside the any() test so that a changed width survives on an object with no framed side.
  if (f.width != Frame{}.width) n.append_attribute("frameWidth") = Num(f.width).c_str();
}

// The font must be the model's default font, since ReadText starts from it: family and size are
// left out when they match, and another font here would bring back wrong values on reading. Flags
// are written only when they differ from the reader's default, so repeat appears only when false.
void WriteBand(pugi::xml_node parent, const Band& b, const FontSpec& font) {
  pugi::xml_node n = parent.append_child("Band");
  n.append_attribute("kind") = BandKindName(b.kind);
  if (!b.name.empty()) n.append_attribute("name") = b.name.c_str();
  n.append_attribute("height") = Num(b.height).c_str();
  if (!b.dataset.empty()) n.append_attribute("dataset") = b.dataset.c_str();
  if (!b.filter.empty()) n.append_attribute("filter") = b.filter.c_str();
  if (b.stretch) n.append_attribute("stretch") = "1";
  if (!b.repeat) n.append_attribute("repeat") = "0";
  if (!b.keyField.empty()) n.append_attribute("keyField") = b.keyField.c_str();
  if (!b.masterField.empty()) n.append_attribute("masterField") = b.masterField.c_str();
  for (const ReportObject& o : b.objects) {
    if (const auto* t = std::get_if<TextObject>(&o)) {
      pugi::xml_node x = n.append_child("Text");
      WriteCommon(x, t->name, t->rect, t->frame);
      if (t->font.family != font.family) x.append_attribute("font") = t->font.family.c_str();
      if (t->font.size != font.size) x.append_attribute("size") = Num(t->font.size).c_str();
      if (t->font.bold) x.append_attribute("bold") = "1";
      if (t->font.italic) x.append_attribute("italic") = "1";
      if (t->font.underline) x.append_attribute("underline") = "1";
      if (t->color != 0) WriteColor(x, "color", t->color);
      if (t->hasFill) WriteColor(x, "fill", t->fill);
      if (t->align != HAlign::kLeft)
        x.append_attribute("align") = t->align == HAlign::kCenter ? "center" : "right";
      if (t->valign != VAlign::kTop)
        x.append_attribute("valign") = t->valign == VAlign::kCenter ? "center" : "bottom";
      if (t->wrap) x.append_attribute("wrap") = "1";
      if (t->literal) x.append_attribute("literal") = "1";
      if (!t->format.empty()) x.append_attribute("format") = t->format.c_str();
      // The text is stored raw; pugixml escapes characters such as < and & on saving.
      if (!t->content.empty()) x.append_child(pugi::node_pcdata).set_value(t->content.c_str());
    } else if (const auto* p = std::get_if<PictureObject>(&o)) {
      pugi::xml_node x = n.append_child("Picture");
      WriteCommon(x, p->name, p->rect, p->frame);
      if (p->fit != PictureFit::kStretch)
        x.append_attribute("fit") = p->fit == PictureFit::kKeepAspect ? "keep" : "none";
    } else if (const auto* r = std::get_if<RichTextObject>(&o)) {
      pugi::xml_node x = n.append_child("RichText");
      WriteCommon(x, r->name, r->rect, r->frame);
      if (r->split) x.append_attribute("split") = "1";
    }
  }
  for (const Band& c : b.children) WriteBand(n, c, font);
}

}  // namespace

TemplateModel TemplateModel::Empty() {
  TemplateModel m;
  m.pages.emplace_back();
  return m;
}

// An unknown name, Custom included, leaves width and height untouched.
bool PaperSize(const std::string& name, double& width, double& height) {
  for (const PaperEntry& p : kPapers) {
    if (EqualNoCase(name, p.name)) {
      width = p.width;
      height = p.height;
      return true;
    }
  }
  return false;
}

// A kind without a table row gives an empty string, not null, so the result can go straight into
// an attribute.
const char* BandKindName(BandKind kind) {
  for (const BandKindEntry& e : kBandKinds)
    if (e.kind == kind) return e.name;
  return "";
}

TemplateModel ParseTemplate(std::string_view bytes, std::string_view fileName) {
  return Reader(bytes, fileName).Read();
}

// The written version is kTemplateVersion, whatever model.version holds.
std::string SerializeTemplate(const TemplateModel& model) {
  pugi::xml_document doc;  // the declaration is written below, once
  pugi::xml_node root = doc.append_child("Report");
  root.append_attribute("version") = kTemplateVersion;
  if (!model.title.empty()) root.append_attribute("title") = model.title.c_str();
  if (model.printDialog != PrintDialogMode::kAuto)
    root.append_attribute("printDialog") = model.printDialog == PrintDialogMode::kYes ? "yes" : "no";
  root.append_attribute("font") = model.defaultFont.family.c_str();
  root.append_attribute("fontSize") = Num(model.defaultFont.size).c_str();
  for (const VariableDecl& v : model.variables) {
    pugi::xml_node n = root.append_child("Variable");
    n.append_attribute("name") = v.name.c_str();
    n.append_attribute("value") = v.value.c_str();
  }
  for (const PageSpec& p : model.pages) {
    pugi::xml_node n = root.append_child("Page");
    n.append_attribute("paper") = p.paper.c_str();
    // Named papers get their size from the table again on reading, so only Custom writes it, in
    // portrait terms.
    if (p.paper == "Custom") {
      n.append_attribute("width") = Num(p.width).c_str();
      n.append_attribute("height") = Num(p.height).c_str();
    }
    n.append_attribute("orientation") =
        p.orientation == Orientation::kPortrait ? "portrait" : "landscape";
    n.append_attribute("marginLeft") = Num(p.marginLeft).c_str();
    n.append_attribute("marginTop") = Num(p.marginTop).c_str();
    n.append_attribute("marginRight") = Num(p.marginRight).c_str();
    n.append_attribute("marginBottom") = Num(p.marginBottom).c_str();
    for (const Band& b : p.bands) WriteBand(n, b, model.defaultFont);
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + out.str();
}

// The optional flag is cleared first, so it is also false when an existing file turns out
// unreadable or malformed and an exception is thrown.
TemplateModel LoadTemplateFile(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (missing) *missing = true;
    return TemplateModel::Empty();
  }
  std::optional<std::string> bytes = morvex::ReadFileBytes(path);
  if (!bytes) throw TemplateError(msg::TemplateFormat(path, 1, "文件无法读取"));
  return ParseTemplate(*bytes, path);
}

// The text is complete before the write starts, so an exception while building it leaves the file
// at path as it was.
void SaveTemplateFile(const TemplateModel& model, const std::string& path) {
  morvex::WriteFileAtomic(path, SerializeTemplate(model));
}

}  // namespace rpt
