// The model of a report template: pages, bands and the objects on them.
//
// Lengths are millimetres, font sizes points. Pictures and rich-text documents are
// run-time content set through findObject before preparing; they are not part of the
// template file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QImage>

class QTextDocument;

namespace rpt {

enum class BandKind {
  kOverlay, kReportTitle, kPageHeader, kColumnHeader, kMasterData, kDetailData, kFooter,
  kPageFooter, kReportSummary
};
enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };
enum class Orientation { kPortrait, kLandscape };
enum class PrintDialogMode { kAuto, kYes, kNo };
enum class PictureFit { kStretch, kKeepAspect, kNone };

struct RectMM {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const RectMM&) const = default;
};

struct FontSpec {
  std::string family = "宋体";
  double size = 9;  // points
  bool bold = false, italic = false, underline = false;
  bool operator==(const FontSpec&) const = default;
};

// Which sides of an object's rectangle are framed, and the line width in mm.
struct Frame {
  bool left = false, top = false, right = false, bottom = false;
  double width = 0.2;
  bool any() const { return left || top || right || bottom; }
  bool operator==(const Frame&) const = default;
};

// A text with [expression] parts.
struct TextObject {
  std::string name;
  RectMM rect;
  Frame frame;
  FontSpec font;
  std::uint32_t color = 0x000000;   // 0xRRGGBB
  bool hasFill = false;
  std::uint32_t fill = 0xFFFFFF;    // background, when hasFill
  HAlign align = HAlign::kLeft;
  VAlign valign = VAlign::kTop;
  bool wrap = false;
  bool literal = false;             // the content is shown as it is, no expressions
  std::string format;               // number display format ("0.00", "#,##0.00"), or ""
  std::string content;
  int line = 0;                     // line in the template file (not compared)
  bool operator==(const TextObject& o) const {
    return name == o.name && rect == o.rect && frame == o.frame && font == o.font &&
           color == o.color && hasFill == o.hasFill && (!hasFill || fill == o.fill) &&
           align == o.align && valign == o.valign && wrap == o.wrap && literal == o.literal &&
           format == o.format && content == o.content;
  }
};

// A picture; its image is set at run time.
struct PictureObject {
  std::string name;
  RectMM rect;
  Frame frame;
  PictureFit fit = PictureFit::kStretch;
  QImage image;  // run-time content
  int line = 0;
  bool operator==(const PictureObject& o) const {
    return name == o.name && rect == o.rect && frame == o.frame && fit == o.fit;
  }
};

// A rich-text document painted in the object's width; with `split` it continues on
// the next page when it does not fit.
struct RichTextObject {
  std::string name;
  RectMM rect;
  Frame frame;
  bool split = false;
  std::shared_ptr<QTextDocument> document;  // run-time content
  int line = 0;
  bool operator==(const RichTextObject& o) const {
    return name == o.name && rect == o.rect && frame == o.frame && split == o.split;
  }
};

using ReportObject = std::variant<TextObject, PictureObject, RichTextObject>;

struct Band {
  BandKind kind = BandKind::kMasterData;
  std::string name;
  double height = 0;
  std::string dataset;      // data bands: the data set they walk
  std::string filter;       // data bands: rows for which this is false are skipped
  bool stretch = false;     // grow to the tallest object
  bool repeat = true;       // page and column headers: on every page (else first only)
  std::string keyField;     // detail bands: the detail's key field ("PID")
  std::string masterField;  // detail bands: the master's field it matches ("ID")
  std::vector<ReportObject> objects;
  std::vector<Band> children;  // detail and footer bands of a data band
  int line = 0;
  bool operator==(const Band& o) const {
    return kind == o.kind && name == o.name && height == o.height && dataset == o.dataset &&
           filter == o.filter && stretch == o.stretch && repeat == o.repeat &&
           keyField == o.keyField && masterField == o.masterField && objects == o.objects &&
           children == o.children;
  }
};

struct PageSpec {
  std::string paper = "A4";  // A3, A4, A5, B5, Letter or Custom
  double width = 210, height = 297;  // paper size in portrait (mm); Custom gives it
  Orientation orientation = Orientation::kPortrait;
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  std::vector<Band> bands;
  // The paper size as laid out, orientation applied.
  double paperWidth() const { return orientation == Orientation::kPortrait ? width : height; }
  double paperHeight() const { return orientation == Orientation::kPortrait ? height : width; }
  bool operator==(const PageSpec&) const = default;
};

// A variable declared by the template, with its default text.
struct VariableDecl {
  std::string name;
  std::string value;
  bool operator==(const VariableDecl&) const = default;
};

struct TemplateModel {
  int version = 1;
  std::string title;
  PrintDialogMode printDialog = PrintDialogMode::kAuto;
  FontSpec defaultFont{"Arial", 9.75};  // 13 px at 96 dpi
  std::vector<VariableDecl> variables;
  std::vector<PageSpec> pages;
  bool operator==(const TemplateModel&) const = default;

  // The template of a missing file: one empty A4 portrait page.
  static TemplateModel Empty();
};

// Paper sizes (portrait, mm) by name, without ASCII case. False for an unknown name.
bool PaperSize(const std::string& name, double& width, double& height);

// The name of a band kind in the template file ("masterData").
const char* BandKindName(BandKind kind);

}  // namespace rpt
