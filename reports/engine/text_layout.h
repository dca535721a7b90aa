// Fonts in layout units, text measuring and line breaking, shared by every output.
//
// Fonts are sized in pixels of 1/720 inch with hinting off, so their metrics do not
// depend on the device: a line broken here breaks the same on screen, paper and PDF.
#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QHash>
#include <QFontMetricsF>
#include <QString>

#include "reports/engine/template_model.h"

namespace rpt {

// The QFont of a template font in layout units.
QFont MakeLayoutFont(const FontSpec& spec);

// The family that fontconfig and Qt's substitutions really give for `family`.
QString ResolvedFamily(const QString& family);

// The fonts of one preparation, each with its metrics and a cache of advances.
class FontCache {
 public:
  int indexOf(const FontSpec& spec);
  const QFont& font(int index) const { return entries_[index].font; }
  const QFontMetricsF& metrics(int index) const { return entries_[index].metrics; }
  // Advance of one character (a code point) in layout units.
  double advance(int index, char32_t c);
  // Width of a text in layout units. Widths are kept per font, so that the numbers,
  // units and captions that come back on every row are shaped once; when kMaxWidths
  // texts are kept they are let go and the keeping starts again.
  double width(int index, const QString& text);
  static constexpr qsizetype kMaxWidths = 4096;
  std::vector<QFont> fonts() const;

 private:
  struct Entry {
    QFont font;
    QFontMetricsF metrics;
    std::unordered_map<char32_t, double> advances;
    QHash<QString, double> widths;
  };
  std::map<std::tuple<std::string, double, bool, bool, bool>, int> byKey_;
  std::vector<Entry> entries_;
};

struct TextLine {
  QString text;
  double width = 0;
};

// Breaks `text` into lines: at every line break (CR LF, LF or CR) and, with `wrap`,
// where a line would pass `maxWidth`: after blanks, between CJK characters (keeping
// closing punctuation off the start of a line and opening punctuation off its end),
// and inside a word only when a word alone is wider than the line. Blanks at the end
// of a wrapped line are dropped. An empty text gives one empty line.
std::vector<TextLine> BreakLines(const QString& text, int font, FontCache& fonts, double maxWidth,
                                 bool wrap);

}  // namespace rpt
