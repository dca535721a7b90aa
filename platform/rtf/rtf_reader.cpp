// The RTF reader: groups, destinations, code pages and attributes into a QTextDocument.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QColor>
#include <QLoggingCategory>
#include <QTextDocument>

#include "platform/rtf/rtf.h"
#include "platform/rtf/rtf_builder.h"
#include "platform/rtf/rtf_codepage.h"
#include "platform/rtf/rtf_common.h"
#include "platform/rtf/rtf_tokenizer.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

Q_LOGGING_CATEGORY(lcRtf, "morvex.rtf")

namespace morvex {
namespace {

using rtf::CodePageDecoder;
using rtf::kTwipsPerUnit;
using rtf::DocBuilder;
using rtf::RowDefinition;
using rtf::Token;
using rtf::TokenKind;
using rtf::Tokenizer;
using namespace std::string_view_literals;

struct CharProps {
  int font = -1;  // font number; -1: none given
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  int color = 0;  // colour table index; 0 is the automatic colour
  bool operator==(const CharProps&) const = default;
};

enum class Align { kLeft, kCenter, kRight, kJustify };

struct ParaProps {
  Align align = Align::kLeft;
  int left = 0, right = 0, first = 0, before = 0, after = 0;  // twips
  bool inTable = false;
};

enum class Dest { kText, kSkip, kFontTable, kColorTable };

struct GroupState {
  Dest dest = Dest::kText;
  CharProps chr;
  ParaProps para;
  int uc = 1;
};

struct FontEntry {
  QString name;
  int charset = -1;
  int codePage = 0;  // \cpg, 0 when not given
};

// Destinations whose content is never shown.
bool IsSkippedDestination(std::string_view w) {
  static constexpr std::string_view kSkipped[] = {
      "annotation", "atnid", "atnauthor", "author", "bkmkend", "bkmkstart", "buptim",
      "category", "colorschememapping", "comment", "company", "creatim", "datastore",
      "doccomm", "docvar", "filetbl", "fldinst", "footer", "footerf", "footerl", "footerr",
      "footnote", "ftncn", "ftnsep", "ftnsepc", "aftncn", "aftnsep", "aftnsepc", "generator",
      "header", "headerf", "headerl", "headerr", "hlinkbase", "info", "keywords",
      "latentstyles", "listoverridetable", "listtable", "manager", "mmathPr", "nesttableprops",
      "nonesttables", "nonshppict", "object", "objdata", "operator", "pgdsctbl", "pict",
      "printim", "private", "protusertbl", "revtbl", "revtim", "rsidtbl", "rxe", "shp",
      "shpinst", "stylesheet", "subject", "tc", "template", "themedata", "title", "txe",
      "userprops", "wgrffmtfilter", "xe", "xmlnstbl"};
  for (std::string_view s : kSkipped)
    if (w == s) return true;
  return false;
}

class Reader {
 public:
  Reader(std::string_view input, QTextDocument& doc) : tok_(input), builder_(doc) {}

  // False when the groups nest deeper than kRtfMaxDepth.
  bool run() {
    for (;;) {
      const Token t = tok_.next();
      switch (t.kind) {
        case TokenKind::kEnd:
          flushBytes();
          builder_.finish(blockFormat());
          return true;
        case TokenKind::kGroupOpen:
          flushBytes();
          if (static_cast<int>(stack_.size()) + 1 > kRtfMaxDepth) return false;
          stack_.push_back(cur_);
          skip_ = 0;
          break;
        case TokenKind::kGroupClose:
          flushBytes();
          if (!closeGroup()) {  // the outermost group ended: what follows is not read
            builder_.finish(blockFormat());
            return true;
          }
          break;
        case TokenKind::kWord:
          flushBytes();
          if (consumeSkipped()) break;
          word(t);
          break;
        case TokenKind::kSymbol:
          if (consumeSkipped()) break;
          if (t.text[0] == '\\' || t.text[0] == '{' || t.text[0] == '}') {
            addByte(t.text[0], false);  // may be the trail byte of a two-byte character
            break;
          }
          flushBytes();
          symbol(t.text[0]);
          break;
        case TokenKind::kHexByte:
          if (consumeSkipped()) break;
          addByte(static_cast<char>(t.byte), false);
          break;
        case TokenKind::kText:
          for (char c : t.text) {
            if (consumeSkipped()) continue;
            addByte(c, true);
          }
          break;
        case TokenKind::kBinary:
          flushBytes();
          break;
      }
    }
  }

