// The four rule files of the program folder: their authoring rules, the runs over the
// sample project (silent on the clean variant, the committed findings on the seeded
// ones), and their description in docs/rules.md.
#include <pugixml.hpp>

#include <filesystem>
#include <regex>
#include <set>

#include "checks/check_text.h"
#include "checks/u_ExpressionParser.h"
#include "platform/text/gbk.h"
#include "tests/checks/builtin/builtin_fixture.h"
#include "tests/support/fake_child.h"
#include "tests/support/shell_command.h"

namespace morvex::builtintest {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::SampleVariant;

// One rule file together with what is needed to run it: the kind and side it belongs to, the
// sample project variant with errors seeded for it, and the fixture with the findings expected
// from that variant. The tests loop over `kFiles`, so a value changed here affects the authoring
// tests, the runs and the documentation test alike.
struct ShippedFile {
  std::string folder;  // under the program folder, ending with "/"
  int kind;            // 0 calculation check, 1 conformity check
  int makSide;         // 1 tender side, 0 bid side
  std::string fixture;
  SampleVariant seeded;
};

// The order matters: the test of the corrected values takes the bid calculation file as
// `kFiles[1]`.
const ShippedFile kFiles[] = {
    {"Rule/招标/", 0, 1, "rule_tender.tsv", SampleVariant::SeededCalculation},
    {"Rule/投标/", 0, 0, "rule_bid.tsv", SampleVariant::SeededCalculation},
    {"RuleSpecial/招标/", 1, 1, "rulespecial_tender.tsv", SampleVariant::SeededConformity},
    {"RuleSpecial/投标/", 1, 0, "rulespecial_bid.tsv", SampleVariant::SeededConformity},
};

// The parts are joined without a separator, so the program folder must end with one, just as
// `folder` does.
std::string BuiltFile(const ShippedFile& f) {
  return std::string(MORVEX_PROGRAM_DIR) + f.folder + "CheckConfig.XML";
}

// One rule element as the file holds it: attribute names in order and their values.
struct RuleElement {
  // Kept apart from the values because the authoring rules fix the order of the attributes as well
  // as their presence.
  std::vector<std::string> names;
  std::string type, name, description, expression, mustRepear;
};

// Parses the file independently of `TCheckRW`, so that its reader can be compared with the raw
// elements. It uses EXPECT rather than ASSERT because gtest's fatal assertions need a function
// that returns void.
std::vector<RuleElement> ReadRules(const ShippedFile& f) {
  const std::string text = FromGbk(ReadBytes(BuiltFile(f)));
  pugi::xml_document doc;
  // The text is UTF-8 after the conversion although its declaration says GB2312, so the encoding
  // is given explicitly. Comments are kept in the tree, where pugixml would drop them by default,
  // so that a comment among the rules fails the node type test below.
  const pugi::xml_parse_result ok =
      doc.load_buffer(text.data(), text.size(),
                      pugi::parse_default | pugi::parse_comments | pugi::parse_declaration,
                      pugi::encoding_utf8);
  EXPECT_TRUE(ok) << f.folder << ": " << ok.description();
  std::vector<RuleElement> rules;
  int roots = 0;
  for (pugi::xml_node node : doc.children()) {
    if (node.type() == pugi::node_declaration) continue;
    EXPECT_EQ(node.type(), pugi::node_element) << f.folder;
    EXPECT_STREQ(node.name(), "Config") << f.folder;
    ++roots;
    for (pugi::xml_node child : node.children()) {
      EXPECT_EQ(child.type(), pugi::node_element) << f.folder << ": only rule elements";
      EXPECT_STREQ(child.name(), "Check") << f.folder;
      EXPECT_FALSE(child.first_child()) << f.folder << ": a rule has no content";
      RuleElement rule;
      for (pugi::xml_attribute a : child.attributes()) rule.names.push_back(a.name());
      rule.type = child.attribute("CheckType").value();
      rule.name = child.attribute("Name").value();
      rule.description = child.attribute("Description").value();
      rule.expression = child.attribute("Expression").value();
      rule.mustRepear = child.attribute("MustRepear").value();
      rules.push_back(rule);
    }
  }
  EXPECT_EQ(roots, 1) << f.folder;
  return rules;
}

// Finds the word anywhere and in any letter case, so "Expression22" counts as well. The caller
// takes that one out again.
bool IsExpressionType(const std::string& type) {
  return UpperCaseAscii(TrimControl(type)).find("EXPRESSION") != std::string::npos;
}

// The 40 variable keys the calculation modules publish.
const std::set<std::string> kPublishedKeys = [] {
  // Four tables with 4 keys each give 16, and the groups of 8, 9 and 7 that follow bring the total
  // to 40.
  std::set<std::string> keys;
  for (std::string g : {"JZBF", "JDBF", "JSBF", "LSBF"})
    for (std::string k : {".JAHJ", ".SBHJ", ".JAHJ~", ".SBHJ~"}) keys.insert(g + k);
  for (std::string k : {"GCZZJ", "JZBFHJ", "SBGZHJ", "JDBFHJ", "JSBFHJ", "LSBFHJ", "QTXMHJ",
                        "JRGHJ"})
    keys.insert("GCHZ." + k);
  for (std::string k : {"HJ", "HJ~", "AQSGFHJ", "AQSGFDJ", "AQSGFSL", "BXFHJ", "BXFHJ~",
                        "BXFDJ", "BXFSL"})
    keys.insert("QTXM." + k);
  for (std::string k : {"HJ", "RG", "RG~", "CL", "CL~", "JX", "JX~"}) keys.insert("LXGZ." + k);
  return keys;
}();

// The keys whose expression findings are written back into the copy.
bool IsWrittenBackKey(const std::string& key) {
  // The keys ending in "~" are published but not written back, so they are absent here. Keys of
  // the "GCHZ." group are all accepted through their prefix.
  static const std::set<std::string> written = {
      "JZBF.JAHJ", "JZBF.SBHJ", "JDBF.JAHJ",   "JDBF.SBHJ",    "JSBF.JAHJ", "JSBF.SBHJ",
      "LSBF.JAHJ", "LSBF.SBHJ", "QTXM.HJ",     "QTXM.AQSGFHJ", "QTXM.BXFHJ", "LXGZ.HJ",
      "LXGZ.RG",   "LXGZ.CL",   "LXGZ.JX"};
  return written.count(key) != 0 || key.rfind("GCHZ.", 0) == 0;
}

// The built-in checks that write corrected values into the copy.
const std::set<std::string> kWritingBuiltIns = {
    "FBSBFHJ", "FBJAFHJ", "FBFBSBFHJ", "FBFBJAFHJ", "QDSBFHJ", "QDJAFHJ", "QDSBF", "QDJAF",
    "DESBFHJ", "DEJAFHJ", "DESBF",     "DEJAF",     "DEDJYH",  "DESJ",    "DELR",  "DEGLF",
    "DECSF"};

// Returns the text between each pair of brackets in order of appearance, repeats included, without
// the brackets. The order counts, because the caller takes the first key of the left side as the
// target.
std::vector<std::string> BracketKeys(const std::string& side) {
  std::vector<std::string> keys;
  static const std::regex bracket(R"(\[([^\]]*)\])");
  for (std::sregex_iterator it(side.begin(), side.end(), bracket), end; it != end; ++it)
    keys.push_back((*it)[1]);
  return keys;
}

class ShippedRulesTest : public BuiltinTest {};

// GBK contains more characters than GB2312, so reading the file as GBK would hide a character that
// its declaration does not cover. The iconv call finds such a character, and xmllint tests that
// the XML is well formed. Both tools must be available in the shell.
TEST_F(ShippedRulesTest, EachBuiltFileIsTrueToItsGb2312Declaration) {
  for (const ShippedFile& f : kFiles) {
    const std::string path = BuiltFile(f);
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u) << f.folder;
    const auto lint = testsupport::RunShell("xmllint --noout " + testsupport::ShellQuote(path));
    EXPECT_EQ(lint.exitCode, 0) << f.folder << lint.output;
    const auto iconv = testsupport::RunShell("iconv -f GB2312 -t UTF-8 " +
                                             testsupport::ShellQuote(path) + " > /dev/null");
    EXPECT_EQ(iconv.exitCode, 0) << f.folder << iconv.output;
  }
}

