// Helpers of the RTF codec tests: fixtures, GBK escapes and run listings.
#pragma once

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/text/gbk.h"
#include "tests/support/files.h"

namespace morvex::rtftest {

// A QGuiApplication for the whole test program (fonts need one).
inline void EnsureApp() {
  // QGuiApplication keeps using argc and argv after its constructor, so they are static and
  // outlive this call.
  static int argc = 1;
  static char name[] = "platform_rtf_test";
  static char* argv[] = {name, nullptr};
  // The initialiser of a static runs once, so calling this from each SetUp makes one application
  // at most. It is not deleted and lasts until the process ends.
  static QGuiApplication* app = QGuiApplication::instance()
                                    ? nullptr
                                    : new QGuiApplication(argc, argv);
  (void)app;
}

inline std::string Fixture(const std::string& name) {
  return testsupport::ReadBytes(std::string(MORVEX_FIXTURES_DIR) + "rtf/" + name);
}

// The \'hh form of the GBK bytes of a UTF-8 text.
inline std::string Esc(const std::string& utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // Each byte becomes four characters: 中 is d6 d0 in GBK and gives \'d6\'d0. The unsigned type
  // keeps b >> 4 within the 16 digits.
  for (unsigned char b : ToGbk(utf8)) {
    out += "\\'";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

struct Run {
  std::string text, family;
  double size = 0;
  bool bold = false, italic = false, underline = false;
  unsigned color = 0;  // 0xRRGGBB, 0 also for the automatic colour
  bool operator==(const Run&) const = default;
};

inline std::vector<Run> Runs(const QTextDocument& doc) {
  std::vector<Run> runs;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // An empty block has no fragments and adds no run, so the list does not show where paragraphs
    // end; Blocks does.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat c = f.charFormat();
      Run r;
      r.text = f.text().toStdString();
      const QStringList fam = c.fontFamilies().toStringList();
      // Only the first family counts, and a run without one gives an empty name, not a default
      // font.
      r.family = fam.isEmpty() ? std::string() : fam.front().toStdString();
      r.size = c.fontPointSize();
      r.bold = c.fontWeight() >= QFont::DemiBold;
      r.italic = c.fontItalic();
      r.underline = c.fontUnderline();
      // The mask takes off the alpha byte: opaque red is 0xFFFF0000 and becomes 0xFF0000.
      r.color = c.hasProperty(QTextFormat::ForegroundBrush) ? (c.foreground().color().rgb() & 0xFFFFFF) : 0;
      runs.push_back(r);
    }
  }
  return runs;
}

inline std::vector<std::string> Blocks(const QTextDocument& doc) {
  std::vector<std::string> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out.push_back(b.text().toStdString());
  return out;
}

}  // namespace morvex::rtftest
