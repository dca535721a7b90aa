// The shipped "GridColumns.ini", read through IniFile as the program reads it, and
// morvex-admin make-gridcolumns, which writes it from resources/columns/GridColumns.tsv.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/grid/field_keys.h"
#include "app/grid/grid_designs.h"
#include "platform/ini/ini_file.h"
#include "tests/support/files.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

using testsupport::ReadBytes;
using testsupport::RunShell;
using testsupport::ShellQuote;
using testsupport::StandardError;
using testsupport::TempDir;
using testsupport::WriteBytes;

// MORVEX_PROGRAM_DIR and MORVEX_SOURCE_DIR are joined to the file names with no separator between
// them, so each must already end in one.
const std::string kShippedIni = std::string(MORVEX_PROGRAM_DIR) + "GridColumns.ini";
const std::string kTable = std::string(MORVEX_SOURCE_DIR) + "resources/columns/GridColumns.tsv";

// A column's name followed by one of these suffixes is a key in its grid's section. The key-set
// test below compares the file with exactly this list, so a key the file gains or loses must be
// changed here too.
constexpr const char* kSuffixes[] = {"_Caption",        "_ZBVisibled", "_ZBLock",  "_TBVisibled",
                                     "_TBLock",         "_Type",       "_Width",   "_Alignment",
                                     "_Alignment_Vert", "_Order",      "_FlagSave"};

// Folds ASCII letters only. The bytes of a Chinese character in UTF-8 lie outside A to Z, so
// captions such as "序号" come back unchanged.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// One column of the shipped file as the program sees it on one side.
struct SideView {
  // The order matters, as Tender and Bid fill the struct by position. A hidden column neither
  // edits nor reads, whatever its lock says: visible with lock 0 edits, visible with lock 1 reads.
  bool visible, locked;
  bool Edits() const { return visible && !locked; }
  bool Reads() const { return visible && locked; }
};

// The file is parsed once for the whole suite and shared through the static ini_. The tests only
// read from it, so they can run in any order.
class ShippedGridColumns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ini_ = new IniFile(kShippedIni); }
  static void TearDownTestSuite() { delete ini_; }

  // The fallback text tells a missing key from an empty value and equals no caption, key or flag
  // the tests expect. The hex escape ends at the 'm'; a fallback word beginning with a to f would
  // be taken into the escape.
  std::string Value(std::string_view grid, const DesignedColumn& c, const char* suffix) const {
    return ini_->ReadString(grid, c.name + suffix, "\x01missing");
  }
  // Just the value "1" counts as set, so a missing key looks like "0" here. That the keys exist at
  // all is checked by the test of the eleven keys.
  SideView Tender(std::string_view grid, const DesignedColumn& c) const {
    return {Value(grid, c, "_ZBVisibled") == "1", Value(grid, c, "_ZBLock") == "1"};
  }
  SideView Bid(std::string_view grid, const DesignedColumn& c) const {
    return {Value(grid, c, "_TBVisibled") == "1", Value(grid, c, "_TBLock") == "1"};
  }
  // The designed column of `grid` whose shipped "_FlagSave" is `key`.
  const DesignedColumn* ByKey(std::string_view grid, std::string_view key) const {
    // Goes by the key stored in the shipped file, not by the designed c.key. The pointer refers to
    // the designed column itself, not to a copy, and is null when no column of the grid has the
    // key, so callers assert it before use.
    for (const DesignedColumn& c : DesignedColumns(grid))
      if (Value(grid, c, "_FlagSave") == key) return &c;
    return nullptr;
  }

  static IniFile* ini_;
};
IniFile* ShippedGridColumns::ini_ = nullptr;

