// The RTF writer: a QTextDocument as 7-bit RTF in the form a rich-edit control saves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "platform/rtf/rtf.h"
#include "platform/rtf/rtf_common.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {
namespace {

using rtf::kTwipsPerUnit;

constexpr double kDefaultTableTwips = 8640;  // six inches, shared by columns of no fixed width
const QString kDefaultFont = QStringLiteral("宋体");

std::string Int(long long v) { return FormatGeneral(static_cast<double>(v)); }

// `twips` rounded into [lo, hi], the range the reader takes; NaN gives lo.
int Within(double twips, int lo, int hi) {
  if (!(twips > lo)) return lo;
  if (twips >= hi) return hi;
  return static_cast<int>(std::lround(twips));
}
int Indent(double units) {
  return Within(units * kTwipsPerUnit, -rtf::kMaxIndentTwips, rtf::kMaxIndentTwips);
}
int Spacing(double units) { return Within(units * kTwipsPerUnit, 0, rtf::kMaxSpacingTwips); }

// False for the characters the writer leaves out: control characters other than the
// tab, the object replacement character and the paragraph separator.
bool IsWritten(char32_t c) {
  if (c == '\t') return true;
  return c >= 0x20 && c != 0x7F && c != QChar::ObjectReplacementCharacter &&
         c != QChar::ParagraphSeparator;
}

bool WritesText(const QTextFragment& fragment) {
  for (char32_t c : fragment.text().toUcs4())
    if (IsWritten(c)) return true;
  return false;
}

// The character attributes the writer emits.
struct Chars {
  int font = 0;
  int halfPoints = 18;
  bool bold = false, italic = false, underline = false, strike = false;
  int color = 0;
  bool operator==(const Chars&) const = default;
};

struct Para {
  int align = 0;  // 0 left, 1 centre, 2 right, 3 justified
  int left = 0, right = 0, first = 0, before = 0, after = 0;
  bool operator==(const Para&) const = default;
};

// The font name of a run as the reader would keep it; 宋体 for a run without one.
QString FamilyOf(const QTextCharFormat& f) {
  const QStringList families = f.fontFamilies().toStringList();
  QString family = families.isEmpty() ? QString() : rtf::CleanFontName(families.front());
  if (family.isEmpty()) family = rtf::CleanFontName(f.stringProperty(QTextFormat::FontFamily));
  return family.isEmpty() ? kDefaultFont : family;
}

bool HasColor(const QTextCharFormat& f) {
  return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
}

Para ParaOf(const QTextBlockFormat& f) {
  Para p;
  const Qt::Alignment a = f.alignment();
  if (a & Qt::AlignHCenter) p.align = 1;
  else if (a & Qt::AlignJustify) p.align = 3;
  else if (a & (Qt::AlignRight | Qt::AlignTrailing)) p.align = (a & Qt::AlignLeft) ? 0 : 2;
  p.left = Indent(f.leftMargin());
  p.right = Indent(f.rightMargin());
  p.first = Indent(f.textIndent());
  p.before = Spacing(f.topMargin());
  p.after = Spacing(f.bottomMargin());
  return p;
}

class Writer {
 public:
  explicit Writer(const QTextDocument& doc) : doc_(doc) { fontIndex(kDefaultFont); }

  std::string run() {
    collect();
    out_ = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      out_ += "{\\f" + Int(static_cast<long long>(i)) + "\\fnil\\fcharset134 " + fonts_[i] + ";}";
    out_ += "}\r\n";
    if (!colors_.empty()) {
      out_ += "{\\colortbl ;";
      for (QRgb c : colors_)
        out_ += "\\red" + Int(qRed(c)) + "\\green" + Int(qGreen(c)) + "\\blue" + Int(qBlue(c)) + ";";
      out_ += "}\r\n";
    }
    out_ += "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18";
    delimit_ = true;
    frame(doc_.rootFrame());
    out_ += "}\r\n";
    return out_;
  }

