// The report runs of the report folders by a listed name: the report menus' items and the
// report list dialog run a tender or bid report through these two.
#pragma once

#include <string>

namespace morvex {

class IChildD;
class TMXDataBase;

// Runs the template `name` of "招标报表/" in the program folder: the report key is its side
// file's [DataSet] "Token"; an empty key runs nothing and says nothing; any other runs
// RunReport(child, data, mode, index, template, key) (mode 0 previews, 1 prints, 2 writes
// the PDF part `index`; the configuration mode opens the designer). Errors of the run pass
// to the caller.
void RunTenderReport(IChildD* child, TMXDataBase* data, const std::string& name, int mode,
                     int index);

// The same for "投标报表/", after setting the printer-done flag g_PdfPrinting.
void RunBidReport(IChildD* child, TMXDataBase* data, const std::string& name, int mode, int index);

}  // namespace morvex
