// What the expression dialog edits, a text's content or a band's filter: reading it,
// where an insert from the data tree is wrapped in "[…]", the check of an entry
// against the design run's bindings, and the entry as one undo step.
#pragma once

#include <optional>
#include <string>

#include "reports/designer/data_catalog.h"
#include "reports/designer/document.h"

namespace rpt {
class Report;
}

namespace rpt::design {

// A text's content, or (with `filter`) a band's filter.
struct ExpressionTarget {
  std::optional<ObjectPath> text;
  std::optional<BandPath> filter;
  static ExpressionTarget Content(ObjectPath text) { return {std::move(text), std::nullopt}; }
  static ExpressionTarget Filter(BandPath band) { return {std::nullopt, std::move(band)}; }
};

// Whether `target` leads to a text or a band in `model`.
bool TargetExists(const TemplateModel& model, const ExpressionTarget& target);
// The text's content or the band's filter ("" when the target leads nowhere).
std::string ExpressionOf(const TemplateModel& model, const ExpressionTarget& target);

// The text an insert of `entry` puts at byte `pos` of `expression`: wrapped in "[…]"
// in a content outside a bracketed part, bare inside one and in a filter.
std::string InsertAt(const ExpressionTarget& target, const std::string& expression, std::size_t pos,
                     const CatalogNode& entry);

// "检查": the template of `model` with `expression` in place of the target, the other
// texts' contents (but their line breaks) and bands' filters left empty, compiled against the data
// sets, variables and functions of `source` (the design run's report). "表达式正确。", or the
// engine's message, whose "(第N行)" counts lines of the file as a save would write it.
std::string CheckExpression(const Report& source, const TemplateModel& model,
                            const ExpressionTarget& target, const std::string& expression);

// "确定": sets `expression` as one undo step (nothing when unchanged).
void SetExpression(Document& doc, const ExpressionTarget& target, const std::string& expression);

}  // namespace rpt::design