TEST_F(ShippedGridColumns, IsGbkWithCrLfLines) {
  const std::string bytes = ReadBytes(kShippedIni);
  // Must stop the test on an empty file: size() - 2 would wrap around and substr would throw.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Looking for single bytes is sound in GBK, because the second byte of a character is never
  // below 0x40 and so can't be mistaken for a line feed. The test at > 0 comes first to keep at -
  // 1 within the string.
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line without CR at byte " << at;
  // iconv exits with an error on bytes that are no valid GBK. That alone doesn't rule out UTF-8:
  // the six bytes of "序号", E5 BA 8F E5 8F B7, also pair up as three valid GBK characters, hence
  // the search that follows.
  const auto iconv = RunShell("iconv -f GBK -t UTF-8 " + ShellQuote(kShippedIni) + " >/dev/null");
  EXPECT_EQ(iconv.exitCode, 0) << iconv.output;
  // Chinese captions are written in GBK, not as UTF-8 bytes.
  EXPECT_EQ(bytes.find("序号"), std::string::npos);
}

TEST_F(ShippedGridColumns, HoldsTheDataViewsWithTheElevenKeysOfEveryDesignedColumn) {
  std::vector<std::string> grids;
  for (const DataView& v : DataViews()) grids.emplace_back(v.grid);
  // Compares vectors, so the sections must also stand in the order of DataViews(), with none
  // repeated.
  EXPECT_EQ(ini_->ReadSections(), grids);

  for (const DataView& v : DataViews()) {
    SCOPED_TRACE(std::string(v.grid));
    const std::span<const DesignedColumn> columns = DesignedColumns(v.grid);
    // For the nine columns of DataViewjbxx this makes 9 x 11 = 99 keys.
    std::set<std::string> expected;
    for (const DesignedColumn& c : columns)
      for (const char* suffix : kSuffixes) expected.insert(c.name + suffix);
    const std::vector<std::string> keys = ini_->ReadSection(v.grid);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
    // The sets above hide a key written twice; the count of the keys as read shows it.
    EXPECT_EQ(keys.size(), expected.size());

    std::set<int> orders;
    std::set<std::string> flagSaves;
    for (const DesignedColumn& c : columns) {
      // The fallback -1 lies outside the wanted range, so a missing "_Order" fails the comparison
      // below.
      orders.insert(ini_->ReadInteger(v.grid, c.name + "_Order", -1));
      const std::string key = Value(v.grid, c, "_FlagSave");
      flagSaves.insert(key);
      // Each column keeps the key it was designed with.
      EXPECT_EQ(key, c.key) << c.name;
    }
    // With n columns, the set of orders equals 0 to n - 1 only if each number is used once. If two
    // of nine columns both had order 3, the set would hold at most eight numbers and differ.
    std::set<int> wanted;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) wanted.insert(i);
    EXPECT_EQ(orders, wanted);
    // The keys must also cover the grid's key list: none of its keys is left without a column, and
    // no column has a key from elsewhere.
    std::set<std::string> listed;
    for (const FieldKey& k : KeyList(v.keys)) listed.emplace(k.key);
    EXPECT_EQ(flagSaves, listed);
  }
}

TEST_F(ShippedGridColumns, TypesFollowTheBoundFields) {
  for (const DataView& v : DataViews()) {
    const FieldPositions positions(v.keys);
    for (const DesignedColumn& c : DesignedColumns(v.grid)) {
      // Type 0 stands for every column not bound to a number, including texts and flags. FlagLock
      // is set to 1 ahead of the loop, so it has its type even if no slot carries that key; a
      // Float or Int32 slot with the column's key then decides.
      int expected = 0;
      if (c.key == "FlagLock") expected = 1;
      for (const FieldSlot& s : positions.Slots()) {
        if (s.key != c.key) continue;
        if (s.field->kind == FieldKind::Float) expected = 2;
        if (s.field->kind == FieldKind::Int32) expected = 1;
      }
      // The fallback -1 is none of the expected types, so a missing key fails too.
      EXPECT_EQ(ini_->ReadInteger(v.grid, c.name + "_Type", -1), expected)
          << v.grid << " " << c.name;
    }
  }
}

