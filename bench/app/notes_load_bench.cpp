// Benchmark of loading a large notes file into a shown notes page, on the offscreen
// platform: a generated RTF of 1 MiB (Chinese text in 宋体, 黑体, 楷体 and 仿宋, in four
// colours and sizes, bold, italic and underlined runs, left, centred and right aligned
// paragraphs) opened through the page's "打开" item (the file chosen, NotesDocument::load,
// the toolbar following the cursor) up to the end of a synchronous repaint of the page,
// against readRtf of the same bytes into a bare QTextDocument that no editor lays out.
// Target: the page at most 2 times the bare read (ratio of medians). The two kinds of
// round take turns, each round starting with the next kind; both are given with their
// median, fastest and slowest round, the page's also as the item's work and the repaint.
//
// Usage: notes_load_bench [Google Benchmark options]   (Release build, no sanitizers)
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFontComboBox>
#include <QTextEdit>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ui/notes_editor.h"
#include "bench/app/app_bench_project.h"
#include "platform/rtf/notes_document.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/iui.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace morvex::bench;

constexpr int kRounds = 10;
constexpr std::size_t kFileBytes = 1 << 20;

std::map<std::string, std::vector<double>> g_rounds;  // seconds of each kind, by name

[[noreturn]] void Die(const std::string& s) {
  std::fputs((s + "\n").c_str(), stderr);
  std::exit(1);
}

// GBK text, as \'hh pairs: "投标人应按招标文件的要求填写各项内容，不得涂改。"
constexpr const char* kSentence =
    "\\'cd\\'b6\\'b1\\'ea\\'c8\\'cb\\'d3\\'a6\\'b0\\'b4\\'d5\\'d0\\'b1\\'ea\\'ce\\'c4\\'bc\\'fe"
    "\\'b5\\'c4\\'d2\\'aa\\'c7\\'f3\\'cc\\'ee\\'d0\\'b4\\'b8\\'f7\\'cf\\'ee\\'c4\\'da\\'c8\\'dd"
    "\\'a3\\'ac\\'b2\\'bb\\'b5\\'c3\\'cd\\'bf\\'b8\\'c4\\'a1\\'a3";
// "投标总说明"
constexpr const char* kHeading = "\\'cd\\'b6\\'b1\\'ea\\'d7\\'dc\\'cb\\'b5\\'c3\\'f7";

// The paragraph styles that repeat: alignment, font, size in half-points, colour and the
// character attributes of the paragraph's middle run.
struct ParagraphStyle {
  const char* alignment;
  int font, halfPoints, color;
  const char* on;
  const char* off;
};
constexpr ParagraphStyle kStyles[] = {
    {"\\qc", 1, 36, 0, "\\b", "\\b0"},   {"\\ql", 0, 24, 1, "\\i", "\\i0"},
    {"\\ql", 2, 21, 2, "\\ul", "\\ulnone"}, {"\\qr", 3, 18, 3, "\\b", "\\b0"},
    {"\\ql", 0, 18, 4, "\\i\\b", "\\i0\\b0"}, {"\\qc", 2, 28, 2, "\\ul", "\\ulnone"},
};

// An RTF of at least kFileBytes bytes in the styles above.
std::string NotesRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl"
      "{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset134 \\'ba\\'da\\'cc\\'e5;}"
      "{\\f2\\fnil\\fcharset134 \\'bf\\'ac\\'cc\\'e5;}{\\f3\\fnil\\fcharset134 \\'b7\\'c2\\'cb\\'ce;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;"
      "\\red128\\green0\\blue128;}\r\n\\viewkind4\\uc1";
  for (std::size_t n = 0; rtf.size() < kFileBytes; ++n) {
    const ParagraphStyle& s = kStyles[n % std::size(kStyles)];
    rtf += "\\pard" + std::string(s.alignment) + "\\lang2052\\f" + std::to_string(s.font) + "\\fs" +
           std::to_string(s.halfPoints) + "\\cf" + std::to_string(s.color) + " " +
           std::to_string(n + 1) + kHeading + s.on + " " + kSentence + s.off + " " + kSentence +
           "\\par\r\n";
  }
  return rtf + "}\r\n";
}

