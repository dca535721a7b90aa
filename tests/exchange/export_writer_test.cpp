// ExportL over a fake project: the document's shape, nesting, value texts, widths,
// the HasBRate switch, failures, and what xmllint makes of it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>

#include "exchange/exchange_env.h"
#include "exchange/export_writer.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"
#include "tests/exchange/exchange_test_support.h"
#include "tests/support/shell_command.h"

namespace morvex::testing {
namespace {

namespace ex = morvex::exchange;

// Each test gets its own program folder and project. Export keeps the bytes, the text and the
// parsed document in members, so the nodes it returns stay valid until the next Export.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must be set before the settings are read, because MORVEXDLL.ini is looked up in
    // it.
    ex::testing::SetProgramFolder(folder_.path());
    ex::ReadExchangeSettings();
  }
  void TearDown() override {
    ex::testing::SetProgramFolder("");
    // Read again so that a switch turned on by one test does not carry over to the next.
    ex::ReadExchangeSettings();
    // Export has released its push by now, so anything still alive was kept by the exporter.
    EXPECT_EQ(LiveFakeObjects(), 0);
  }
  std::string Out() const { return folder_.path() + "out.招标文件"; }

  // Runs ExportL and parses the written file (empty document when none).
  pugi::xml_node Export() {
    // The push comes with one reference owned here, which is released once the export is over.
    IDataPush* push = NewFakePush(project_);
    ex::RunExportL(push, Out());
    push->Release();
    // A missing file gives an empty text, hence an empty document and a null node, so tests of
    // failing exports can call this as well.
    bytes_ = testsupport::ReadBytesIfAny(Out()).value_or("");
    text_ = FromGbk(bytes_);
    // The text is already UTF-8 here, although its declaration names GB2312. parse_minimal leaves
    // line ends and tabs in attribute values as they are, and parse_escapes resolves the entities,
    // so the values can be compared character by character.
    doc_.load_string(text_.c_str(), pugi::parse_minimal | pugi::parse_escapes);
    return doc_.document_element();
  }

  // The rows all carry the same key, so these tests cannot tell rows apart by UID and use names
  // and order instead.
  static FakeRow Row(std::vector<std::pair<std::string, FakeValue>> fields) {
    return FakeRow{"{00000000-0000-4000-8000-000000000001}", std::move(fields)};
  }

  testsupport::TempDir folder_;
  FakeProject project_;
  std::string bytes_, text_;
  pugi::xml_document doc_;
};

// The element path of every element: "Project/ResourceTable/...".
std::vector<std::string> Paths(pugi::xml_node root) {
  std::vector<std::string> out;
  // A stack of its own instead of recursion; each entry pairs a node with its full path.
  std::vector<std::pair<pugi::xml_node, std::string>> stack{{root, root.name()}};
  while (!stack.empty()) {
    auto [n, path] = stack.back();
    stack.pop_back();
    out.push_back(path);
    std::vector<pugi::xml_node> kids;
    for (pugi::xml_node c : n.children()) kids.push_back(c);
    // Children go on in reverse so that the first one is popped first. The result is then in
    // document order, each parent before its children, which the expected lists rely on.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, path + "/" + it->name());
  }
  return out;
}

TEST_F(ExportTest, EmptyProjectHasEverySection) {
  pugi::xml_node root = Export();
  const std::string decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
  // Checked on the raw bytes, since text_ has already been converted.
  EXPECT_EQ(bytes_.substr(0, decl.size()), decl);
  std::vector<std::string> expected = {
      "Project", "Project/AttributeTable", "Project/BasicInforTable", "Project/ConstructionTable",
      "Project/ConstructionTable/ConstrucTable", "Project/OtherProjectTable",
      "Project/SporadicWorkProjectTable", "Project/CostTable", "Project/ResourceTable",
      "Project/ResourceTable/PrimaryMaterialTable", "Project/ResourceTable/ResourceSumTable",
      "Project/ResourceTable/BiddingMaterialTable", "Project/ResourceTable/BiddingMachineTable",
      "Project/ResourceTable/ConcreteTable", "Project/ResourceTable/ConcreteTable/ConcreteList",
      "Project/ResourceTable/ConstructionMachineryTable",
      "Project/ResourceTable/ConstructionMachineryTable/ConstructionMachineryList",
      "Project/ResourceTable/EWWBBTable", "Project/ResourceTable/EWWBBTable/WindPriceTable",
      "Project/ResourceTable/EWWBBTable/WaterPriceTable", "Project/ResourceTable/EWWBBTable/ElectrovalenceTable",
      "Project/ResourceTable/EWWBBTable/BallastPriceTable", "Project/ResourceTable/EWWBBTable/BallastListTable"};
  // The comparison covers order as well as presence: even a project without rows must give each of
  // these sections, in this sequence.
  EXPECT_EQ(Paths(root), expected);
  EXPECT_EQ(project_.getProviderCalls, 1);
  // Counts the calls that went through FakeProvider::Fill; operations defined by FAKE_NOTHING are
  // not recorded.
  EXPECT_EQ(project_.fillCalls.size(), 16u);
}

