// The designer's outline of a template (pages › bands › objects) and the captions of
// pages and bands that the outline and the design view show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/designer/selection.h"

namespace rpt::design {

// A band kind's caption: 背景, 报表标题, 页眉, 列头, 主数据, 明细数据, 数据尾, 页脚, 报表汇总.
const char* BandCaption(BandKind kind);
// The caption of a band: its kind's caption, with its name when it has one
// ("主数据: Master").
std::string BandLabel(const Band& band);
// The tab of page `index` (from 0): "第1页", "第2页", ...
std::string PageTitle(int index);

// One node of the outline: a page, a band (children after their parent's objects) or
// an object, with the path it stands for.
struct OutlineNode {
  std::string text;
  int page = -1;
  std::optional<BandPath> band;
  std::optional<ObjectPath> object;
  std::vector<OutlineNode> children;
};

// The outline of the whole template. An object shows its name, else a text its
// content, else its kind (图片, 富文本).
std::vector<OutlineNode> BuildOutline(const TemplateModel& model);

}  // namespace rpt::design