// Checks each rule on its own and then the two bid files against each other. Expression rules
// carry an additional Expression attribute, and MustRepear has to agree with whether the check
// really writes values back.
TEST_F(ShippedRulesTest, EveryRuleFollowsTheAuthoringRules) {
  std::map<std::string, std::set<std::string>> typesByFile;
  for (const ShippedFile& f : kFiles) {
    const std::vector<RuleElement> rules = ReadRules(f);
    ASSERT_FALSE(rules.empty()) << f.folder;
    const std::unique_ptr<TCheckRW> reader = TCheckRW::LoadCheckConfig(BuiltFile(f));
    ASSERT_NE(reader, nullptr) << f.folder;
    EXPECT_EQ(reader->Count(), static_cast<int>(rules.size())) << f.folder;
    // A lower item count would mean that the reader joined two rules into one.
    EXPECT_EQ(reader->ItemCount(), reader->Count()) << f.folder << ": a rule was merged";
    std::set<std::string> names;
    for (const RuleElement& r : rules) {
      const std::string where = f.folder + " " + r.type;
      // "Expression22" contains the word but is a built-in check without an expression, so it is
      // held to the attribute list of the built-in checks.
      const bool expression = IsExpressionType(r.type);
      // An expression rule other than the built-in measures check.
      const bool expressionRule = expression && r.type != "Expression22";
      const std::vector<std::string> attributes =
          expressionRule ? std::vector<std::string>{"CheckType", "Name", "Description", "Expression",
                                                "MustRepear"}
                     : std::vector<std::string>{"CheckType", "Name", "Description", "MustRepear"};
      EXPECT_EQ(r.names, attributes) << where;
      // Creating the check fails for a type that is not registered, which catches a misspelled
      // name.
      EXPECT_NO_THROW(engine.Factory().CreateCheck(r.type, item, nullptr)) << where;
      EXPECT_NE(r.type, "Expression") << where;
      if (r.type == "Expression22") EXPECT_EQ(f.folder, "RuleSpecial/投标/");
      // Trimmed and put in upper case so that spellings differing only in that count as one type
      // in the comparison at the end.
      typesByFile[f.folder].insert(UpperCaseUtf8(TrimControl(r.type)));
      EXPECT_FALSE(IsBlankText(r.name)) << where;
      EXPECT_TRUE(names.insert(r.name).second) << where << ": name repeated";
      EXPECT_FALSE(IsBlankText(r.description)) << where;
      bool writes = kWritingBuiltIns.count(r.type) != 0;
      if (expressionRule) {
        // Fatal, because the split below needs exactly one "=": without one, `find` returns npos
        // and the two sides would be meaningless.
        ASSERT_EQ(std::count(r.expression.begin(), r.expression.end(), '='), 1) << where;
        const std::size_t eq = r.expression.find('=');
        // Each side must be well formed by itself, and its keys must be published ones, since the
        // sides are parsed separately.
        for (const std::string& side : {r.expression.substr(0, eq), r.expression.substr(eq + 1)}) {
          TExpressionParser parser;
          parser.EvaluateExpression(side);
          EXPECT_TRUE(parser.IsWellFormed()) << where << ": " << side;
          for (const std::string& key : BracketKeys(side))
            EXPECT_EQ(kPublishedKeys.count(key), 1u) << where << ": " << key;
        }
        // The first key on the left decides. With "[GCHZ.GCZZJ]=[GCHZ.JZBFHJ]" it is a GCHZ key,
        // so the rule must say "True", while a left side starting with "[QTXM.HJ~]" or holding no
        // key requires "False".
        const std::vector<std::string> left = BracketKeys(r.expression.substr(0, eq));
        writes = !left.empty() && IsWrittenBackKey(left.front());
      }
      EXPECT_EQ(r.mustRepear, writes ? "True" : "False") << where;
    }
  }
  // The index texts must match the folders in `kFiles` exactly, because `operator[]` creates an
  // empty set for an unknown folder and the loop would then test nothing.
  for (const std::string& type : typesByFile["Rule/投标/"])
    EXPECT_EQ(typesByFile["RuleSpecial/投标/"].count(type), 0u) << type << " in both bid files";
  EXPECT_EQ(kPublishedKeys.size(), 40u);
}

