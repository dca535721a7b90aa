// Generates the benchmark inputs of the PDF library (never committed).
#pragma once

#include <string>
#include <vector>

namespace morvex::pdfops::bench {

// Writes `count` PDFs of `pages` text pages each into `folder` and returns their paths.
std::vector<std::string> WriteSmallPdfs(const std::string& folder, int count, int pages);

// Writes one PDF of `pages` A4 text pages, all sharing one resource dictionary.
void WriteLargePdf(const std::string& path, int pages);

}  // namespace morvex::pdfops::bench
