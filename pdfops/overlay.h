// Drawing the watermark text onto an overlay page with cairo and pango.
//
// The overlay is a one-page PDF of the watermarked page's size. Its text is real
// text (a CID TrueType subset with a ToUnicode map), so text extraction finds it.
#pragma once

#include <string>
#include <vector>

namespace morvex::pdfops {

class WatermarkFonts;

// What an overlay page shows: one block of lines, drawn at x and each row's y.
struct OverlaySpec {
  std::vector<std::string> lines;  // the block's lines, UTF-8, stacked downwards
  double x = 10;                   // points from the page's left edge
  std::vector<int> rows;           // baselines of the block's first line, from the lower edge
  long long firstRowTimes = 1;     // how often the first row is drawn over itself
  double angleDegrees = 45;        // counter-clockwise
  int fontSize = 20;               // points
  double red = 0, green = 0, blue = 0;
  double opacity = 1;
};

// Renders the overlay page of `width` x `height` points and returns its PDF bytes.
// Rows that cannot reach the page are left out; the page clips the others.
std::string RenderOverlay(double width, double height, const OverlaySpec& spec,
                          WatermarkFonts& fonts);

}  // namespace morvex::pdfops