TEST_F(ShippedGridColumns, RowKeyAndFlagLockColumnsAreFoundByCaptionAndHidden) {
  for (const DataView& v : DataViews()) {
    SCOPED_TRACE(std::string(v.grid));
    // Counted over all columns of the grid, not just the keyed ones, since a second column with
    // such a caption would make the lookup ambiguous.
    int uid = 0, flagLock = 0;
    for (const DesignedColumn& c : DesignedColumns(v.grid)) {
      const std::string caption = Value(v.grid, c, "_Caption");
      const bool rowKey = c.key == "GUID" || c.key == "UID";
      if (rowKey) {
        EXPECT_EQ(caption, "UID");
      }
      if (c.key == "FlagLock") {
        EXPECT_EQ(caption, "FlagLock");
      }
      // Adds 1 when the comparison holds. Case is ignored, so a caption "Uid" on some other column
      // would raise the count to 2 and fail.
      uid += Lower(caption) == "uid";
      flagLock += Lower(caption) == "flaglock";
      if (rowKey || c.key == "FlagLock") {
        // Neither side may show these two columns; the lock doesn't matter for a hidden one.
        EXPECT_FALSE(Tender(v.grid, c).visible) << c.name;
        EXPECT_FALSE(Bid(v.grid, c).visible) << c.name;
      }
    }
    EXPECT_EQ(uid, 1);
    EXPECT_EQ(flagLock, 1);
  }
}

TEST_F(ShippedGridColumns, LookedUpCaptionsAreOnTheirKeyedColumnOnly) {
  for (const LookedUpCaption& l : LookedUpCaptions()) {
    SCOPED_TRACE(std::string(l.grid) + " " + std::string(l.caption));
    // Split into two counts so that a failure tells whether the caption is missing from its own
    // column or also stands on a wrong one.
    int onKeyed = 0, elsewhere = 0;
    for (const DesignedColumn& c : DesignedColumns(l.grid)) {
      if (Value(l.grid, c, "_Caption") != l.caption) continue;
      if (Value(l.grid, c, "_FlagSave") == l.key)
        ++onKeyed;
      else
        ++elsewhere;
    }
    EXPECT_EQ(onKeyed, 1);
    EXPECT_EQ(elsewhere, 0);
  }
}

TEST_F(ShippedGridColumns, SidesEditWhatTheyOwn) {
  for (const DataView& v : DataViews()) {
    for (const DesignedColumn& c : DesignedColumns(v.grid)) {
      SCOPED_TRACE(std::string(v.grid) + " " + c.name);
      const SideView tender = Tender(v.grid, c), bid = Bid(v.grid, c);
      EXPECT_EQ(tender.visible, bid.visible);  // no column is hidden on one side only
      const bool both = tender.Edits() && bid.Edits();
      // An equality of two bools, so it works both ways: "内容" of DataViewjbxx must be open to both
      // sides, and no other column may be.
      EXPECT_EQ(both, v.grid == "DataViewjbxx" && c.key == "内容");
    }
  }
  // In the four bill grids the tender side edits what describes an item and its quantity, and the
  // bid side edits the prices. Each loop also requires that the other side sees the column locked,
  // not hidden.
  for (const char* bill : {"DataViewJZGC", "DataViewJDGC", "DataViewJSGC", "DataViewCSXM"}) {
    for (const char* key : {"项目编码", "项目名称", "项目特征", "单位", "数量"}) {
      const DesignedColumn* c = ByKey(bill, key);
      // Ends the test when the key is absent, because the next check dereferences the pointer.
      ASSERT_NE(c, nullptr) << bill << " " << key;
      EXPECT_TRUE(Tender(bill, *c).Edits() && Bid(bill, *c).Reads()) << bill << " " << key;
    }
    for (const char* key : {"建安单价", "建安合价", "设备费单价", "设备费合价"}) {
      const DesignedColumn* c = ByKey(bill, key);
      ASSERT_NE(c, nullptr) << bill << " " << key;
      EXPECT_TRUE(Bid(bill, *c).Edits() && Tender(bill, *c).Reads()) << bill << " " << key;
    }
  }
}

// ---- make-gridcolumns -------------------------------------------------------------

struct ToolRun {
  int exitCode;
  std::string out, err;
};

