// What the RTF reader and writer agree on: the length unit, the ranges of the numbers
// the reader takes, and the form of a font name. The writer keeps within the same
// ranges, so that what it writes reads back unchanged.
#pragma once

#include <algorithm>

#include <QString>

namespace morvex::rtf {

// Document units are 96-dpi pixels: 15 twips each.
inline constexpr double kTwipsPerUnit = 15.0;

// Ranges in twips: indents (\li \ri \fi \trleft), spacing (\sb \sa) and cell edges (\cellx).
inline constexpr int kMaxIndentTwips = 31680;
inline constexpr int kMaxSpacingTwips = 31680;
inline constexpr int kMinEdgeTwips = -31680;
inline constexpr int kMaxEdgeTwips = 31680 * 4;

// Font sizes in half-points (\fs).
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 3276;

// A font name as the reader keeps it: without control characters (U+0000 to U+001F,
// U+007F) and without white space at either end.
inline QString CleanFontName(const QString& name) {
  QString clean = name;
  clean.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
  return clean.trimmed();
}

}  // namespace morvex::rtf
