// What a design run hands to the report designer: the report made ready by the run,
// the template file the designer saves to, and what went wrong before it opened.
#pragma once

#include <string>

namespace rpt {

class Report;

struct DesignRequest {
  // The report of the run: its data sets bound, variables set and functions registered,
  // and its pages prepared unless `prepareError` says why not. Its loadedTemplate() is
  // what the designer edits; model() holds the run-time content (watermark, notes).
  // It lives only while the designer is open.
  Report& report;
  // Where "保存" writes: the run's template file, also when it does not exist yet.
  std::string templateFile;
  // Whether something was at that path when the run loaded it.
  bool fileExisted = false;
  // The file exists but could not be read as a template: the message, and the report
  // holds the empty template. "" when it was read or missing.
  std::string loadError;
  // The preparation's message when it failed (a misspelt field); "" when the pages
  // are prepared.
  std::string prepareError;
};

}  // namespace rpt
