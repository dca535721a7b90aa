// The designer's outline.
#include "reports/designer/outline_model.h"

#include "platform/text/number_format.h"

namespace rpt::design {
namespace {

// Builds the tree of pages, bands and objects for the outline, together with its captions.
// BuildOutline makes a node for each page and hands the top-level bands to BandNode, which adds
// the band's objects and then calls itself for the child bands. Paths are made from positions in
// the model's vectors, so a node is valid until bands or objects are added, removed or reordered.
struct Caption {
  BandKind kind;
  const char* text;
};
constexpr Caption kCaptions[] = {
    {BandKind::kOverlay, "背景"},        {BandKind::kReportTitle, "报表标题"}, {BandKind::kPageHeader, "页眉"},
    {BandKind::kColumnHeader, "列头"},   {BandKind::kMasterData, "主数据"},    {BandKind::kDetailData, "明细数据"},
    {BandKind::kFooter, "数据尾"},       {BandKind::kPageFooter, "页脚"},      {BandKind::kReportSummary, "报表汇总"},
};

std::string ObjectLabel(const ReportObject& o) {
  if (!ObjectName(o).empty()) return ObjectName(o);
  if (const auto* t = std::get_if<TextObject>(&o)) return t->content;
  // What is neither text nor picture gets the rich text caption, so a new kind of object needs a
  // case here.
  return std::holds_alternative<PictureObject>(o) ? "图片" : "富文本";
}

OutlineNode BandNode(const Band& band, const BandPath& path) {
  OutlineNode n;
  n.text = BandLabel(band);
  n.page = path.page;
  n.band = path;
  for (std::size_t i = 0; i < band.objects.size(); ++i) {
    OutlineNode o;
    o.text = ObjectLabel(band.objects[i]);
    o.page = path.page;
    // The band is reached through the object's path; the node's own band field stays empty and so
    // marks the node as an object.
    o.object = ObjectPath{path, static_cast<int>(i)};
    n.children.push_back(std::move(o));
  }
  for (std::size_t i = 0; i < band.children.size(); ++i) {
    // Each child starts from a copy of its parent's path and adds its own position: the third
    // child of the band with indices {1} gets {1, 2}.
    BandPath child = path;
    child.indices.push_back(static_cast<int>(i));
    n.children.push_back(BandNode(band.children[i], child));
  }
  return n;
}

}  // namespace

const char* BandCaption(BandKind kind) {
  for (const Caption& c : kCaptions)
    if (c.kind == kind) return c.text;
  // Empty and not null, because BandLabel builds a std::string from the result.
  return "";
}

std::string BandLabel(const Band& band) {
  std::string label = BandCaption(band.kind);
  if (!band.name.empty()) label += ": " + band.name;
  return label;
}

std::string PageTitle(int index) { return "第" + morvex::FormatGeneral(index + 1.0) + "页"; }

std::vector<OutlineNode> BuildOutline(const TemplateModel& model) {
  std::vector<OutlineNode> pages;
  for (std::size_t p = 0; p < model.pages.size(); ++p) {
    OutlineNode page;
    page.text = PageTitle(static_cast<int>(p));
    page.page = static_cast<int>(p);
    const std::vector<Band>& bands = model.pages[p].bands;
    for (std::size_t i = 0; i < bands.size(); ++i)
      page.children.push_back(BandNode(bands[i], BandPath{static_cast<int>(p), {static_cast<int>(i)}}));
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace rpt::design
