// The watermark's texts and rows: pure functions, lengths counted in UTF-16 units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex::pdfops {

// Copies `text`, putting one blank after each character outside the basic plane
// (a surrogate pair); a surrogate that is the last unit gets its blank alone. Text
// of the basic plane comes back unchanged.
std::u16string SpaceOutText(std::u16string_view text);

// The line of a single-line watermark: the spaced-out text, then the separator of
// `separatorBlanks` blanks and the text again, until the line has at least 100 units.
std::u16string BuildSingleLine(std::u16string_view text, int separatorBlanks);

// The combined text of a multi-line watermark: one part per line, separated by ";".
struct MultiLineText {
  std::u16string all;
  int width = 0;  // the longest line as given, in units
};
MultiLineText BuildMultiLine(const std::vector<std::u16string>& lines);

// The lines of a block: `all` split at every ";".
std::vector<std::u16string> SplitBlockLines(std::u16string_view all);

// The row spacing: the page height rounded to the nearest integer (ties to even),
// integer-divided by `divisor` (which must not be 0).
int RowStep(double pageHeight, int divisor);

// The nine rows 10, 10+s, .., 10+4s, 10-s, .., 10-4s.
std::vector<int> NineRows(int step);

// The three rows 10, 10+s, 10+2s.
std::vector<int> ThreeRows(int step);

// The rows of the counted multi-line watermark: Half := count div 2, step := rounded
// height div (Half + 1); 10, then 10+k*step and 10-k*step for k = 1..Half.
// Throws morvex::Error when Half + 1 is 0.
//
// When the step is 0 every row lies at 10: `rows` then holds that row once and
// `firstRowTimes` says how often it is drawn (2 Half + 1), so that a huge count
// costs nothing. Otherwise the rows are distinct and `firstRowTimes` is 1.
struct CountedRows {
  int half = 0;
  int step = 0;
  std::vector<int> rows;
  long long firstRowTimes = 1;
};
CountedRows CountRows(double pageHeight, int count);

// The angle of the page's diagonal, atan(height / width) in degrees, rounded to the
// nearest integer (ties to even).
int DiagonalAngle(double pageWidth, double pageHeight);

}  // namespace morvex::pdfops