// `arguments` goes to the shell as it is, command name included, so callers quote the paths
// themselves and can also pass a misspelled command. Standard error is sent to a file in `dir` to
// keep it apart from the output; stderr.txt is therefore among the directory's files after a run,
// and each run overwrites it.
ToolRun RunMakeGridColumns(const std::string& arguments, const TempDir& dir) {
  const std::string errFile = dir / "stderr.txt";
  const auto r =
      RunShell(ShellQuote(MORVEX_ADMIN_TOOL) + " " + arguments + " 2>" + ShellQuote(errFile),
               StandardError::kDropped);
  return {r.exitCode, r.output, ReadBytes(errFile)};
}

// Drops the line feeds and keeps empty lines; a last line without a line feed still counts.
// "a\n\nb" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Ends every line with a line feed, the last one too, so it undoes SplitLines exactly for a text
// that ends in one.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The index of the table line of `column`, or of the header for "".
std::size_t LineOf(const std::vector<std::string>& lines, const std::string& column) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Comments and blank lines are passed over but still counted, so the index stays the line's
    // place in the file.
    if (lines[i].empty() || lines[i][0] == '#') continue;
    // The tabs on both sides make it match a whole field, not part of a longer name. For "" the
    // first line that gets here is the header.
    if (column.empty() || lines[i].find("\t" + column + "\t") != std::string::npos) return i;
  }
  // Records the failure without ending the test; the caller goes on with index 0.
  ADD_FAILURE() << "no line for " << column;
  return 0;
}

// Field `n` (from 0) of a table line set to `value`.
void SetField(std::string& line, std::size_t n, const std::string& value) {
  std::size_t start = 0;
  // Steps over n tabs, so the line must have at least that many: a failed find gives npos, and
  // npos + 1 is 0. In "a\tb\tc" with n = 1, start becomes 2 and end 3, and the single byte "b" is
  // replaced.
  for (std::size_t i = 0; i < n; ++i) start = line.find('\t', start) + 1;
  const std::size_t end = line.find('\t', start);
  // The last field has no tab behind it and is replaced up to the end of the line. A value that
  // contains a tab adds a field to the line.
  line.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
}

