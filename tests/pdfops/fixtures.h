// Test fixtures of the PDF library: generated PDFs, damaged files and outside tools on them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex::pdfops::test {

// One bookmark of a generated file.
struct OutlineNode {
  std::string title;
  int page = 1;  // 1-based
  std::vector<OutlineNode> kids;
};

// Writes a PDF with one page per text, each page showing its text in Helvetica.
void WriteTextPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                  double width = 595, double height = 842);

// The same, declaring `version` in its header and, unless empty, `catalogVersion` in the
// catalog's /Version (which a later revision of a file uses to raise its version).
void WriteVersionedPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                       const std::string& version, const std::string& catalogVersion = "");

// A file that declares 1.3 but draws its text through a constant alpha of 0.5 in a
// transparency group, as some producers write.
void WriteUnderdeclaredTransparentPdf(const std::string& path,
                                      const std::vector<std::string>& pageTexts);

// The same with outlines (destinations are page references).
void WriteOutlinedPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                      const std::vector<OutlineNode>& outlines);

// The same, encrypted (AES-256). An empty user password opens without asking.
void WriteEncryptedPdf(const std::string& path, const std::vector<std::string>& pageTexts,
                       const std::string& userPassword, const std::string& ownerPassword);

// A good file with every offset of its cross-reference table wrong.
void WriteBadXrefPdf(const std::string& path, const std::vector<std::string>& pageTexts);

// A good file cut in half.
void WriteTruncatedPdf(const std::string& path);

// Bytes from a fixed pseudo-random sequence.
void WriteRandomBytes(const std::string& path, std::size_t count, unsigned seed = 1);

// Outlines whose third item's /Next points back to the first.
void WriteLoopingOutlinePdf(const std::string& path);

// Outlines nested `depth` deep, each item the only child of the one above.
void WriteDeepOutlinePdf(const std::string& path, int depth);

// Outside tools on a PDF.
bool QpdfCheck(const std::string& pdf);
int PdfinfoPages(const std::string& pdf);
// The "PDF version" line of pdfinfo ("1.4"); "" when pdfinfo cannot read the file.
std::string PdfinfoVersion(const std::string& pdf);
// pdftotext of one page (1-based), with blanks and line breaks removed.
std::string PageText(const std::string& pdf, int page, bool raw = false);

// A fontconfig alias file that maps "宋体" to a family that is not installed.
std::string WriteMissingFontAlias(const std::string& folder);

// The program folder's alias file, as the build lays it out.
inline constexpr const char* kProgramAliasFile = MORVEX_PROGRAM_DIR "fonts/morvex-fonts.conf";

// The message of the library's last failed export (PelorinLastError).
std::string LastError();

// True when `text` begins with `head`.
inline bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// A PDF of `pages` empty pages.
void WriteBlankPdf(const std::string& path, int pages, double width = 595, double height = 842);

// The shared-mime-info reference document of Debian 12 (17 pages, 24 named outlines).
inline constexpr const char* kMimeInfoPdf = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf";

}  // namespace morvex::pdfops::test

namespace morvex::pdfops {

// The names every test of the PDF library reads, writes and runs tools with.
using test::LastError;
using test::StartsWith;
using testsupport::CommandResult;
using testsupport::Exists;
using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::StandardError;
using testsupport::TempDir;
using testsupport::WriteBytes;

}  // namespace morvex::pdfops