struct Fixture {
  std::string bytes;
  std::string path;
  morvex::testsupport::ScriptedUi* ui = nullptr;
  morvex::NotesEditor* page = nullptr;
};
Fixture* g_fixture = nullptr;

// The page: the file chosen through "打开", loaded, then the page repainted.
void LoadPage() {
  Fixture& f = *g_fixture;
  f.ui->AnswerText(f.path);
  const double open = Seconds([&] { f.page->Action(morvex::NotesItem::kOpen).trigger(); });
  const double repaint = Seconds([&] { f.page->repaint(); });
  g_rounds["page: open"].push_back(open);
  g_rounds["page: repaint"].push_back(repaint);
  g_rounds["page"].push_back(open + repaint);
}

void ReadBare() {
  QTextDocument doc;
  g_rounds["bare"].push_back(Seconds([&] {
    if (morvex::readRtf(g_fixture->bytes, doc) != morvex::RtfReadResult::kRtf) Die("not read as RTF");
  }));
}

void BM_LoadRounds(benchmark::State& state) {
  bool pageFirst = true;
  for (auto _ : state) {
    if (pageFirst) {
      LoadPage();
      ReadBare();
    } else {
      ReadBare();
      LoadPage();
    }
    pageFirst = !pageFirst;
    QApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Say("load average at the start " + LoadAverage());

  morvex::testsupport::TempDir scratch;
  Fixture f;
  f.bytes = NotesRtf();
  f.path = scratch / "notes.rtf";
  std::ofstream(f.path, std::ios::binary) << f.bytes;
  morvex::testsupport::ScriptedUi ui;
  morvex::InstallUi(&ui);
  f.ui = &ui;
  morvex::NotesDocument notes;
  morvex::NotesEditor page(notes, morvex::kTenderNotesNames);
  page.resize(1200, 800);
  page.show();
  QApplication::processEvents();
  f.page = &page;
  g_fixture = &f;

  // The page's text is the bare read's, and the toolbar follows the cursor at the start.
  LoadPage();
  QTextDocument bare;
  morvex::readRtf(f.bytes, bare);
  if (notes.document().toPlainText() != bare.toPlainText() || notes.isModified())
    Die("the page does not hold the file's text");
  const QStringList families = page.Editor().currentCharFormat().fontFamilies().toStringList();
  Say("at the start the cursor's font is " +
      (families.isEmpty() ? std::string("(none)") : families.front().toStdString()) +
      ", the font box shows " + page.FontBox().currentText().toStdString());
  g_rounds.clear();
  Say("file: " + std::to_string(f.bytes.size()) + " bytes, " +
      std::to_string(bare.blockCount()) + " paragraphs");

  RunRounds(argc, argv, "load 1 MiB of notes into a shown page vs readRtf", BM_LoadRounds, kRounds);

  Say("");
  Say("Closing figures: median (fastest to slowest); load average at the end " + LoadAverage());
  const Spread loaded = SpreadOf(g_rounds["page"]), read = SpreadOf(g_rounds["bare"]);
  Say("  " + std::to_string(kRounds) + " rounds of each kind in turn: the shown page " +
      Milliseconds(loaded) + " vs readRtf into a bare QTextDocument " + Milliseconds(read) +
      ": ratio of medians " + Ratio(loaded.median, read.median) + " (target at most 2)");
  Say("    the page's \"打开\" " + Milliseconds(SpreadOf(g_rounds["page: open"])) + ", its repaint " +
      Milliseconds(SpreadOf(g_rounds["page: repaint"])));
  morvex::InstallUi(nullptr);
  return 0;
}
