// The PDF version that a document declares and the least one its contents need.
//
// A written file declares at least the version of every file its pages came from and
// at least 1.4 when it uses transparency, so that readers which honour the header
// render what it holds.
#pragma once

#include <qpdf/PDFVersion.hh>
#include <qpdf/QPDF.hh>

namespace morvex::pdfops {

// The version transparency was introduced with.
inline const PDFVersion kTransparencyVersion{1, 4};

// The version `pdf` declares: the higher of its header's and its catalog's /Version,
// with the extension level of its catalog's /Extensions. Parts that cannot be read
// count as 1.3.
PDFVersion DeclaredVersion(QPDF& pdf);

// True when an object that writing `pdf` would reach from its trailer uses
// transparency: a group with /S /Transparency, a number under /CA or /ca (constant
// alpha), a soft mask /SMask other than /None, or a blend mode /BM other than
// /Normal and /Compatible. Only dictionaries are looked at, never stream data.
bool HoldsTransparency(QPDF& pdf);

// The least version `pdf` may declare when written: `inputs` (the highest version of
// the files its pages came from), its own declared version, and 1.4 when it holds
// transparency. The object walk is left out when the versions already reach 1.4.
PDFVersion RequiredVersion(QPDF& pdf, const PDFVersion& inputs);

}  // namespace morvex::pdfops
