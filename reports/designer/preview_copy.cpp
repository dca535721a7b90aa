// The designer's preview copy.
#include "reports/designer/preview_copy.h"

#include "reports/designer/design_request.h"
#include "reports/engine/errors.h"
#include "reports/engine/layout.h"
#include "reports/engine/template_xml.h"

namespace rpt::design {

// Builds a separate report to check and preview, so the source report keeps its own template.
// BoundCopy writes the model to bytes, parses them again and repeats the source's bindings;
// rebuild adds the run-time content and keeps the result. Both check and prepare begin with a
// fresh rebuild, so they see the document as it is at the call.
PreviewCopy::PreviewCopy(const DesignRequest& request) : source_(request.report), copy_(std::make_unique<Report>()) {}

std::unique_ptr<Report> BoundCopy(const Report& source, const TemplateModel& model, const std::string& path) {
  auto copy = std::make_unique<Report>();
  copy->loadFromBytes(SerializeTemplate(model), path);
  for (const auto& [name, set] : source.dataSets()) copy->bindDataSet(name, set);
  for (const auto& [name, value] : source.variables()) copy->setVariable(name, value);
  for (const FunctionDef& f : source.functions()) copy->addFunction(f.declaration, f.category, f.description, f.call);
  return copy;
}

Report& PreviewCopy::rebuild(const Document& doc) {
  auto copy = BoundCopy(source_, doc.model(), doc.path());
  ApplyRuntimeContent(doc.runtimeContent(), copy->model());
  // Replaced once the new copy is complete, so an exception above leaves the previous one in
  // place. The old copy is destroyed here, and references from an earlier rebuild() or report()
  // end with it.
  copy_ = std::move(copy);
  return *copy_;
}

std::string PreviewCopy::check(const Document& doc) {
  const std::string problem = CheckTemplate(rebuild(doc));
  return problem.empty() ? problem : "模板问题：" + problem;
}

std::string PreviewCopy::prepare(const Document& doc) {
  try {
    rebuild(doc).prepare();
  } catch (const ReportError& e) {
    return std::string("无法预览：") + e.what();
  }
  return {};
}

}  // namespace rpt::design
