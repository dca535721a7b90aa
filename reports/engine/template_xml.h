// Reading and writing the template file: our own UTF-8 XML format (extension ".fr3").
#pragma once

#include <string>
#include <string_view>

#include "reports/engine/template_model.h"

namespace rpt {

// The newest format version this program reads and writes.
inline constexpr int kTemplateVersion = 1;

// Parses template bytes. `fileName` names the file in error messages. Throws
// TemplateError naming the file and the line for bytes that are not UTF-8 XML, a root
// other than <Report>, a newer version, an unknown band or object kind, a band in a
// place where it cannot be, or an attribute value that cannot be read.
TemplateModel ParseTemplate(std::string_view bytes, std::string_view fileName);

// The template as XML text (UTF-8, declared as such).
std::string SerializeTemplate(const TemplateModel& model);

// Loads a template file. A missing file gives TemplateModel::Empty() and sets
// `missing`; any other failure throws TemplateError.
TemplateModel LoadTemplateFile(const std::string& path, bool* missing = nullptr);

// Writes a template file all or nothing. Throws ReportError when it cannot be written.
void SaveTemplateFile(const TemplateModel& model, const std::string& path);

}  // namespace rpt
