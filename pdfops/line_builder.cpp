// The watermark's texts and rows.
#include "pdfops/line_builder.h"

#include <cmath>
#include <limits>

#include "pdfops/messages.h"
#include "platform/error.h"

namespace morvex::pdfops {
namespace {

// Makes the repeated text of a watermark, the heights of its rows and its angle. Texts pass
// through SpaceOutText and are repeated until they reach a length based on this target;
// BuildMultiLine joins its lines with ";", the mark at which SplitBlockLines cuts them apart
// again. The row functions start at 10 and move by a step derived from the page height. Nothing is
// kept between calls.
constexpr std::size_t kLineTarget = 100;
constexpr char16_t kBlank = u' ';

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

int RoundedHeight(double height) {
  double rounded = std::nearbyint(height);
  // Converting a double outside the range of int is undefined, hence the limits. The negated
  // comparison is also true for NaN, which therefore gives the largest int.
  if (!(rounded < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  if (!(rounded > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace

std::u16string SpaceOutText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (IsSurrogate(text[i])) {
      // The next unit is taken as the pair's second half unchecked. The units D842 DFB7 0061
      // become D842 DFB7 0020 0061.
      if (i + 1 < text.size()) out += text[++i];
      out += kBlank;
    }
  }
  return out;
}

std::u16string BuildSingleLine(std::u16string_view text, int separatorBlanks) {
  const std::u16string spaced = SpaceOutText(text);
  std::u16string line = spaced;
  // An empty text with no separator would never lengthen the line, and the loop below would not
  // end.
  if (spaced.empty()) return line;
  // separatorBlanks must not be negative, as the cast would turn it into a huge length. With 4
  // blanks, a text of 30 units grows to 64, 98 and then 132.
  const std::u16string separator(static_cast<std::size_t>(separatorBlanks), kBlank);
  while (line.size() < kLineTarget) line += separator + spaced;
  return line;
}

MultiLineText BuildMultiLine(const std::vector<std::u16string>& lines) {
  MultiLineText result;
  for (const std::u16string& line : lines)
    result.width = std::max(result.width, static_cast<int>(line.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t target = kLineTarget;
    if (i > 0) {
      result.all += u';';
      // Counted after the ";" was added, so each later part gets at least 101 units. For the lines
      // "AB" and "CD" each repeat adds 6 units: the first part ends at 102, the ";" makes 103, the
      // target is 204 and the text ends at 205.
      target = result.all.size() + kLineTarget + 1;
    }
    std::u16string padded = SpaceOutText(lines[i]);
    if (padded.size() < static_cast<std::size_t>(result.width))
      padded.append(static_cast<std::size_t>(result.width) - padded.size(), kBlank);
    while (result.all.size() < target) result.all += u"    " + padded;
  }
  return result;
}

std::vector<std::u16string> SplitBlockLines(std::u16string_view all) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (true) {
    // A ";" inside a line's own text splits it too. "a;b;" gives "a", "b" and an empty line, and
    // empty input gives one empty line.
    std::size_t semi = all.find(u';', start);
    lines.emplace_back(all.substr(start, semi == std::u16string_view::npos ? semi : semi - start));
    if (semi == std::u16string_view::npos) break;
    start = semi + 1;
  }
  return lines;
}

int RowStep(double pageHeight, int divisor) { return RoundedHeight(pageHeight) / divisor; }

std::vector<int> NineRows(int step) {
  std::vector<int> rows{10};
  for (int k = 1; k <= 4; ++k) rows.push_back(10 + k * step);
  for (int k = 1; k <= 4; ++k) rows.push_back(10 - k * step);
  return rows;
}

std::vector<int> ThreeRows(int step) { return {10, 10 + step, 10 + 2 * step}; }

CountedRows CountRows(double pageHeight, int count) {
  CountedRows result;
  result.half = count / 2;
  const long long divisor = static_cast<long long>(result.half) + 1;
  // Division truncates toward zero, so the counts -2 and -3 both give half -1 and end here.
  if (divisor == 0) throw Error(msg::BadWatermarkCount(count));
  result.step = static_cast<int>(RoundedHeight(pageHeight) / divisor);
  result.rows.push_back(10);
  // A height of 842 with count 2000 gives half 1000, step 842 / 1001 = 0 and 2001 drawings of the
  // one row.
  if (result.step == 0) {
    if (result.half > 0) result.firstRowTimes = 2LL * result.half + 1;
    return result;
  }
  // A height of 842 with count 5 gives half 2 and step 280, so the rows are 10, 290, -270, 570,
  // -550.
  for (long long k = 1; k <= result.half; ++k) {
    result.rows.push_back(static_cast<int>(10 + k * result.step));
    result.rows.push_back(static_cast<int>(10 - k * result.step));
  }
  return result;
}

int DiagonalAngle(double pageWidth, double pageHeight) {
  // A page of 595 by 842 gives about 54.75 degrees, rounded to 55.
  return static_cast<int>(std::nearbyint(std::atan(pageHeight / pageWidth) * 180.0 / M_PI));
}

}  // namespace morvex::pdfops