 private:
  // ---- State
  // Ends a group; false when it was the outermost one (or there was none).
  bool closeGroup() {
    if (cur_.dest == Dest::kFontTable && fontNumber_ >= 0 && depth() == fontGroupDepth_)
      finishFont();
    if (stack_.empty()) return false;
    cur_ = stack_.back();
    stack_.pop_back();
    skip_ = 0;
    return !stack_.empty();
  }
  int depth() const { return static_cast<int>(stack_.size()); }

  // Drops one fallback character of \uN while some are left.
  bool consumeSkipped() {
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  // ---- Bytes of text in the current code page
  int codePage() const {
    auto it = fonts_.find(cur_.chr.font);
    if (it == fonts_.end()) return ansiCodePage_;
    if (it->second.codePage > 0) return it->second.codePage;
    return rtf::CodePageOfCharset(it->second.charset, ansiCodePage_);
  }

  // One byte of text; `literal` when it stands in the input as it is (a ";" ends a
  // font or colour table entry only then: "\'3b" is a semicolon in a font name).
  void addByte(char c, bool literal) {
    switch (cur_.dest) {
      case Dest::kSkip: return;
      case Dest::kColorTable:
        if (c == ';' && literal) finishColor();
        return;
      case Dest::kFontTable:
        if (c == ';' && literal) {
          finishFont();
        } else {
          fontBytes_ += c;
        }
        return;
      case Dest::kText:
        bytes_ += c;
        return;
    }
  }

  void flushBytes() {
    if (bytes_.empty()) return;
    QString s;
    decoder_.decode(codePage(), bytes_, s);
    bytes_.clear();
    emitText(s);
  }

  void emitText(const QString& s) {
    if (cur_.dest != Dest::kText || s.isEmpty()) return;
    builder_.text(s, charFormat(), cur_.para.inTable, row_);
  }

  // ---- Formats
  // The format of the current character attributes, made anew only when they change.
  const QTextCharFormat& charFormat() {
    if (formatValid_ && formatProps_ == cur_.chr) return format_;
    format_ = makeCharFormat();
    formatProps_ = cur_.chr;
    formatValid_ = true;
    return format_;
  }

  QTextCharFormat makeCharFormat() const {
    QTextCharFormat f;
    auto it = fonts_.find(cur_.chr.font);
    if (it != fonts_.end() && !it->second.name.isEmpty()) f.setFontFamilies({it->second.name});
    f.setFontPointSize(cur_.chr.halfPoints / 2.0);
    f.setFontWeight(cur_.chr.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(cur_.chr.italic);
    f.setFontUnderline(cur_.chr.underline);
    f.setFontStrikeOut(cur_.chr.strike);
    const int c = cur_.chr.color;
    if (c > 0 && c < static_cast<int>(colors_.size()) && colors_[c].isValid())
      f.setForeground(colors_[c]);
    return f;
  }

  QTextBlockFormat blockFormat() const {
    QTextBlockFormat f;
    switch (cur_.para.align) {
      case Align::kLeft: f.setAlignment(Qt::AlignLeft); break;
      case Align::kCenter: f.setAlignment(Qt::AlignHCenter); break;
      case Align::kRight: f.setAlignment(Qt::AlignRight); break;
      case Align::kJustify: f.setAlignment(Qt::AlignJustify); break;
    }
    f.setLeftMargin(cur_.para.left / kTwipsPerUnit);
    f.setRightMargin(cur_.para.right / kTwipsPerUnit);
    f.setTextIndent(cur_.para.first / kTwipsPerUnit);
    f.setTopMargin(cur_.para.before / kTwipsPerUnit);
    f.setBottomMargin(cur_.para.after / kTwipsPerUnit);
    return f;
  }

  // ---- Font and colour tables
  // Decodes the bytes of the font name read so far in the code page of its font.
  void flushFontBytes() {
    const int cp = fontCodePage_ > 0 ? fontCodePage_
                                     : rtf::CodePageOfCharset(fontCharset_, ansiCodePage_);
    decoder_.decode(cp, fontBytes_, fontName_);
    fontBytes_.clear();
  }

  void finishFont() {
    formatValid_ = false;
    if (fontNumber_ >= 0) {
      flushFontBytes();
      FontEntry& e = fonts_[fontNumber_];
      e.charset = fontCharset_;
      e.codePage = fontCodePage_;
      e.name = rtf::CleanFontName(fontName_);
    }
    fontNumber_ = -1;
    fontCharset_ = -1;
    fontCodePage_ = 0;
    fontBytes_.clear();
    fontName_.clear();
  }

  void finishColor() {
    formatValid_ = false;
    if (colorGiven_) {
      colors_.push_back(QColor(red_, green_, blue_));
    } else {
      colors_.push_back(QColor());  // the automatic colour
    }
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  // ---- Control words
  void symbol(char c) {
    switch (c) {
      case '~': emitText(QString(QChar(0x00A0))); break;
      case '_': emitText(QString(QChar(0x2011))); break;
      case '*': cur_.dest = Dest::kSkip; break;
      case '\t': emitText(QStringLiteral("\t")); break;
      default: break;  // \- \| \: and the like show nothing
    }
  }

  static int Clamp(std::int32_t v, int lo, int hi) { return std::clamp<std::int32_t>(v, lo, hi); }
  static int ClampIndent(std::int32_t v) { return Clamp(v, -rtf::kMaxIndentTwips, rtf::kMaxIndentTwips); }

  void word(const Token& t) {
    const std::string_view w = t.text;
    const bool has = t.hasParam;
    const std::int32_t p = t.param;
    const bool on = !has || p != 0;

    if (cur_.dest == Dest::kFontTable) {
      if (w == "f"sv) {
        if (fontNumber_ >= 0) finishFont();
        fontNumber_ = p;
        fontGroupDepth_ = depth();
        return;
      }
      if (w == "fcharset"sv) { fontCharset_ = p; return; }
      if (w == "cpg"sv) { fontCodePage_ = Clamp(p, 0, 65535); return; }
      if (w == "u"sv && has) {  // a \u inside a font name
        flushFontBytes();
        appendUnicode(p, fontName_);
        skip_ = cur_.uc;
        return;
      }
      if (IsSkippedDestination(w)) cur_.dest = Dest::kSkip;
      return;
    }
    if (cur_.dest == Dest::kColorTable) {
      if (w == "red"sv) { red_ = Clamp(p, 0, 255); colorGiven_ = true; }
      else if (w == "green"sv) { green_ = Clamp(p, 0, 255); colorGiven_ = true; }
      else if (w == "blue"sv) { blue_ = Clamp(p, 0, 255); colorGiven_ = true; }
      return;
    }
    if (cur_.dest == Dest::kSkip) return;

    // Document
    if (w == "ansi"sv) { ansiCodePage_ = 1252; return; }
    if (w == "mac"sv) { ansiCodePage_ = 10000; return; }
    if (w == "pc"sv) { ansiCodePage_ = 437; return; }
    if (w == "pca"sv) { ansiCodePage_ = 850; return; }
    if (w == "ansicpg"sv) { if (p > 0 && p < 65536) ansiCodePage_ = p; return; }
    if (w == "deff"sv) { defaultFont_ = p; cur_.chr.font = p; return; }
    if (w == "uc"sv) { cur_.uc = Clamp(p, 0, 16); return; }
    if (w == "u"sv) {
      if (!has) return;
      QString s;
      appendUnicode(p, s);
      emitText(s);
      skip_ = cur_.uc;
      return;
    }
    if (w == "fonttbl"sv) { cur_.dest = Dest::kFontTable; fontNumber_ = -1; return; }
    if (w == "colortbl"sv) { cur_.dest = Dest::kColorTable; colors_.clear(); colorGiven_ = false; return; }
    if (IsSkippedDestination(w)) { cur_.dest = Dest::kSkip; return; }

    // Special characters and breaks
    if (w == "par"sv || w == "sect"sv || w == "page"sv) {
      builder_.paragraphEnd(blockFormat(), cur_.para.inTable, row_);
      return;
    }
    if (w == "line"sv) { emitText(QString(QChar(QChar::LineSeparator))); return; }
    if (w == "tab"sv) { emitText(QStringLiteral("\t")); return; }
    if (w == "emdash"sv) { emitText(QString(QChar(0x2014))); return; }
    if (w == "endash"sv) { emitText(QString(QChar(0x2013))); return; }
    if (w == "lquote"sv) { emitText(QString(QChar(0x2018))); return; }
    if (w == "rquote"sv) { emitText(QString(QChar(0x2019))); return; }
    if (w == "ldblquote"sv) { emitText(QString(QChar(0x201C))); return; }
    if (w == "rdblquote"sv) { emitText(QString(QChar(0x201D))); return; }
    if (w == "bullet"sv) { emitText(QString(QChar(0x2022))); return; }
    if (w == "emspace"sv) { emitText(QString(QChar(0x2003))); return; }
    if (w == "enspace"sv) { emitText(QString(QChar(0x2002))); return; }
    if (w == "nestcell"sv) { emitText(QStringLiteral("\t")); return; }
    if (w == "nestrow"sv) { emitText(QString(QChar(QChar::LineSeparator))); return; }

    // Character attributes
    if (w == "plain"sv) {
      cur_.chr = CharProps{};
      cur_.chr.font = defaultFont_;
      return;
    }
    if (w == "b"sv) { cur_.chr.bold = on; return; }
    if (w == "i"sv) { cur_.chr.italic = on; return; }
    if (w == "ulnone"sv) { cur_.chr.underline = false; return; }
    if (w == "ul"sv || w == "uld"sv || w == "uldash"sv || w == "uldashd"sv || w == "uldashdd"sv ||
        w == "uldb"sv || w == "ulth"sv || w == "ulw"sv || w == "ulwave"sv || w == "ulhwave"sv ||
        w == "ululdbwave"sv || w == "ulthd"sv || w == "ulthdash"sv || w == "ulldash"sv) {
      cur_.chr.underline = on;
      return;
    }
    if (w == "strike"sv || w == "striked"sv) { cur_.chr.strike = on; return; }
    if (w == "fs"sv) {
      if (p > 0) cur_.chr.halfPoints = Clamp(p, rtf::kMinHalfPoints, rtf::kMaxHalfPoints);
      return;
    }
    if (w == "f"sv) { if (has) cur_.chr.font = p; return; }
    if (w == "cf"sv) { cur_.chr.color = std::max<std::int32_t>(p, 0); return; }

    // Paragraph attributes
    if (w == "pard"sv) {
      cur_.para = ParaProps{};
      return;
    }
    if (w == "ql"sv) { cur_.para.align = Align::kLeft; return; }
    if (w == "qc"sv) { cur_.para.align = Align::kCenter; return; }
    if (w == "qr"sv) { cur_.para.align = Align::kRight; return; }
    if (w == "qj"sv) { cur_.para.align = Align::kJustify; return; }
    if (w == "li"sv) { cur_.para.left = ClampIndent(p); return; }
    if (w == "ri"sv) { cur_.para.right = ClampIndent(p); return; }
    if (w == "fi"sv) { cur_.para.first = ClampIndent(p); return; }
    if (w == "sb"sv) { cur_.para.before = Clamp(p, 0, rtf::kMaxSpacingTwips); return; }
    if (w == "sa"sv) { cur_.para.after = Clamp(p, 0, rtf::kMaxSpacingTwips); return; }

    // Tables
    if (w == "trowd"sv) { row_ = RowDefinition{}; return; }
    if (w == "trleft"sv) { row_.left = ClampIndent(p); return; }
    if (w == "cellx"sv) {
      if (row_.edges.size() < static_cast<std::size_t>(DocBuilder::kMaxColumns))
        row_.edges.push_back(Clamp(p, rtf::kMinEdgeTwips, rtf::kMaxEdgeTwips));
      return;
    }
    if (w == "intbl"sv) { cur_.para.inTable = true; return; }
    if (w == "cell"sv) { builder_.cellEnd(blockFormat(), row_); return; }
    if (w == "row"sv) { builder_.rowEnd(); return; }
    // Every other word is ignored.
  }

  // Appends the character of \uN: a signed 16-bit unit, high and low surrogates
  // joined. Values outside 16 bits and unpaired surrogates give U+FFFD.
  void appendUnicode(std::int32_t n, QString& out) {
    if (n < -32768 || n > 65535) {
      out += QChar(QChar::ReplacementCharacter);
      return;
    }
    const char16_t unit = static_cast<char16_t>(n < 0 ? n + 65536 : n);
    if (QChar::isHighSurrogate(unit)) {
      highSurrogate_ = unit;
      return;
    }
    if (QChar::isLowSurrogate(unit)) {
      if (highSurrogate_) {
        out += QChar(highSurrogate_);
        out += QChar(unit);
      } else {
        out += QChar(QChar::ReplacementCharacter);
      }
      highSurrogate_ = 0;
      return;
    }
    if (highSurrogate_) out += QChar(QChar::ReplacementCharacter);
    highSurrogate_ = 0;
    out += QChar(unit);
  }

  Tokenizer tok_;
  DocBuilder builder_;
  QTextCharFormat format_;
  CharProps formatProps_;
  bool formatValid_ = false;
  CodePageDecoder decoder_;
  std::vector<GroupState> stack_;
  GroupState cur_;
  int skip_ = 0;  // fallback characters of \uN still to drop
  char16_t highSurrogate_ = 0;
  std::string bytes_;  // text bytes not yet decoded
  int ansiCodePage_ = 1252;
  int defaultFont_ = -1;
  std::map<int, FontEntry> fonts_;
  std::vector<QColor> colors_;
  RowDefinition row_;
  // The font table entry being read.
  int fontNumber_ = -1, fontCharset_ = -1, fontCodePage_ = 0, fontGroupDepth_ = 0;
  std::string fontBytes_;  // bytes of the name not yet decoded
  QString fontName_;
  // The colour table entry being read.
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;
};

void ReadPlain(std::string_view bytes, QTextDocument& doc) {
  QString text = QString::fromStdString(FromGbk(bytes));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  doc.setPlainText(text);
}

RtfReadResult ReadInto(std::string_view bytes, QTextDocument& doc);

}  // namespace

RtfReadResult readRtf(std::string_view bytes, QTextDocument& doc) {
  // Loading is not an edit that can be undone.
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  const RtfReadResult result = ReadInto(bytes, doc);
  doc.setUndoRedoEnabled(undo);
  doc.setModified(false);
  return result;
}

namespace {

RtfReadResult ReadInto(std::string_view bytes, QTextDocument& doc) {
  doc.clear();
  if (bytes.substr(0, 5) != "{\\rtf") {
    ReadPlain(bytes, doc);
    return RtfReadResult::kPlainText;
  }
  if (bytes.size() > kRtfMaxInput) {
    qCWarning(lcRtf).noquote()
        << QString::fromStdString("RTF input of " + FormatGeneral(static_cast<double>(bytes.size())) +
                                  " bytes is beyond the limit; read as plain text");
    ReadPlain(bytes, doc);
    return RtfReadResult::kTooLarge;
  }
  bool ok;
  {
    Reader reader(bytes, doc);
    ok = reader.run();
  }
  if (!ok) {
    qCWarning(lcRtf).noquote()
        << QString::fromStdString("RTF groups nest deeper than " +
                                  FormatGeneral(static_cast<double>(kRtfMaxDepth)) +
                                  "; read as plain text");
    doc.clear();
    ReadPlain(bytes, doc);
    return RtfReadResult::kTooDeep;
  }
  return RtfReadResult::kRtf;
}

}  // namespace

}  // namespace morvex
