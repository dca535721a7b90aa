// Finding the object or band an engine message names.
#include "reports/designer/message_target.h"

#include <variant>

#include "platform/text/number_format.h"

namespace rpt::design {
namespace {

// The label the engine's messages give an object or band: its name, or its kind and line.
std::string Label(const std::string& name, const std::string& kind, int line) {
  // Turns an engine message back into a selection by building the label of each candidate and
  // comparing it with the one in the message. Pages are searched in order and the first equal
  // label wins. The wording built here therefore has to equal the engine's character for
  // character, or nothing is found.
  if (!name.empty()) return name;
  return kind + "(第" + morvex::FormatGeneral(static_cast<double>(line)) + "行)";
}

std::string ObjectLabel(const ReportObject& object) {
  if (const auto* t = std::get_if<TextObject>(&object)) return Label(t->name, "文本", t->line);
  if (const auto* p = std::get_if<PictureObject>(&object)) return Label(p->name, "图片", p->line);
  // std::get throws for another type, so a further kind of object needs its own branch above this
  // line.
  const auto& r = std::get<RichTextObject>(object);
  return Label(r.name, "富文本", r.line);
}

}  // namespace

std::optional<Selection> SelectionNamedBy(const TemplateModel& model, const std::string& message) {
  static const std::string kOpen = "报表对象[";
  const std::size_t start = message.find(kOpen);
  if (start == std::string::npos) return std::nullopt;
  // size() and find() both count bytes, so the name starts right behind the opening bracket.
  const std::size_t from = start + kOpen.size();
  const std::size_t end = message.find(']', from);
  if (end == std::string::npos) return std::nullopt;
  const std::string named = message.substr(from, end - from);
  for (int page = 0; page < static_cast<int>(model.pages.size()); ++page) {
    // Objects come before bands: when both carry the same name on a page, the object is selected.
    for (const ObjectPath& path : PageObjects(model, page))
      if (ObjectLabel(*FindObject(model, path)) == named) return Selection::OfObjects({path});
    for (const BandPath& path : StackedBands(model, page)) {
      const Band& band = *FindBand(model, path);
      if (Label(band.name, std::string(BandKindName(band.kind)) + "带区", band.line) == named)
        return Selection::OfBand(path);
    }
  }
  return std::nullopt;
}

}  // namespace rpt::design
