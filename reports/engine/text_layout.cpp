// Layout fonts, measuring and line breaking.
#include "reports/engine/text_layout.h"

#include <cmath>

#include <QFontInfo>

#include "reports/engine/display_list.h"

namespace rpt {
namespace {

// Breaks text into lines that fit a width, measured with fonts set up in layout units. BreakLines
// cuts the text at its line breaks and hands each paragraph to BreakParagraph, which adds up
// character advances and asks CanBreak where a line may end. Both measure through the same
// FontCache, so a font index is valid only for the cache whose indexOf returned it.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}
bool NoBreakBefore(char32_t c) {
  static const char32_t kClosing[] = {U'，', U'。', U'、', U'；', U'：', U'？', U'！', U'）', U'》', U'」',
                                      U'』', U'】', U'〕', U'”', U'’', U'…', U'·', U',', U'.', U';',
                                      U':', U'?', U'!', U')', U']', U'}', U'%', U'％'};
  for (char32_t k : kClosing)
    if (c == k) return true;
  return false;
}
bool NoBreakAfter(char32_t c) {
  static const char32_t kOpening[] = {U'（', U'《', U'「', U'『', U'【', U'〔', U'“', U'‘', U'(', U'[', U'{'};
  for (char32_t k : kOpening)
    if (c == k) return true;
  return false;
}
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// May a line end between a and b?
bool CanBreak(char32_t a, char32_t b) {
  // The punctuation rules come first, so they also hold between CJK characters: no line ends
  // between 中 and 。 although both are in the CJK ranges.
  if (NoBreakBefore(b) || NoBreakAfter(a)) return false;
  // In a run of blanks only the place after the last one counts, so the next line starts with a
  // word. U+3000 is also in the CJK range and has to be handled here, before the CJK test.
  if (IsBlank(a)) return !IsBlank(b);
  return IsCjk(a) || IsCjk(b);
}

char32_t CodeAt(const QString& s, qsizetype i, int& len) {
  QChar c = s.at(i);
  // A character beyond U+FFFF takes two QChars, so len is 2 and the caller must step by it. A
  // surrogate without its partner is returned as it stands, with len 1.
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
    len = 2;
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  }
  len = 1;
  return c.unicode();
}

void BreakParagraph(const QString& p, int font, FontCache& fonts, double maxWidth,
                    std::vector<TextLine>& out) {
  double whole = fonts.width(font, p);
  if (whole <= maxWidth) {
    out.push_back({p, whole});
    return;
  }
  qsizetype start = 0;
  const qsizetype n = p.size();
  while (start < n) {
    double w = 0;
    qsizetype i = start, lastBreak = -1;
    bool broke = false;
    while (i < n) {
      int len = 1;
      char32_t c = CodeAt(p, i, len);
      double adv = fonts.advance(font, c);
      // A blank never starts a new line, so blanks may hang past maxWidth. The test i > start puts
      // at least one character on each line; without it a character wider than maxWidth would loop
      // forever.
      if (w + adv > maxWidth && i > start && !IsBlank(c)) {
        // With maxWidth 100 and CJK characters 30 wide, the fourth overflows (90 + 30). The line
        // keeps three, or two when the fourth is 。, because the last allowed break is then before
        // the third.
        qsizetype end = lastBreak > start ? lastBreak : i;
        QString line = p.mid(start, end - start);
        while (!line.isEmpty() && IsBlank(line.back().unicode())) line.chop(1);
        // The width is measured again because w still counts the dropped blanks and whatever moves
        // to the next line.
        out.push_back({line, fonts.width(font, line)});
        start = end;
        while (start < n && IsBlank(p.at(start).unicode())) ++start;
        broke = true;
        break;
      }
      w += adv;
      i += len;
      if (i < n) {
        int len2 = 1;
        char32_t next = CodeAt(p, i, len2);
        if (CanBreak(c, next)) lastBreak = i;
      }
    }
    if (!broke) {
      QString line = p.mid(start);
      out.push_back({line, fonts.width(font, line)});
      return;
    }
  }
}

}  // namespace

QFont MakeLayoutFont(const FontSpec& spec) {
  QFont f(QString::fromStdString(spec.family));
  // Ten units per unit of size, so 10.5 becomes 105 pixels. The lower bound is there because Qt
  // accepts only pixel sizes above zero.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * 10))));
  f.setBold(spec.bold);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

QString ResolvedFamily(const QString& family) {
  QFont f(family);
  return QFontInfo(f).family();
}

int FontCache::indexOf(const FontSpec& spec) {
  auto key = std::make_tuple(spec.family, spec.size, spec.bold, spec.italic, spec.underline);
  auto it = byKey_.find(key);
  if (it != byKey_.end()) return it->second;
  QFont f = MakeLayoutFont(spec);
  // Entries are only appended, so an index stays valid for the cache's life. A reference from
  // font() or metrics() does not: the vector may move its entries here.
  entries_.push_back({f, QFontMetricsF(f), {}, {}});
  int index = static_cast<int>(entries_.size()) - 1;
  byKey_.emplace(key, index);
  return index;
}

double FontCache::advance(int index, char32_t c) {
  Entry& e = entries_[index];
  auto it = e.advances.find(c);
  if (it != e.advances.end()) return it->second;
  double a = e.metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
  e.advances.emplace(c, a);
  return a;
}

double FontCache::width(int index, const QString& text) {
  Entry& e = entries_[index];
  auto it = e.widths.constFind(text);
  if (it != e.widths.constEnd()) return *it;
  double w = e.metrics.horizontalAdvance(text);
  if (e.widths.size() >= kMaxWidths) e.widths.clear();  // bounded on texts that never come back
  e.widths.insert(text, w);
  return w;
}

std::vector<QFont> FontCache::fonts() const {
  std::vector<QFont> out;
  for (const Entry& e : entries_) out.push_back(e.font);
  return out;
}

std::vector<TextLine> BreakLines(const QString& text, int font, FontCache& fonts, double maxWidth,
                                 bool wrap) {
  std::vector<TextLine> out;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (;;) {
    qsizetype end = start;
    while (end < n && text.at(end) != '\n' && text.at(end) != '\r') ++end;
    QString p = text.mid(start, end - start);
    // The floor of 1.0 keeps a zero or negative width from reaching BreakParagraph.
    if (wrap) BreakParagraph(p, font, fonts, std::max(maxWidth, 1.0), out);
    else out.push_back({p, fonts.width(font, p)});
    if (end >= n) break;
    start = end + 1;
    if (text.at(end) == '\r' && start < n && text.at(start) == '\n') ++start;
    // A line break at the very end adds no empty line: "a\n" gives one line, while "a\n\nb" gives
    // three.
    if (start >= n) break;
  }
  if (out.empty()) out.push_back({QString(), 0});
  return out;
}

}  // namespace rpt