// Runs complete rule files through the manager instead of single checks, so the shipped rule
// folders are copied next to the project in the temporary folder. Each run builds and saves a new
// sample project, and the members keep its object and bytes for the assertions that follow.
class SampleProjectRunTest : public checktest::EngineTest {
 protected:
  SampleProjectRunTest() {
    for (const char* folder : {"Rule", "RuleSpecial"})
      fs::copy(std::string(MORVEX_PROGRAM_DIR) + folder, dir.path() + folder,
               fs::copy_options::recursive);
    // All three texts must be filled, because a blank one switches part of the fee-rate check off
    // and its seeded errors would go unnoticed.
    child.region = "北京";
    child.category = "一类工程";
    child.nature = "新建";
  }

  // Writes the sample project of `variant` as "ATemp.dat" and runs the check of `file`
  // with a project window that has nothing more to store.
  std::vector<Finding> RunFile(const ShippedFile& file, SampleVariant variant) {
    // Set on each call, because the tests go through files of both sides in one loop.
    g_SetInfo->MakSide = static_cast<std::uint8_t>(file.makSide);
    project = std::make_unique<TMXDataBase>(ProjectFile());
    testsupport::BuildSampleProject(*project, variant);
    project->SaveAll();
    // Taken after saving and before the run, so that a test can prove that the run left the
    // project file alone.
    projectBytes = ReadBytes(ProjectFile());
    EXPECT_TRUE(engine.Manager().RunChecks(file.kind, project.get(), {}, &child)) << file.folder;
    // A run can succeed and still have shown a message, so both are tested.
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{}) << file.folder;
    return FindingsOf(engine.Manager().GetResults());
  }

  testsupport::FakeChild child;
  std::unique_ptr<TMXDataBase> project;
  std::string projectBytes;
};