TEST(MakeGridColumns, TheShippedTableGivesTheBuiltFile) {
  TempDir dir;
  const std::string out = dir / "GridColumns.ini";
  const ToolRun run = RunMakeGridColumns(
      "make-gridcolumns --table " + ShellQuote(kTable) + " --out " + ShellQuote(out), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Compared byte by byte, so a change of the table that alters the output fails here until the
  // shipped file is built again.
  EXPECT_EQ(ReadBytes(out), ReadBytes(kShippedIni));
}

// Readers drop a value's outer blanks and one pair of outer quotes; captions keep them.
TEST(MakeGridColumns, CaptionsReadBackAsTheTableGivesThem) {
  std::vector<std::string> lines = SplitLines(ReadBytes(kTable));
  // Paired by index with `columns`: a blank in front, a blank behind, both kinds of quotes as a
  // pair, a lone quote, an equals sign inside, and nothing at all.
  const std::string captions[] = {" 序号", "名称 ", "\"单位\"", "'内容'", "\"备注", "引用=号", ""};
  const char* const columns[] = {"CxTLCXh",     "CxTLCName", "CxTLCUnit", "CxTLCContent",
                                 "CxTLCRemark", "CxTLCYyh",  "CxTLCBtx"};
  for (std::size_t i = 0; i < std::size(columns); ++i)
    SetField(lines[LineOf(lines, columns[i])], 2, captions[i]);
  TempDir dir;
  const std::string table = dir / "table.tsv", out = dir / "GridColumns.ini";
  WriteBytes(table, JoinLines(lines));
  const ToolRun run = RunMakeGridColumns(
      "make-gridcolumns --table " + ShellQuote(table) + " --out " + ShellQuote(out), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const IniFile ini(out);
  // The fallback "?" tells a missing key from the last caption, which is empty and must be read
  // back as empty.
  for (std::size_t i = 0; i < std::size(columns); ++i)
    EXPECT_EQ(ini.ReadString("DataViewjbxx", std::string(columns[i]) + "_Caption", "?"),
              captions[i]);
}

TEST(MakeGridColumns, RefusesABadTableAtItsLineAndWritesNothing) {
  const std::vector<std::string> shipped = SplitLines(ReadBytes(kTable));
  // A mutation of the shipped table returns the (0-based) index of the line to be named.
  using Mutation = std::function<std::size_t(std::vector<std::string>&)>;
  auto setField = [](const char* column, std::size_t field, std::string value) -> Mutation {
    // Captures by copy, because the mutation runs long after setField has returned and its
    // parameters are gone.
    return [=](std::vector<std::string>& lines) {
      const std::size_t i = LineOf(lines, column);
      SetField(lines[i], field, value);
      return i;
    };
  };
  struct Case {
    const char* what;
    Mutation mutate;
    // Only a part is compared, so the rest of the wording may change without touching the case.
    const char* reason;  // a part of the reason given
  };
  // A table line has ten fields, counted from 0: grid, column, caption, key, type, width,
  // horizontal and vertical alignment, tender class, bid class. Each case breaks one thing in an
  // otherwise valid table, so the reason given can come from that alone.
  const Case cases[] = {
      {"a wrong header",
       [](std::vector<std::string>& lines) {
         const std::size_t i = LineOf(lines, "");
         SetField(lines[i], 3, "field");
         return i;
       },
       "表头应为"},
      {"a field too few",
       [](std::vector<std::string>& lines) {
         const std::size_t i = LineOf(lines, "CxTLCJzgc_Rate");
         // Cuts the last field together with its tab, which leaves nine.
         lines[i].erase(lines[i].rfind('\t'));
         return i;
       },
       "实有 9 个"},
      {"a field too many", setField("CxTLCSsl_Ratio", 9, "read\tread"), "实有 11 个"},
      {"an unknown grid", setField("CxTLCJzgc_Rate", 0, "DataViewJZGc"),
       "没有名为“DataViewJZGc”的表格"},
      {"an unknown column", setField("CxTLCJzgc_Rate", 1, "CxTLCJzgc_Price"),
       "没有列“CxTLCJzgc_Price”"},
      {"a column of another grid", setField("CxTLCJzgc_Rate", 1, "CxTLCJdgc_Rate"),
       "没有列“CxTLCJdgc_Rate”"},
      {"a repeated column",
       [](std::vector<std::string>& lines) {
         const std::size_t i = LineOf(lines, "CxTLCFLSZ_GLF");
         lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines[i]);
         // The repetition is reported at the second of the two equal lines, not at the first.
         return i + 1;
       },
       "列 CxTLCFLSZ_GLF 重复"},
      {"a missing column",
       [](std::vector<std::string>& lines) {
         const std::size_t i = LineOf(lines, "CxTLCJdgc_Remark");
         lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
         // Looked up after the erase, so the index already fits the shortened table. That a column
         // is missing shows only where its grid's lines end.
         return LineOf(lines, "CxTLCJdgc_FlagLock");  // the grid's last line
       },
       "表格 DataViewJDGC 缺少列 CxTLCJdgc_Remark"},
      {"a missing grid",
       [](std::vector<std::string>& lines) {
         std::erase_if(lines,
                       [](const std::string& l) { return l.rfind("DataViewSSLGX\t", 0) == 0; });
         // With no line of the grid left to name, the end of the table is expected; size() is
         // taken after the erase.
         return lines.size() - 1;  // the table's last line
       },
       "表格 DataViewSSLGX 缺少列 CxTLCSslgx_Code"},
      {"a key outside the list", setField("CxTLCJzgc_Rate", 3, "材料名称"),
       "字段键“材料名称”不在表格 DataViewJZGC 的键表中"},
      {"an empty key", setField("CxTLCJzgc_Rate", 3, ""), "字段键“”不在表格"},
      {"a caption as key", setField("CxTLCFLSZ_CSFS", 3, "措施费（上限）"),
       "不在表格 DataViewflsz"},
      {"a key twice", setField("CxTLCJzgc_Total", 3, "建安单价"), "字段键“建安单价”已用于"},
      {"a type above 3", setField("CxTLCQtxm_Price", 4, "4"), "类型“4”应为 0 到 3"},
      {"a negative type", setField("CxTLCQtxm_Price", 4, "-1"), "类型“-1”"},
      {"a type not a whole number", setField("CxTLCQtxm_Price", 4, "2.0"), "类型“2.0”"},
      {"a width of 0", setField("CxTLCCjhz_Name", 5, "0"), "宽度“0”应为 1 到 1000"},
      {"a width above 1000", setField("CxTLCCjhz_Name", 5, "1001"), "宽度“1001”"},
      {"a width that is no number", setField("CxTLCCjhz_Name", 5, "wide"), "宽度“wide”"},
      {"an alignment of 3", setField("CxTLCZycl_PS", 6, "3"), "水平对齐“3”应为 0 到 2"},
      {"a vertical alignment of 3", setField("CxTLCZycl_PS", 7, "3"), "垂直对齐“3”应为 0 到 2"},
      {"an unknown tender class", setField("CxTLCPhb_Price", 8, "write"), "招标方的类别“write”"},
      {"an empty bid class", setField("CxTLCPhb_Price", 9, ""), "投标方的类别“”"},
      {"a caption without a GBK form", setField("CxTLCXh", 2, "序号😀"), "中的字符“😀”没有 GBK 形式"},
      {"no header",
       [](std::vector<std::string>& lines) {
         lines = {"# nothing but a comment", ""};
         return std::size_t{1};
       },
       "没有表头"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> lines = shipped;
    const std::size_t index = c.mutate(lines);
    const std::string table = dir / "table.tsv", out = dir / "GridColumns.ini";
    WriteBytes(table, JoinLines(lines));
    // An output file from before, so that a run which empties or partly writes it before refusing
    // the table is noticed below.
    WriteBytes(out, "old");
    const ToolRun run = RunMakeGridColumns(
        "make-gridcolumns --table " + ShellQuote(table) + " --out " + ShellQuote(out), dir);
    EXPECT_EQ(run.exitCode, 1);
    // Messages count lines from 1 while the mutations return indexes from 0: index 1 must appear
    // as ":2: ".
    const std::string prefix = table + ":" + std::to_string(index + 1) + ": ";
    EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // One line feed means one message: the run reports a single error even where the damage could
    // lead to more.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(out), "old");
    // Lists the directory to show that a refused run leaves no temporary file behind. stderr.txt
    // is there because RunMakeGridColumns writes it.
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"table.tsv", "GridColumns.ini", "stderr.txt"}));
  }
}

