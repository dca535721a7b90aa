// The RTF reader: groups, destinations, code pages and attributes into a QTextDocument.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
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

// Reads RTF or plain GBK text into a QTextDocument. readRtf() switches undo off around ReadInto(),
// which chooses between plain reading and a Reader; the Reader pulls tokens in one loop and passes
// text and paragraph, cell and row ends to DocBuilder. Control words are dispatched by the
// destination of the current group, and cur_ holds what a "}" has to restore. Text bytes wait in
// bytes_ so that the halves of a double-byte character meet; they must be flushed before the font,
// the group or the paragraph changes, because decoding and formatting use the state at the moment
// of the flush.
Q_LOGGING_CATEGORY(lcRtf, "morvex.rtf")

namespace morvex {
namespace {

using rtf::CodePageDecoder;
using rtf::DocBuilder;
using rtf::kTwipsPerUnit;
using rtf::RowDefinition;
using rtf::Token;
using rtf::Tokenizer;
using rtf::TokenKind;
using namespace std::string_view_literals;

struct CharProps {
  int font = -1;  // font number; -1: none given
  // 24 half-points are 12 points, the size used until \fs gives another and again after \plain.
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  int color = 0;  // colour table index; 0 is the automatic colour
  // Lets charFormat() see whether its cached format still fits.
  bool operator==(const CharProps&) const = default;
};

enum class Align { kLeft, kCenter, kRight, kJustify };

// \pard resets this whole struct, inTable included, so a following paragraph that does not repeat
// \intbl takes the builder out of the table.
struct ParaProps {
  Align align = Align::kLeft;
  int left = 0, right = 0, first = 0, before = 0, after = 0;  // twips
  bool inTable = false;
};

// Where the content of a group goes. The destination is part of GroupState, so a "}" returns to
// that of the enclosing group without any code of its own.
enum class Dest { kText, kSkip, kFontTable, kColorTable };

struct GroupState {
  Dest dest = Dest::kText;
  CharProps chr;
  ParaProps para;
  int uc = 1;
};

struct FontEntry {
  QString name;
  // -1 matches no case in CodePageOfCharset, so a font without \fcharset uses the document's code
  // page.
  int charset = -1;
  int codePage = 0;  // \cpg, 0 when not given
};

// Destinations whose content is never shown.
// clang-format off
constexpr std::string_view kSkippedDestinations[] = {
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
// clang-format on

bool IsSkippedDestination(std::string_view w) {
  // A linear search is enough here: it serves words inside the font table, while text words find
  // these names through the map of TextWords().
  for (std::string_view s : kSkippedDestinations)
    if (w == s) return true;
  return false;
}

// The underline styles, all read as a plain underline.
constexpr std::string_view kUnderlineWords[] = {
    "ul",  "uld",    "uldash",  "uldashd",    "uldashdd", "uldb",     "ulth",
    "ulw", "ulwave", "ulhwave", "ululdbwave", "ulthd",    "ulthdash", "ulldash"};

// Words that stand for one character.
struct CharacterWord {
  // \nestcell and \nestrow are in the list too, so a nested table becomes text with tabs and line
  // breaks inside the outer cell.
  std::string_view word;
  char16_t character;
};
// clang-format off
constexpr CharacterWord kCharacterWords[] = {
    {"line", QChar::LineSeparator}, {"tab", u'\t'},        {"emdash", 0x2014},
    {"endash", 0x2013},             {"lquote", 0x2018},     {"rquote", 0x2019},
    {"ldblquote", 0x201C},          {"rdblquote", 0x201D},  {"bullet", 0x2022},
    {"emspace", 0x2003},            {"enspace", 0x2002},    {"nestcell", u'\t'},
    {"nestrow", QChar::LineSeparator}};
// clang-format on

class Reader {
 public:
  Reader(std::string_view input, QTextDocument& doc) : tok_(input), builder_(doc) {}

  // False when the groups nest deeper than kRtfMaxDepth.
  bool run() {
    for (;;) {
      const Token t = tok_.next();
      switch (t.kind) {
        case TokenKind::kEnd:
          // Input that ends without its closing braces still keeps the text read up to there.
          flushBytes();
          builder_.finish(blockFormat());
          return true;
        case TokenKind::kGroupOpen:
          flushBytes();
          // The check comes before the push, so 256 open groups are accepted and the 257th ends
          // the read. The caller then discards what was built so far.
          if (static_cast<int>(stack_.size()) + 1 > kRtfMaxDepth) return false;
          stack_.push_back(cur_);
          skip_ = 0;
          break;
        case TokenKind::kGroupClose:
          // Must come before closeGroup(), which restores the outer font: the waiting bytes belong
          // to the inner font and its code page.
          flushBytes();
          if (!closeGroup()) {  // the outermost group ended: what follows is not read
            builder_.finish(blockFormat());
            return true;
          }
          break;
        case TokenKind::kWord:
          // The word may change the font or the format, so the bytes before it are decoded first
          // with the old ones.
          flushBytes();
          // A control word counts as one fallback character and is then not carried out.
          if (consumeSkipped()) break;
          word(t);
          break;
        case TokenKind::kSymbol:
          if (consumeSkipped()) break;
          // No flush on this path: in GBK 0x5C, 0x7B and 0x7D can be second bytes, and a file may
          // write them escaped. Flushing would cut such a character in two.
          if (t.text[0] == '\\' || t.text[0] == '{' || t.text[0] == '}') {
            addByte(t.text[0], false);  // may be the trail byte of a two-byte character
            break;
          }
          flushBytes();
          symbol(t.text[0]);
          break;
        case TokenKind::kHexByte:
          if (consumeSkipped()) break;
          // Hex bytes are only collected, so \'cb\'ce reaches the decoder as the pair CB CE and
          // gives one character; decoded singly, both halves would be lost.
          addByte(static_cast<char>(t.byte), false);
          break;
        case TokenKind::kText:
          for (char c : t.text) {
            if (consumeSkipped()) continue;
            addByte(c, true);
          }
          break;
        case TokenKind::kBinary:
          // The binary data itself is dropped; the flush ends the text run before it.
          flushBytes();
          break;
      }
    }
  }

 private:
  // ---- State
  // Ends a group; false when it was the outermost one (or there was none).
  bool closeGroup() {
    // Ends a font entry whose ";" is missing. The depth check restricts this to the group that
    // held \f: in "{\rtf1{\fonttbl{\f0 Arial}}}" that is depth 3. After a ";" fontNumber_ is -1
    // already, so the entry is not finished twice. The test has to precede the restore below,
    // which replaces cur_.dest.
    if (cur_.dest == Dest::kFontTable && fontNumber_ >= 0 && depth() == fontGroupDepth_)
      finishFont();
    if (stack_.empty()) return false;
    cur_ = stack_.back();
    stack_.pop_back();
    skip_ = 0;
    // An empty stack after the pop means that the outermost group has just closed.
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
    // An explicit \cpg wins over the charset; a font number missing from the table falls back to
    // the document's code page above.
    if (it->second.codePage > 0) return it->second.codePage;
    return rtf::CodePageOfCharset(it->second.charset, ansiCodePage_);
  }

  // One byte of text; `literal` when it stands in the input as it is (a ";" ends a
  // font or colour table entry only then: "\'3b" is a semicolon in a font name).
  void addByte(char c, bool literal) {
    switch (cur_.dest) {
      case Dest::kSkip: return;
      case Dest::kColorTable:
        // Only the ";" matters here, since the components arrive as control words; other bytes in
        // the table are dropped.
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
    // The whole run is decoded at once in the code page of the current font, which is why callers
    // flush before they change cur_.
    decoder_.decode(codePage(), bytes_, s);
    bytes_.clear();
    emitText(s);
  }

  void emitText(const QString& s) {
    // Also covers callers that bypass addByte(), such as \~ inside a font table or a skipped
    // group, which must not show up in the document.
    if (cur_.dest != Dest::kText || s.isEmpty()) return;
    builder_.text(s, charFormat(), cur_.para.inTable, row_);
  }

  // ---- Formats
  // The format of the current character attributes, made anew only when they change.
  const QTextCharFormat& charFormat() {
    // Equal attributes are not enough: the same font or colour number can mean something else
    // after a table entry is read, so finishFont() and finishColor() clear formatValid_.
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
    // Half-points keep sizes such as 10.5 points, written as \fs21.
    f.setFontPointSize(cur_.chr.halfPoints / 2.0);
    f.setFontWeight(cur_.chr.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(cur_.chr.italic);
    f.setFontUnderline(cur_.chr.underline);
    f.setFontStrikeOut(cur_.chr.strike);
    const int c = cur_.chr.color;
    // Index 0, an index beyond the table and an automatic entry all leave the foreground unset, so
    // the text takes the default colour of whatever displays it.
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
    // Twips become document units at 15 to one: \li720 gives a margin of 48.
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
    const int cp =
        fontCodePage_ > 0 ? fontCodePage_ : rtf::CodePageOfCharset(fontCharset_, ansiCodePage_);
    decoder_.decode(cp, fontBytes_, fontName_);
    fontBytes_.clear();
  }

  void finishFont() {
    formatValid_ = false;
    // Without a preceding \f there is no number to store under; the collected bytes are then just
    // dropped by the reset below.
    if (fontNumber_ >= 0) {
      flushFontBytes();
      // A second entry with the same number replaces the first one.
      FontEntry& e = fonts_[fontNumber_];
      e.charset = fontCharset_;
      e.codePage = fontCodePage_;
      // Cleaned only now, when the name is complete, so that a blank at the edge of one piece but
      // inside the name is kept.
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
      // An entry without components still takes an index. In "{\colortbl ;\red255\green0\blue0;}"
      // the empty entry is 0 and red is 1, which is what \cf1 refers to.
      colors_.push_back(QColor());  // the automatic colour
    }
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  // ---- Control words
  void paragraphEnd() { builder_.paragraphEnd(blockFormat(), cur_.para.inTable, row_); }

  void symbol(char c) {
    switch (c) {
      case '~': emitText(QString(QChar(0x00A0))); break;
      case '_': emitText(QString(QChar(0x2011))); break;
      // Drops the rest of the group even if the word that follows is one the reader knows; the
      // closing brace brings the outer destination back.
      case '*': cur_.dest = Dest::kSkip; break;
      case '\t': emitText(QStringLiteral("\t")); break;
      default: break;  // \- \| \: and the like show nothing
    }
  }

  static int Clamp(std::int32_t v, int lo, int hi) { return std::clamp<std::int32_t>(v, lo, hi); }
  static int ClampIndent(std::int32_t v) {
    return Clamp(v, -rtf::kMaxIndentTwips, rtf::kMaxIndentTwips);
  }
  // A switch like \b or \b0: on without a parameter or with one other than 0.
  static bool On(const Token& t) { return !t.hasParam || t.param != 0; }

  // A control word, read by the destination it stands in.
  void word(const Token& t) {
    // Words in a skipped group have no effect at all, so an attribute set inside one cannot reach
    // the text.
    switch (cur_.dest) {
      case Dest::kText: textWord(t); return;
      case Dest::kFontTable: fontTableWord(t); return;
      case Dest::kColorTable: colorTableWord(t); return;
      case Dest::kSkip: return;
    }
  }

  void fontTableWord(const Token& t) {
    const std::string_view w = t.text;
    if (w == "f"sv) {
      // Handles tables that list fonts without a group for each: the next \f ends an entry that
      // had no ";".
      if (fontNumber_ >= 0) finishFont();
      fontNumber_ = t.param;
      // Remembered for closeGroup(), so that a deeper group inside the entry does not end it.
      fontGroupDepth_ = depth();
    } else if (w == "fcharset"sv) {
      fontCharset_ = t.param;
    } else if (w == "cpg"sv) {
      fontCodePage_ = Clamp(t.param, 0, 65535);
    } else if (w == "u"sv && t.hasParam) {  // a \u inside a font name
      flushFontBytes();
      appendUnicode(t.param, fontName_);
      skip_ = cur_.uc;
    } else if (IsSkippedDestination(w)) {
      // Applies to this inner group only; the font entry goes on after its closing brace.
      cur_.dest = Dest::kSkip;
    }
  }

  void colorTableWord(const Token& t) {
    int* component = t.text == "red"sv     ? &red_
                     : t.text == "green"sv ? &green_
                     : t.text == "blue"sv  ? &blue_
                                           : nullptr;
    if (!component) return;
    *component = Clamp(t.param, 0, 255);
    // Tells black, given as three zeros, from an empty entry that means the automatic colour.
    colorGiven_ = true;
  }

  // A word of the text: one of TextWords(), one of kCharacterWords, or ignored.
  void textWord(const Token& t) {
    const auto& words = TextWords();
    // State-changing words are looked up before the character words; a word in neither list is
    // ignored, and the text after it is still read.
    if (auto it = words.find(t.text); it != words.end()) return it->second(*this, t);
    for (const CharacterWord& c : kCharacterWords) {
      if (c.word == t.text) return emitText(QString(QChar(c.character)));
    }
  }

  using WordAction = void (*)(Reader&, const Token&);
  static const std::unordered_map<std::string_view, WordAction>& TextWords();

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
    // A waiting high half followed by an ordinary character had no partner; its replacement goes
    // before that character.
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
  // Not part of GroupState, so a row definition made inside a group stays in force after the group
  // ends, until the next \trowd.
  RowDefinition row_;
  // The font table entry being read.
  int fontNumber_ = -1, fontCharset_ = -1, fontCodePage_ = 0, fontGroupDepth_ = 0;
  std::string fontBytes_;  // bytes of the name not yet decoded
  QString fontName_;
  // The colour table entry being read.
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;
};

// The words of the text destination that change the reader's state or end a paragraph,
// a cell or a row.
const std::unordered_map<std::string_view, Reader::WordAction>& Reader::TextWords() {
  // Built once, on first use, and shared by all readers. The keys are views of string literals and
  // of the constant tables above, so they stay valid; a key taken from a temporary string would
  // dangle.
  static const std::unordered_map<std::string_view, WordAction> words = [] {
    std::unordered_map<std::string_view, WordAction> m{
        // Document
        {"ansi", [](Reader& r, const Token&) { r.ansiCodePage_ = 1252; }},
        {"mac", [](Reader& r, const Token&) { r.ansiCodePage_ = 10000; }},
        {"pc", [](Reader& r, const Token&) { r.ansiCodePage_ = 437; }},
        {"pca", [](Reader& r, const Token&) { r.ansiCodePage_ = 850; }},
        {"ansicpg",
         [](Reader& r, const Token& t) {
           // A value outside the range leaves the code page set before it.
           if (t.param > 0 && t.param < 65536) r.ansiCodePage_ = t.param;
         }},
        {"deff",
         [](Reader& r, const Token& t) {
           r.defaultFont_ = t.param;
           // The enclosing group is already open when \deff arrives, so the current font has to be
           // set here as well, not just the default for \plain.
           r.cur_.chr.font = t.param;
         }},
        {"uc", [](Reader& r, const Token& t) { r.cur_.uc = Clamp(t.param, 0, 16); }},
        {"u",
         [](Reader& r, const Token& t) {
           if (!t.hasParam) return;
           QString s;
           r.appendUnicode(t.param, s);
           r.emitText(s);
           r.skip_ = r.cur_.uc;
         }},
        {"fonttbl",
         [](Reader& r, const Token&) {
           r.cur_.dest = Dest::kFontTable;
           // Keeps a number left from an earlier table from being taken for an open entry.
           r.fontNumber_ = -1;
         }},
        {"colortbl",
         [](Reader& r, const Token&) {
           r.cur_.dest = Dest::kColorTable;
           // A later colour table replaces the earlier one, so its indexes start at 0 again.
           r.colors_.clear();
           r.colorGiven_ = false;
         }},
        // Paragraph ends
        {"par", [](Reader& r, const Token&) { r.paragraphEnd(); }},
        {"sect", [](Reader& r, const Token&) { r.paragraphEnd(); }},
        {"page", [](Reader& r, const Token&) { r.paragraphEnd(); }},
        // Character attributes
        {"plain",
         [](Reader& r, const Token&) {
           r.cur_.chr = CharProps{};
           // A fresh CharProps has font -1, so the document's default font is put back by hand.
           r.cur_.chr.font = r.defaultFont_;
         }},
        {"b", [](Reader& r, const Token& t) { r.cur_.chr.bold = On(t); }},
        {"i", [](Reader& r, const Token& t) { r.cur_.chr.italic = On(t); }},
        {"ulnone", [](Reader& r, const Token&) { r.cur_.chr.underline = false; }},
        {"strike", [](Reader& r, const Token& t) { r.cur_.chr.strike = On(t); }},
        {"striked", [](Reader& r, const Token& t) { r.cur_.chr.strike = On(t); }},
        {"fs",
         [](Reader& r, const Token& t) {
           // Zero and negative sizes keep the current size; others are clamped, so \fs1 becomes 2
           // half-points.
           if (t.param > 0)
             r.cur_.chr.halfPoints = Clamp(t.param, rtf::kMinHalfPoints, rtf::kMaxHalfPoints);
         }},
        {"f",
         [](Reader& r, const Token& t) {
           // A bare \f has no font number and leaves the font alone.
           if (t.hasParam) r.cur_.chr.font = t.param;
         }},
        {"cf",
         [](Reader& r, const Token& t) { r.cur_.chr.color = std::max<std::int32_t>(t.param, 0); }},
        // Paragraph attributes
        {"pard", [](Reader& r, const Token&) { r.cur_.para = ParaProps{}; }},
        {"ql", [](Reader& r, const Token&) { r.cur_.para.align = Align::kLeft; }},
        {"qc", [](Reader& r, const Token&) { r.cur_.para.align = Align::kCenter; }},
        {"qr", [](Reader& r, const Token&) { r.cur_.para.align = Align::kRight; }},
        {"qj", [](Reader& r, const Token&) { r.cur_.para.align = Align::kJustify; }},
        {"li", [](Reader& r, const Token& t) { r.cur_.para.left = ClampIndent(t.param); }},
        {"ri", [](Reader& r, const Token& t) { r.cur_.para.right = ClampIndent(t.param); }},
        {"fi", [](Reader& r, const Token& t) { r.cur_.para.first = ClampIndent(t.param); }},
        {"sb",
         [](Reader& r, const Token& t) {
           r.cur_.para.before = Clamp(t.param, 0, rtf::kMaxSpacingTwips);
         }},
        {"sa",
         [](Reader& r, const Token& t) {
           r.cur_.para.after = Clamp(t.param, 0, rtf::kMaxSpacingTwips);
         }},
        // Tables
        {"trowd", [](Reader& r, const Token&) { r.row_ = RowDefinition{}; }},
        {"trleft", [](Reader& r, const Token& t) { r.row_.left = ClampIndent(t.param); }},
        {"cellx",
         [](Reader& r, const Token& t) {
           // Edges beyond the builder's column limit are dropped, so a long list of \cellx cannot
           // grow the vector without bound.
           if (r.row_.edges.size() < static_cast<std::size_t>(DocBuilder::kMaxColumns))
             r.row_.edges.push_back(Clamp(t.param, rtf::kMinEdgeTwips, rtf::kMaxEdgeTwips));
         }},
        {"intbl", [](Reader& r, const Token&) { r.cur_.para.inTable = true; }},
        {"cell", [](Reader& r, const Token&) { r.builder_.cellEnd(r.blockFormat(), r.row_); }},
        {"row", [](Reader& r, const Token&) { r.builder_.rowEnd(); }},
    };
    // emplace() leaves an existing key alone, so a word listed above keeps its own action.
    for (std::string_view w : kUnderlineWords)
      m.emplace(w, [](Reader& r, const Token& t) { r.cur_.chr.underline = On(t); });
    for (std::string_view w : kSkippedDestinations)
      m.emplace(w, [](Reader& r, const Token&) { r.cur_.dest = Dest::kSkip; });
    return m;
  }();
  return words;
}

void ReadPlain(std::string_view bytes, QTextDocument& doc) {
  QString text = QString::fromStdString(FromGbk(bytes));
  // CR LF has to go first; if single CRs were replaced before it, each CR LF would turn into two
  // line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  doc.setPlainText(text);
}

RtfReadResult ReadInto(std::string_view bytes, QTextDocument& doc);

}  // namespace

RtfReadResult readRtf(std::string_view bytes, QTextDocument& doc) {
  // Loading is not an edit that can be undone.
  const bool undo = doc.isUndoRedoEnabled();
  // Turning undo off also empties the undo stack, so the user cannot step back into the content
  // that was there before.
  doc.setUndoRedoEnabled(false);
  const RtfReadResult result = ReadInto(bytes, doc);
  doc.setUndoRedoEnabled(undo);
  // Building the document sets its modified flag, which would make a freshly loaded document look
  // edited.
  doc.setModified(false);
  return result;
}

namespace {

RtfReadResult ReadInto(std::string_view bytes, QTextDocument& doc) {
  doc.clear();
  // The signature is tested before the size, so oversized text that is not RTF gives kPlainText
  // and no warning. Input shorter than five bytes simply does not match.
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
    // The inner block destroys the Reader, and with it the DocBuilder that holds the edit block
    // open, before the document is cleared and filled again below.
    Reader reader(bytes, doc);
    ok = reader.run();
  }
  if (!ok) {
    qCWarning(lcRtf).noquote()
        << QString::fromStdString("RTF groups nest deeper than " +
                                  FormatGeneral(static_cast<double>(kRtfMaxDepth)) +
                                  "; read as plain text");
    // The failed read has already written part of the text, which must go before the plain version
    // is set.
    doc.clear();
    ReadPlain(bytes, doc);
    return RtfReadResult::kTooDeep;
  }
  return RtfReadResult::kRtf;
}

}  // namespace

}  // namespace morvex