// Comparing with an empty list instead of calling `empty()` makes a failure print the unwanted
// findings.
TEST_F(SampleProjectRunTest, TheCleanProjectPassesEveryFile) {
  for (const ShippedFile& f : kFiles)
    EXPECT_EQ(RunFile(f, SampleVariant::Clean), std::vector<Finding>{}) << f.folder;
}

// Besides the exact list, each rule must appear in at least one finding. A rule added to a file
// thus needs a seeded error in the sample project and new lines in the fixture, even if it is
// silent on the clean variant.
TEST_F(SampleProjectRunTest, TheSeededProjectsGiveTheCommittedFindings) {
  for (const ShippedFile& f : kFiles) {
    const std::vector<Finding> found = RunFile(f, f.seeded);
    EXPECT_EQ(found, testsupport::ReadCommittedFindings(f.fixture)) << f.folder;
    // Every rule of the file is seen to work.
    std::set<std::string> types;
    for (const Finding& x : found) types.insert(x.type);
    const std::unique_ptr<TCheckRW> reader = TCheckRW::LoadCheckConfig(BuiltFile(f));
    for (const TRuleElement& rule : reader->Elements())
      EXPECT_EQ(types.count(rule.CheckType), 1u) << f.folder << " " << rule.CheckType;
    // Corrections belong in the copy, so the project file must be byte for byte what was saved
    // before the run.
    EXPECT_TRUE(ReadBytes(ProjectFile()) == projectBytes) << f.folder << ": ATemp.dat changed";
  }
}

