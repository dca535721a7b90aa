// The RTF codec of the notes pages: reads RTF in the GBK code page into a Qt text
// document and writes a document back as RTF, in the form a Windows rich-edit control
// saves it.
#pragma once

#include <string>
#include <string_view>

class QTextDocument;

namespace morvex {

// How readRtf took its input.
enum class RtfReadResult {
  kRtf,        // read as RTF
  kPlainText,  // the input does not start with "{\rtf": read as plain GBK text
  kTooDeep,    // groups nested beyond kRtfMaxDepth: read as plain GBK text
  kTooLarge,   // input beyond kRtfMaxInput bytes: read as plain GBK text
};

// Limits of the reader. Notes come inside project packages from the other party,
// so the reader treats its input as hostile.
inline constexpr int kRtfMaxDepth = 256;
inline constexpr std::size_t kRtfMaxInput = std::size_t{64} << 20;

// Replaces the content of `doc` with the text of `bytes`.
//
// RTF is read with its groups, code pages (\ansicpg, \fcharset of each font: 134 GBK,
// 0 cp1252, 136 Big5, 128 Shift-JIS, ...), \'hh bytes joined into double-byte
// characters, \uN with \ucN, paragraphs, line breaks and tabs, the character
// attributes font, size, bold, italic, underline, strike-out and colour, the
// paragraph attributes alignment, indents and spacing, and simple tables, which become
// a QTextTable (merged cells read as separate cells). Ignorable destinations
// ({\*...}), pictures, objects, binary data and field instructions are skipped; a
// field keeps only its result text. Nothing is ever activated or linked.
//
// Input that does not start with "{\rtf", that nests groups deeper than kRtfMaxDepth
// or that is larger than kRtfMaxInput is read as plain GBK text; the last two cases
// are logged (category "morvex.rtf"). Never throws for bad input.
RtfReadResult readRtf(std::string_view bytes, QTextDocument& doc);

// The document as RTF: 7-bit ASCII with CR LF line ends, starting
// "{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 宋体;}".
// Characters with a GBK form are written as \'hh pairs, others as \uN? (signed
// 16-bit units, so a character beyond the BMP gives two). Written attributes: font,
// size in half-points, bold, italic, underline, strike-out, colour and paragraph
// alignment, indents and spacing; tables are written as simple rows. Writing what
// readRtf read from this function's output gives the same bytes again.
std::string writeRtf(const QTextDocument& doc);

}  // namespace morvex