TEST(MakeGridColumns, AWrongCommandLineExitsWith2) {
  TempDir dir;
  const std::string out = dir / "GridColumns.ini";
  const std::string table = ShellQuote(kTable);
  // In turn: no options, no --out, no --table, --out without its value, an unknown option, and a
  // misspelled command.
  const std::string cases[] = {
      "make-gridcolumns",
      "make-gridcolumns --table " + table,
      "make-gridcolumns --out " + ShellQuote(out),
      "make-gridcolumns --table " + table + " --out",
      "make-gridcolumns --table " + table + " --out " + ShellQuote(out) + " --width 3",
      "make-gridcolumn --table " + table + " --out " + ShellQuote(out),
  };
  for (const std::string& arguments : cases) {
    const ToolRun run = RunMakeGridColumns(arguments, dir);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_NE(run.err.find("usage: morvex-admin"), std::string::npos) << arguments;
    // The directory is shared by all cases, so a file written by one would make the later ones
    // fail as well.
    EXPECT_FALSE(testsupport::Exists(out)) << arguments;
  }
  // A table that cannot be read is an error, not a refusal of a line.
  const ToolRun run = RunMakeGridColumns(
      "make-gridcolumns --table " + ShellQuote(dir / "none.tsv") + " --out " + ShellQuote(out),
      dir);
  // Exit code 1 means the command line was understood but the work failed; 2 is kept for a wrong
  // command line.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(testsupport::Exists(out));
}

}  // namespace
}  // namespace morvex