// A row nests under the nearest open row of a lower level. Levels 1, 2, 3 go ever deeper, the next
// 2 returns to the first L1, and the next 1 starts a new top item. Level 0 writes nothing but
// still closes the open items, or the last L2 would land inside the second L1.
TEST_F(ExportTest, CostLevelsNestOnTheStack) {
  for (int level : {1, 2, 3, 2, 1, 0, 2})
    project_.tables["GCHZ"].push_back(Row({{"Name", "L" + FormatGeneral(static_cast<double>(level))}, {"Level", level}}));
  pugi::xml_node cost = Export().child("CostTable");
  std::vector<std::string> paths = Paths(cost);
  std::vector<std::string> expected = {"CostTable", "CostTable/CostItem", "CostTable/CostItem/CostItem",
                                       "CostTable/CostItem/CostItem/CostItem", "CostTable/CostItem/CostItem",
                                       "CostTable/CostItem", "CostTable/CostItem"};
  EXPECT_EQ(paths, expected);
  // The level-0 row is left out; the last row sits directly under CostTable.
  std::vector<std::string> top;
  for (pugi::xml_node c : cost.children()) top.push_back(c.attribute("Name").value());
  EXPECT_EQ(top, (std::vector<std::string>{"L1", "L1", "L2"}));
}

// Kinds 1, 2 and 3 open titles at that depth and 8 puts an item into the innermost open title. The
// second "2" therefore closes title 3 and becomes its parent's sibling. "abc" writes nothing and
// also ends the open titles, so the 8 after it is dropped too, as is the final 10.
TEST_F(ExportTest, BillKindsNestTitlesAndItems) {
  for (const char* kind : {"1", "2", "8", "8", "3", "8", "2", "8", "abc", "8", "10"})
    project_.tables["JZBF"].push_back(Row({{"Type", std::string(kind)}, {"Name", std::string("k") + kind}}));
  pugi::xml_node table = Export().child("ConstructionTable").child("ConstrucTable");
  std::vector<std::string> expected = {
      "ConstrucTable", "ConstrucTable/ConstrucTitle", "ConstrucTable/ConstrucTitle/ConstrucTitle",
      "ConstrucTable/ConstrucTitle/ConstrucTitle/ConstructList",
      "ConstrucTable/ConstrucTitle/ConstrucTitle/ConstructList",
      "ConstrucTable/ConstrucTitle/ConstrucTitle/ConstrucTitle",
      "ConstrucTable/ConstrucTitle/ConstrucTitle/ConstrucTitle/ConstructList",
      "ConstrucTable/ConstrucTitle/ConstrucTitle", "ConstrucTable/ConstrucTitle/ConstrucTitle/ConstructList"};
  EXPECT_EQ(Paths(table), expected);
  // The rows set only Type and Name, so this value comes from the exporter: it marks the first
  // title with the table it was filled from.
  EXPECT_STREQ(table.first_child().attribute("Variable").value(), "JZBF");
}

// With no title of kind 1 open, the first "2" and "8" have no parent and are dropped. Writing
// begins with the "1".
TEST_F(ExportTest, BillWithoutAFirstTitleWritesNothing) {
  for (const char* kind : {"2", "8", "1", "8"})
    project_.tables["JZBF"].push_back(Row({{"Type", std::string(kind)}}));
  pugi::xml_node table = Export().child("ConstructionTable").child("ConstrucTable");
  EXPECT_EQ(Paths(table), (std::vector<std::string>{"ConstrucTable", "ConstrucTable/ConstrucTitle",
                                                     "ConstrucTable/ConstrucTitle/ConstructList"}));
}