 private:
  // ---- First pass: the font and colour tables, in the order of first use by runs
  // that write text.
  void collect() {
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        if (!WritesText(it.fragment())) continue;
        const QTextCharFormat f = it.fragment().charFormat();
        fontIndex(FamilyOf(f));
        if (HasColor(f)) colorIndex(f.foreground().color().rgb());
      }
    }
  }
  // Fonts are told apart by their names as written: names that read back alike share
  // one entry.
  int fontIndex(const QString& family) {
    const std::string name = fontName(family);
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == name) return static_cast<int>(i);
    fonts_.push_back(name);
    return static_cast<int>(fonts_.size() - 1);
  }
  // A font name as the font table holds it: ";" as \'3b, the rest like text.
  std::string fontName(const QString& family) {
    std::string text;
    text.swap(out_);
    const bool delimit = delimit_;
    delimit_ = false;
    for (char32_t c : family.toUcs4()) {
      if (c == ';') {
        out_ += "\\'3b";
      } else {
        glyph(c);
      }
    }
    text.swap(out_);
    delimit_ = delimit;
    return text;
  }
  int colorIndex(QRgb c) {
    c &= 0xFFFFFF;
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i] == c) return static_cast<int>(i + 1);
    colors_.push_back(c);
    return static_cast<int>(colors_.size());
  }

  // ---- Output helpers
  void control(const std::string& w) {
    out_ += w;
    delimit_ = true;
  }
  void literal(char c) {
    if (delimit_) out_ += ' ';
    delimit_ = false;
    out_ += c;
  }
  void hexByte(unsigned char b) {
    static const char kHex[] = "0123456789abcdef";
    if (delimit_) out_ += ' ';
    out_ += "\\'";
    out_ += kHex[b >> 4];
    out_ += kHex[b & 15];
    delimit_ = false;
  }
  void unicodeUnit(char16_t u) {
    const int v = u >= 0x8000 ? static_cast<int>(u) - 65536 : static_cast<int>(u);
    if (delimit_) out_ += ' ';
    out_ += "\\u" + Int(v) + "?";
    delimit_ = false;
  }

  // A character of text that IsWritten lets through.
  void character(char32_t c) {
    if (c == '\t') return control("\\tab");
    if (c == QChar::LineSeparator) return control("\\line");
    glyph(c);
  }

  // A character as itself: escaped, literal, \'hh pairs of its GBK form or \uN? units.
  void glyph(char32_t c) {
    if (c == '\\' || c == '{' || c == '}') {
      if (delimit_) out_ += ' ';
      out_ += '\\';
      out_ += static_cast<char>(c);
      delimit_ = false;
      return;
    }
    if (c < 0x80) return literal(static_cast<char>(c));
    QString one = QString::fromUcs4(&c, 1);
    const std::string utf8 = one.toStdString();
    if (c < 0x10000 && HasGbkForm(utf8)) {
      for (char b : ToGbk(utf8)) hexByte(static_cast<unsigned char>(b));
      return;
    }
    for (QChar u : one) unicodeUnit(u.unicode());
  }

  // ---- Attributes
  Chars charsOf(const QTextCharFormat& f) {
    Chars c;
    c.font = fontIndex(FamilyOf(f));
    const double size = f.fontPointSize();
    c.halfPoints = size > 0 ? Within(size * 2, rtf::kMinHalfPoints, rtf::kMaxHalfPoints) : 18;
    c.bold = f.fontWeight() >= QFont::DemiBold;
    c.italic = f.fontItalic();
    c.underline = f.fontUnderline();
    c.strike = f.fontStrikeOut();
    c.color = HasColor(f) ? colorIndex(f.foreground().color().rgb()) : 0;
    return c;
  }

  void switchChars(const Chars& c) {
    if (c.font != chars_.font) control("\\f" + Int(c.font));
    if (c.halfPoints != chars_.halfPoints) control("\\fs" + Int(c.halfPoints));
    if (c.bold != chars_.bold) control(c.bold ? "\\b" : "\\b0");
    if (c.italic != chars_.italic) control(c.italic ? "\\i" : "\\i0");
    if (c.underline != chars_.underline) control(c.underline ? "\\ul" : "\\ulnone");
    if (c.strike != chars_.strike) control(c.strike ? "\\strike" : "\\strike0");
    if (c.color != chars_.color) control("\\cf" + Int(c.color));
    chars_ = c;
  }

  void paraWords(const Para& p) {
    static const char* const kAlign[] = {"", "\\qc", "\\qr", "\\qj"};
    if (p.align != 0) control(kAlign[p.align]);
    if (p.left != 0) control("\\li" + Int(p.left));
    if (p.right != 0) control("\\ri" + Int(p.right));
    if (p.first != 0) control("\\fi" + Int(p.first));
    if (p.before != 0) control("\\sb" + Int(p.before));
    if (p.after != 0) control("\\sa" + Int(p.after));
  }

  // Opens a paragraph: \pard and its attributes when they change, and always at the
  // start of a table cell, where \intbl follows \pard. The header's \pard opens the
  // first paragraph.
  void openParagraph(const QTextBlock& b, bool inTable, bool cellStart) {
    const Para p = ParaOf(b.blockFormat());
    if (cellStart || inTable != inTable_ || !(p == para_)) {
      if (!first_ || inTable) control("\\pard");
      if (inTable) control("\\intbl");
      paraWords(p);
      para_ = p;
      inTable_ = inTable;
    }
    first_ = false;
  }

  // The runs of a block; the attributes switch only before text that is written.
  void blockText(const QTextBlock& b) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      bool switched = false;
      for (char32_t c : frag.text().toUcs4()) {
        if (!IsWritten(c)) continue;
        if (!switched) switchChars(charsOf(frag.charFormat()));
        switched = true;
        character(c);
      }
    }
  }

  // ---- Structure
  void frame(QTextFrame* f) {
    for (auto it = f->begin(); !it.atEnd(); ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
          writeTable(table);
        } else {
          frame(child);
        }
      } else {
        const QTextBlock b = it.currentBlock();
        openParagraph(b, false, false);
        blockText(b);
        control("\\par");
        out_ += "\r\n";
        delimit_ = false;
      }
    }
  }

  // The blocks of one cell, nested frames flattened; paragraphs but the last end in \par.
  void cellBlocks(QTextFrame::iterator it, QTextFrame::iterator end, bool& first) {
    for (; it != end; ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        cellBlocks(child->begin(), child->end(), first);
        continue;
      }
      const QTextBlock b = it.currentBlock();
      if (!first) control("\\par");
      openParagraph(b, true, first);
      first = false;
      blockText(b);
    }
  }

  void writeTable(QTextTable* table) {
    const int rows = table->rows(), cols = table->columns();
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    std::vector<int> edges;
    double sum = 0;
    for (int c = 0; c < cols; ++c) {
      const QTextLength w = c < widths.size() ? widths[c] : QTextLength();
      if (w.type() == QTextLength::FixedLength) {
        sum += w.rawValue() * kTwipsPerUnit;
      } else if (w.type() == QTextLength::PercentageLength) {
        sum += w.rawValue() * kDefaultTableTwips / 100.0;
      } else {
        sum += kDefaultTableTwips / cols;
      }
      edges.push_back(Within(sum, 0, rtf::kMaxEdgeTwips));
    }
    for (int r = 0; r < rows; ++r) {
      control("\\trowd");
      control("\\trgaph108");
      for (int c = 0; c < cols; ++c) {
        control("\\clbrdrt\\brdrw10\\brdrs\\clbrdrl\\brdrw10\\brdrs"
                "\\clbrdrb\\brdrw10\\brdrs\\clbrdrr\\brdrw10\\brdrs");
        control("\\cellx" + Int(edges[c]));
      }
      for (int c = 0; c < cols; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        bool first = true;
        if (cell.row() == r && cell.column() == c) cellBlocks(cell.begin(), cell.end(), first);
        if (first) {  // an empty or covered cell still opens its paragraph
          control("\\pard");
          control("\\intbl");
          para_ = Para{};
          inTable_ = true;
          first_ = false;
        }
        control("\\cell");
      }
      control("\\row");
      out_ += "\r\n";
      delimit_ = false;
    }
  }

  const QTextDocument& doc_;
  std::vector<std::string> fonts_;  // names as written
  std::vector<QRgb> colors_;
  std::string out_;
  bool delimit_ = false;  // a control word was written last: a blank goes before text
  Chars chars_;
  Para para_;            // the paragraph attributes in force
  bool inTable_ = false;  // \intbl in force
  bool first_ = true;     // no paragraph written yet
};

}  // namespace

std::string writeRtf(const QTextDocument& doc) { return Writer(doc).run(); }

}  // namespace morvex
