// The report the designer's preview and check run on: the document parsed from the
// bytes a save would write, with the run-time content set by name, bound to the design
// run's data sets, variables and functions. Parsed from those bytes, the "(第N行)" of an
// engine message names line N of the file as it will be saved.
#pragma once

#include <memory>
#include <string>

#include "reports/designer/document.h"
#include "reports/engine/report.h"

namespace rpt {
struct DesignRequest;
}

namespace rpt::design {

// `model` parsed from the bytes a save would write (named `path` in messages), bound to
// the data sets, variables and functions of `source`, unprepared.
std::unique_ptr<Report> BoundCopy(const Report& source, const TemplateModel& model, const std::string& path);

class PreviewCopy {
 public:
  // Borrows the request's report for its bindings; the copy lives within the request.
  explicit PreviewCopy(const DesignRequest& request);

  // Makes the copy of `doc` anew and returns it, unprepared.
  Report& rebuild(const Document& doc);
  Report& report() { return *copy_; }

  // The template problem of `doc` as the status bar shows it: "模板问题：" + the first
  // message of the layout's compile step, or "".
  std::string check(const Document& doc);
  // Prepares the copy of `doc`; "" when its pages are ready, else "无法预览：" + the
  // engine's message.
  std::string prepare(const Document& doc);

 private:
  const Report& source_;
  std::unique_ptr<Report> copy_;
};

}  // namespace rpt::design
