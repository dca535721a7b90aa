// The windowed file source against qpdf's buffer source over the same bytes, and qpdf
// reading through it a file many windows long.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>

#include "fixtures.h"
#include "pdfops/document.h"
#include "pdfops/file_source.h"
#include "pdfops/log.h"

namespace morvex::pdfops {
namespace {


// Bytes of several windows with runs of line ends of every kind, one run crossing
// the first window's end.
std::string LinedBytes(std::size_t size) {
  // The fixed seed gives the same bytes on every run and platform, since the standard fixes the
  // output of mt19937.
  std::mt19937 gen(7);
  std::string bytes(size, 'x');
  const char* ends[] = {"\n", "\r", "\r\n", "\n\n\r", "\r\r\r\r"};
  // Steps run from 1 to 200 bytes, so an end may overwrite part of the one before and make new
  // mixtures. The margin of 8 keeps the longest end, 4 bytes, inside the string, so its size does
  // not change.
  for (std::size_t at = 0; at + 8 < size; at += 1 + gen() % 200) {
    const char* end = ends[gen() % 5];
    bytes.replace(at, std::char_traits<char>::length(end), end);
  }
  // Two bytes go on each side of the window's end. The size must be greater than one window, which
  // is why the 700-byte case is cut from a longer string.
  bytes.replace(FileSource::kWindowSize - 2, 4, "\r\n\r\n");
  return bytes;
}

// Runs the same operations on both sources and compares what they give.
void CompareOn(const std::string& bytes, bool closed, unsigned seed) {
  TempDir dir;
  const std::string path = dir / "bytes.bin";
  WriteBytes(path, bytes);
  FileSource file(path, closed);
  BufferInputSource buffer("bytes", bytes);
  const auto size = static_cast<qpdf_offset_t>(bytes.size());
  std::mt19937 gen(seed);
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(buffer.tell()));
    switch (gen() % 6) {
      case 0: {
        // Targets run from 0 to size + 99, so some lie past the end.
        qpdf_offset_t to = static_cast<qpdf_offset_t>(gen() % (bytes.size() + 100));
        file.seek(to, SEEK_SET);
        buffer.seek(to, SEEK_SET);
        break;
      }
      case 1: {
        qpdf_offset_t back = -static_cast<qpdf_offset_t>(gen() % 3000);
        // In a 700-byte file a step of -701 would land at -1. Such a step is left out for both
        // sources, and the positions are still compared.
        if (size + back < 0) break;
        file.seek(back, SEEK_END);
        buffer.seek(back, SEEK_END);
        break;
      }
      case 2: {
        // Short reads, reads across a window's end and reads longer than a window.
        const std::size_t lengths[] = {1, 128, 1000, FileSource::kWindowSize - 1,
                                       FileSource::kWindowSize + 5};
        const std::size_t length = lengths[gen() % 5];
        std::string a(length, '\0'), b(length, '\0');
        const std::size_t n = file.read(a.data(), length);
        // Comparing the counts first lets the next check look at just the bytes read. A failed
        // ASSERT returns from CompareOn alone, so the calling test goes on with its next seed.
        ASSERT_EQ(n, buffer.read(b.data(), length));
        ASSERT_EQ(a.substr(0, n), b.substr(0, n));
        ASSERT_EQ(file.getLastOffset(), buffer.getLastOffset());
        // After a read of nothing there is no last byte, and n - 1 would wrap round to a huge
        // index.
        if (n > 0) {
          file.unreadCh(a[n - 1]);
          buffer.unreadCh(b[n - 1]);
        }
        break;
      }
      // The run across the first window's end must be skipped whole, though half of it lies in the
      // next window. The tell() check below compares where each source stopped.
      case 3: ASSERT_EQ(file.findAndSkipNextEOL(), buffer.findAndSkipNextEOL()); break;
      case 4: {
        // Past the end both fail alike.
        auto line = [](InputSource& source) -> std::string {
          try {
            return source.readLine(300);
          } catch (const std::exception&) {
            return "(error)";
          }
        };
        ASSERT_EQ(line(file), line(buffer));
        ASSERT_EQ(file.getLastOffset(), buffer.getLastOffset());
        break;
      }
      case 5: {
        qpdf_offset_t by = static_cast<qpdf_offset_t>(gen() % 500) - 250;
        if (buffer.tell() + by < 0) break;
        file.seek(by, SEEK_CUR);
        buffer.seek(by, SEEK_CUR);
        break;
      }
    }
    // Checked after each step, so a drift in position shows at the step that caused it.
    ASSERT_EQ(file.tell(), buffer.tell());
  }
}

TEST(FileSourceTest, ReadsAsQpdfsBufferSourceDoes) {
  // The extra 321 bytes make the last window a partial one.
  const std::string bytes = LinedBytes(5 * FileSource::kWindowSize + 321);
  for (bool closed : {false, true})
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(closed ? "closed" : "open") + " seed " + std::to_string(seed));
      CompareOn(bytes, closed, seed);
    }
  // A file smaller than a window, and an empty one.
  CompareOn(LinedBytes(FileSource::kWindowSize + 100).substr(0, 700), false, 4);
  // LinedBytes cannot make this case, because its run at the window's end needs a full window of
  // bytes.
  CompareOn("", false, 5);
}

TEST(FileSourceTest, SeekingBeforeTheStartAndMissingFilesAreErrors) {
  TempDir dir;
  WriteBytes(dir / "a", "abc");
  FileSource file(dir / "a", false);
  EXPECT_THROW(file.seek(-4, SEEK_END), std::runtime_error);
  EXPECT_THROW(file.seek(-1, SEEK_SET), std::runtime_error);
  // The two refused seeks must leave the position where it was.
  EXPECT_EQ(file.tell(), 0);
  try {
    FileSource missing(dir / "missing.pdf", false);
    ADD_FAILURE() << "a missing file was opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.pdf"), std::string::npos) << e.what();
  }
}

TEST(FileSourceTest, QpdfReadsAFileOfManyWindowsWithoutRepairing) {
  TempDir dir;
  SetLogFolder(dir / "log/");
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) texts.push_back("Page " + std::to_string(i + 1));
  const std::string path = dir / "long.pdf";
  test::WriteTextPdf(path, texts);
  // If the generated file shrank, the reads below would no longer cross several windows and would
  // prove little.
  ASSERT_GT(ReadBytes(path).size(), 4 * FileSource::kWindowSize);
  for (bool closed : {false, true}) {
    auto doc = PdfDocument::Open(path, closed);
    EXPECT_EQ(doc->PageCount(), 600);
    // qpdf repairs a file whose offsets do not match and records a warning, so a right page count
    // alone could hide a wrong read.
    std::vector<QPDFExc> warnings = doc->Qpdf().getWarnings();
    // The message after << is evaluated just on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front().what();
  }
  SetLogFolder("");
}

}  // namespace
}  // namespace morvex::pdfops
