// What an engine message about a template names: the object or band between
// "报表对象[" and "]", by its name or, when it has none, by its kind and line
// ("文本(第12行)", "主数据带区(第9行)"), so the designer can select it.
#pragma once

#include <optional>
#include <string>

#include "reports/designer/selection.h"

namespace rpt::design {

// The selection of the object or band of `model` that `message` names; nothing when it
// names none. Lines count in the file `model` was read from.
std::optional<Selection> SelectionNamedBy(const TemplateModel& model, const std::string& message);

}  // namespace rpt::design
