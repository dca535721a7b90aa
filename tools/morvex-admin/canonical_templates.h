// The maintainer's command that rewrites report templates into the form the report
// designer saves: the bytes SerializeTemplate writes for the model the file reads as.
#pragma once

#include <string>
#include <vector>

namespace morvex::admin {

// Reads every file as a report template and rewrites each whose bytes differ from
// SerializeTemplate(ParseTemplate(bytes)), atomically and with nothing else changed; a
// file already in that form is not written. All files are read and checked before any
// is written: a file that cannot be read as a template, or whose rewritten bytes do
// not read back as the same model, throws morvex::Error naming it, and then no file is
// written. Returns the files rewritten, in the order given.
std::vector<std::string> CanonicalTemplates(const std::vector<std::string>& files);

}  // namespace morvex::admin