TEST_F(ExportTest, ValueTexts) {
  // The name is far wider than its column: 40 single-byte letters leave 60 of the 100 bytes, which
  // is room for 30 characters of two bytes each.
  project_.tables["ZYCL"] = {Row({{"Quantity", 12.50}, {"Price", 1E15}, {"LimitedPrice", 0.000001},
                                  {"Name", std::string(40, 'a') + std::string("测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试测试")}})};
  project_.tables["CJHZ"] = {Row({{"ResourceMark", true}, {"ResourceType", std::string("3")}}),
                             Row({{"ResourceMark", false}})};
  project_.tables["JZBF"] = {Row({{"Type", std::string("1")}}), Row({{"Type", std::string("8")}, {"Quantity", -2147483648.0}})};
  project_.tables["GCHZ"] = {Row({{"Level", 1}})};
  pugi::xml_node root = Export();
  pugi::xml_node zycl = root.child("ResourceTable").child("PrimaryMaterialTable").first_child();
  EXPECT_STREQ(zycl.attribute("Quantity").value(), "12.5");
  EXPECT_STREQ(zycl.attribute("Price").value(), "1E15");
  EXPECT_STREQ(zycl.attribute("LimitedPrice").value(), "1E-6");
  EXPECT_STREQ(zycl.attribute("MaterialsBC").value(), "0");  // empty float outside the bill
  std::string name = zycl.attribute("Name").value();
  EXPECT_LE(GbkLength(name), 100u);
  EXPECT_EQ(GbkLength(name), 100u);  // 40 + 30 whole characters
  EXPECT_TRUE(HasGbkForm(name));
  pugi::xml_node cjhz = root.child("ResourceTable").child("ResourceSumTable").first_child();
  // Booleans are written as -1 and 0, and a text that was not set as an empty attribute.
  EXPECT_STREQ(cjhz.attribute("ResourceMark").value(), "-1");
  EXPECT_STREQ(cjhz.attribute("ResourceType").value(), "3");
  EXPECT_STREQ(cjhz.next_sibling().attribute("ResourceMark").value(), "0");
  EXPECT_STREQ(cjhz.next_sibling().attribute("ResourceType").value(), "");
  pugi::xml_node item = root.child("ConstructionTable").child("ConstrucTable").first_child().first_child();
  // The lowest 32-bit integer, given as a float, must come out in plain digits without an
  // exponent.
  EXPECT_STREQ(item.attribute("Quantity").value(), "-2147483648");
  EXPECT_STREQ(item.attribute("Rate").value(), "");  // empty float in the bill
  EXPECT_STREQ(item.attribute("Mainflag").value(), "");
  // These check whether the attribute is there, not its value: Labor and Machine are left out
  // altogether, while Material is written although the row does not set it.
  EXPECT_FALSE(item.attribute("Labor"));
  EXPECT_FALSE(item.attribute("Machine"));
  EXPECT_TRUE(item.attribute("Material"));
  EXPECT_STREQ(root.child("CostTable").first_child().attribute("Level").value(), "1");
}

// The same project is exported twice, first without the ini file and then with it, so any
// difference in the attributes comes from the switch.
TEST_F(ExportTest, BRateFollowsEquipmentTotalWhenSwitchedOn) {
  project_.tables["JZBF"] = {Row({{"Type", std::string("1")}}),
                             Row({{"Type", std::string("8")}, {"LimitedRate", 6.0}})};
  auto names = [](pugi::xml_node n) {
    std::vector<std::string> out;
    for (pugi::xml_attribute a : n.attributes()) out.push_back(a.name());
    return out;
  };
  pugi::xml_node item = Export().child("ConstructionTable").child("ConstrucTable").first_child().first_child();
  // The names are copied out now because the second Export reloads the document and makes this
  // node invalid.
  std::vector<std::string> off = names(item);
  EXPECT_EQ(std::find(off.begin(), off.end(), "BRate"), off.end());

  testsupport::WriteBytes(folder_.path() + "MORVEXDLL.ini", "[Set]\nHasBRate=1\n");
  ex::ReadExchangeSettings();
  item = Export().child("ConstructionTable").child("ConstrucTable").first_child().first_child();
  std::vector<std::string> on = names(item);
  auto at = std::find(on.begin(), on.end(), "EquipmentTotal");
  ASSERT_NE(at, on.end());
  ASSERT_LT(at + 2, on.end());
  EXPECT_EQ(*(at + 1), "BRate");
  EXPECT_EQ(*(at + 2), "BequipmentRate");
  // The value is the row's LimitedRate of 6.0; the project has no field named BRate.
  EXPECT_STREQ(item.attribute("BRate").value(), "6");
  // Exactly two attributes come with the switch, and the others stay as they were.
  EXPECT_EQ(on.size(), off.size() + 2);
}

