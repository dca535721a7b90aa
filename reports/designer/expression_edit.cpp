// The expression dialog's logic: the target's text, inserts, the check and the entry.
#include "reports/designer/expression_edit.h"

#include <algorithm>

#include "reports/designer/commands.h"
#include "reports/designer/preview_copy.h"
#include "reports/engine/errors.h"
#include "reports/engine/layout.h"

namespace rpt::design {
namespace {

// Reads, checks and writes the one string an ExpressionTarget points to. Writing goes through Put
// in both cases: CheckExpression applies it to a throwaway copy of the model, SetExpression to the
// document inside Apply, so the check sees the text where the edit would place it. EachBand visits
// a band before its children, to any depth, and serves the check's blanking of the other
// expressions.
template <class Fn>
void EachBand(std::vector<Band>& bands, const Fn& fn) {
  for (Band& b : bands) {
    fn(b);
    EachBand(b.children, fn);
  }
}

// Puts `expression` in the target of `model`.
void Put(TemplateModel& model, const ExpressionTarget& target, const std::string& expression) {
  if (target.text) {
    if (auto* t = std::get_if<TextObject>(FindObject(model, *target.text))) t->content = expression;
  } else if (target.filter) {
    if (Band* b = FindBand(model, *target.filter)) b->filter = expression;
  }
}

}  // namespace

bool TargetExists(const TemplateModel& model, const ExpressionTarget& target) {
  // std::get_if returns null for a null pointer as well as for another type, so a path without an
  // object and a path to a picture both give false.
  if (target.text) return std::get_if<TextObject>(FindObject(model, *target.text)) != nullptr;
  return target.filter && FindBand(model, *target.filter);
}

std::string ExpressionOf(const TemplateModel& model, const ExpressionTarget& target) {
  if (target.text)
    if (const auto* t = std::get_if<TextObject>(FindObject(model, *target.text))) return t->content;
  if (target.filter)
    if (const Band* b = FindBand(model, *target.filter)) return b->filter;
  return {};
}

std::string InsertAt(const ExpressionTarget& target, const std::string& expression, std::size_t pos,
                     const CatalogNode& entry) {
  return InsertText(entry, target.text.has_value() && !InsideExpression(expression, pos));
}

std::string CheckExpression(const Report& source, const TemplateModel& model,
                            const ExpressionTarget& target, const std::string& expression) {
  TemplateModel probe = model;
  for (PageSpec& page : probe.pages)
    EachBand(page.bands, [](Band& b) {
      b.filter.clear();
      // A content of three lines is reduced to its two line breaks.
      for (ReportObject& o : b.objects)
        if (auto* t = std::get_if<TextObject>(
                &o))  // its line breaks kept, so later lines keep their numbers
          t->content.assign(
              static_cast<std::size_t>(std::count(t->content.begin(), t->content.end(), '\n')),
              '\n');
    });
  // This has to follow the blanking, which emptied the target too; in the other order the check
  // would judge an empty text.
  Put(probe, target, expression);
  std::string problem;
  try {
    // A problem comes back as the returned text or as a ReportError thrown while the copy is
    // loaded, bound or compiled; either one becomes the answer, and other exceptions pass through.
    // The temporary copy lives until the end of this statement, long enough for the check.
    problem = CheckTemplate(*BoundCopy(source, probe, ""));
  } catch (const ReportError& e) {
    problem = e.what();
  }
  return problem.empty() ? "表达式正确。" : problem;
}

void SetExpression(Document& doc, const ExpressionTarget& target, const std::string& expression) {
  if (!TargetExists(doc.model(), target)) return;
  Apply(doc, target.text ? "内容" : "过滤条件",
        [&](TemplateModel& m) { Put(m, target, expression); });
}

}  // namespace rpt::design
