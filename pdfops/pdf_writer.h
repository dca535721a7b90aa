// Writing a document to its file all or nothing.
//
// The document goes to a temporary file in the target's folder, which is flushed
// with fsync and renamed over the target; then the folder is flushed. A reader
// sees the old file or the whole new one, and a failure leaves the target
// byte-identical. qpdf reads its input lazily, so the input is never written to
// while it is read.
#pragma once

#include <optional>
#include <string>

#include <qpdf/QPDF.hh>

namespace morvex::pdfops {

enum class WriteTarget {
  // The file is changed in place: a symlink is resolved and the real file replaced,
  // keeping its permission bits.
  kReplace,
  // A new output: a symlink at the path is replaced itself, never followed.
  kNewFile,
};

// Writes `pdf` with qpdf's default settings (encryption of the input kept) to
// `path`, declaring at least `inputs` (the highest version of the files its pages
// came from) and whatever its contents need (RequiredVersion). Throws morvex::Error
// naming the file on failure.
void WritePdf(QPDF& pdf, const std::string& path, WriteTarget target,
              const PDFVersion& inputs = PDFVersion(1, 3));

namespace testing {
// Makes the next `count` WritePdf calls fail once their temporary file is written,
// before it replaces the target. For tests only.
void FailNextWrites(int count);
}  // namespace testing

}  // namespace morvex::pdfops