// Reads the copy back from disk, so it tests what was saved and not merely what was computed. The
// expected values depend on each other: a corrected amount in a lower row feeds the totals above
// it, up to the summary rows.
TEST_F(SampleProjectRunTest, TheBidCalculationRunLeavesTheCorrectedValuesInTheCopy) {
  RunFile(kFiles[1], SampleVariant::SeededCalculation);
  TMXDataBase copy(CopyFile());
  copy.LoadAll();
  // Values compared as number texts: a recomputed 7 % of 10000 is 700.0000000000001.
  auto jz = [&](int row) { return *copy.JZGC().Items(row - 1)->Data(); };
  // Like `jz`, takes the 1-based row number used in the findings and returns a copy of the record.
  auto jd = [&](int row) { return *copy.JDGC().Items(row - 1)->Data(); };
  EXPECT_EQ(FormatGeneral(jd(4).Measures), "100");
  EXPECT_EQ(FormatGeneral(jz(12).Overhead), "250");
  EXPECT_EQ(FormatGeneral(jz(5).Profit), "700");
  EXPECT_EQ(FormatGeneral(jz(9).Taxes), "600");
  EXPECT_EQ(FormatGeneral(jd(4).RatePrivilege), "0");
  EXPECT_EQ(FormatGeneral(jz(9).Rate), "20000");
  EXPECT_EQ(FormatGeneral(jz(9).Total), "20000");
  EXPECT_EQ(FormatGeneral(jd(4).EquipmentTotal), "20000");
  EXPECT_EQ(FormatGeneral(jz(8).Rate), "200");
  EXPECT_EQ(FormatGeneral(jd(3).EquipmentRate), "20000");
  EXPECT_EQ(FormatGeneral(jz(8).Total), "40000");
  EXPECT_EQ(FormatGeneral(jd(3).EquipmentTotal), "100000");
  EXPECT_EQ(FormatGeneral(jz(7).Total), "40000");
  EXPECT_EQ(FormatGeneral(jz(10).EquipmentTotal), "0");
  EXPECT_EQ(FormatGeneral(jz(2).Total), "145000");
  EXPECT_EQ(FormatGeneral(jz(2).EquipmentTotal), "0");
  EXPECT_EQ(FormatGeneral(jz(1).Total), "250000");
  EXPECT_EQ(FormatGeneral(jz(1).EquipmentTotal), "0");
  // Together 5000 and 100000 make the 105000 expected in summary row 2, just as 250000 and 0 of
  // JZGC row 1 make summary row 1.
  EXPECT_EQ(FormatGeneral(jd(1).Total), "5000");
  EXPECT_EQ(FormatGeneral(jd(1).EquipmentTotal), "100000");
  EXPECT_EQ(FormatGeneral(copy.JSGC().Items(0)->Data()->Total), "2500");
  EXPECT_EQ(FormatGeneral(copy.CSXM().Items(0)->Data()->Total), "20000");
  EXPECT_EQ(FormatGeneral(copy.CSXM().Items(0)->Data()->EquipmentTotal), "0");
  auto total = [](TOOUnitDataList& list, int row) { return list.Items(row - 1)->Data()->Total; };
  EXPECT_EQ(FormatGeneral(total(copy.QTXM(), 1)), "2500.4");
  EXPECT_EQ(FormatGeneral(total(copy.QTXM(), 2)), "1300");
  EXPECT_EQ(FormatGeneral(total(copy.QTXM(), 5)), "3860");  // QTXMHJ writes nothing
  // The corrected 300, 500 and 400 add up to the 1200 of summary row 6, while row 9 keeps its
  // seeded 1210.
  EXPECT_EQ(FormatGeneral(total(copy.LXXM(), 2)), "300");
  EXPECT_EQ(FormatGeneral(total(copy.LXXM(), 5)), "500");
  EXPECT_EQ(FormatGeneral(total(copy.LXXM(), 7)), "400");
  EXPECT_EQ(FormatGeneral(total(copy.LXXM(), 9)), "1210");  // nor does LXXMHJ
  const char* summary[] = {"250000", "105000", "12500", "20000", "3860", "1200", "394000"};
  for (int row = 1; row <= 7; ++row)
    EXPECT_EQ(FormatGeneral(total(copy.GCHZ(), row)), summary[row - 1]) << row;
}

// The type is searched with its backquotes, so "Expression2" is not satisfied by an entry for
// "Expression22". The document is read without conversion and must be UTF-8, like the converted
// rule texts.
TEST_F(ShippedRulesTest, DocsDescribeEveryRuleOfTheFourFiles) {
  const std::string docs = ReadBytes(std::string(MORVEX_SOURCE_DIR) + "docs/rules.md");
  ASSERT_FALSE(docs.empty());
  for (const ShippedFile& f : kFiles) {
    EXPECT_NE(docs.find(f.folder), std::string::npos) << f.folder;
    for (const RuleElement& r : ReadRules(f)) {
      EXPECT_NE(docs.find("`" + r.type + "`"), std::string::npos) << f.folder << " " << r.type;
      EXPECT_NE(docs.find(r.name), std::string::npos) << f.folder << " " << r.name;
    }
  }
}

}  // namespace
}  // namespace morvex::builtintest