TEST_F(ExportTest, FailingProviderLeavesNoFile) {
  // An older file is put in place first, to show that a failed export removes it and does not
  // leave stale contents that look like a result.
  testsupport::WriteBytes(Out(), "old");
  project_.failOn = "ZYCL";
  Export();
  EXPECT_FALSE(std::filesystem::exists(Out()));
  auto lines = LogLines(folder_.path(), "Build: ");
  ASSERT_EQ(lines.size(), 1u);
  // The 23 characters are "Build: " with 7 and "provider failed:" with 16. What follows the colon
  // is left open.
  EXPECT_EQ(lines[0].substr(0, 23), "Build: provider failed:");
  EXPECT_EQ(testsupport::ReadLines(folder_.path() + "MORVEXLog.txt").size(), 1u);
}

// The provider is still fetched once, so the blank name takes effect only after that call. It ends
// the export quietly, without a log entry.
TEST_F(ExportTest, BlankNameWritesNothingAndLogsNothing) {
  IDataPush* push = NewFakePush(project_);
  ex::RunExportL(push, "  ");
  push->Release();
  EXPECT_EQ(project_.getProviderCalls, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "MORVEXLog.txt"));
}

TEST_F(ExportTest, XmllintAcceptsAFullProject) {
  // Holds the characters XML reserves, both kinds of quotes, a line break, a tab and a control
  // character that XML 1.0 does not allow even as a reference.
  const std::string nasty = "甲&乙<丙>丁'戊\"\r\n己\t庚\x01辛";
  // Gives two equal rows in which each named field holds the difficult text; values of other types
  // are passed separately in more.
  auto texts = [&](std::initializer_list<const char*> fields, std::vector<std::pair<std::string, FakeValue>> more = {}) {
    std::vector<std::pair<std::string, FakeValue>> row;
    for (const char* f : fields) row.emplace_back(f, nasty);
    for (auto& m : more) row.push_back(m);
    return std::vector<FakeRow>{Row(row), Row(row)};
  };
  project_.tables["JBXX"] = texts({"OrdCode", "Name", "Unit", "Content", "Remark", "Variable"});
  project_.tables["JZBF"] = {Row({{"Type", std::string("1")}, {"Name", nasty}}),
                             Row({{"Type", std::string("8")}, {"Name", nasty}, {"Attr", nasty}, {"Remark", nasty}})};
  project_.tables["QTXM"] = texts({"Name", "Quantity", "Remark"}, {{"Level", 1}});
  project_.tables["LXXM"] = texts({"Name", "Spe", "Quantity"}, {{"Level", 1}});
  project_.tables["GCHZ"] = texts({"Name", "Remark"}, {{"Level", 1}});
  for (const char* t : {"ZYCL", "CJHZ", "JGJX"}) project_.tables[t] = texts({"Name", "Spe", "Remark"});
  project_.tables["JGCL"] = texts({"Name", "SupplyCondition"});
  project_.tables["PHB"] = texts({"ConcreteStrength", "Remark"}, {{"Cement", 1.5}});
  project_.tables["JXTB"] = texts({"Name", "Remark"}, {{"Total", 3.25}});
  for (const char* t : {"FDJ", "SDJ", "DDJ", "SSL", "SSLGX"}) project_.tables[t] = texts({"Name", "Fomulas"});
  pugi::xml_node root = Export();
  ASSERT_TRUE(root);
  const testsupport::CommandResult lint =
      testsupport::RunShell("xmllint --noout " + testsupport::ShellQuote(Out()));
  EXPECT_EQ(lint.exitCode, 0) << lint.output;
  EXPECT_EQ(lint.output, "");
  // Read back: every text whole, but the control character left out.
  std::string expected = "甲&乙<丙>丁'戊\"\r\n己\t庚辛";
  pugi::xml_node item = root.child("ResourceTable").child("PrimaryMaterialTable").first_child();
  EXPECT_EQ(std::string(item.attribute("Spe").value()), expected);
  // Four elements: ConcreteTable itself, its ConcreteList and the two rows.
  EXPECT_EQ(Paths(root.child("ResourceTable").child("ConcreteTable")).size(), 4u);
}

}  // namespace
}  // namespace morvex::testing
