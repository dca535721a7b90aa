// The registration of the built-in checks: names, order, classes and the pass of
// "Expression22".
#include <set>
#include <typeindex>

#include "checks/number_text.h"
#include "platform/error.h"
#include "tests/checks/builtin/builtin_fixture.h"

namespace morvex::builtintest {
namespace {

using RegistrationTest = BuiltinTest;

// The first 49 pairs are the built-in checks, and Expression1 to Expression100 follow at index 48
// + n, so n = 1 is index 49 and n = 100 is index 148. "Expression22" is therefore registered
// twice, at 48 and at 70. The sizes are asserted first because the loops index without a check.
TEST_F(RegistrationTest, FactoryHoldsTheBuiltInChecksThenTheExpressionNames) {
  const std::vector<TPair>& pairs = engine.Factory().Pairs();
  ASSERT_EQ(pairs.size(), 149u);
  const auto types = BuiltinCheckTypes();
  ASSERT_EQ(types.size(), 49u);
  for (std::size_t i = 0; i < 49; ++i) EXPECT_EQ(pairs[i].Name, types[i]) << i;
  for (int n = 1; n <= 100; ++n)
    EXPECT_EQ(pairs[48 + static_cast<std::size_t>(n)].Name, "Expression" + NumberText(double(n)));
  EXPECT_EQ(types.front(), "FBFXFBMCCF");
  EXPECT_EQ(types[25], "RCJZYCLCLXJFZ");
  EXPECT_EQ(types[30], "GCHZHJ");
  EXPECT_EQ(types[47], "DEQFXYFJC");
  EXPECT_EQ(types.back(), "Expression22");
}

TEST_F(RegistrationTest, EachCheckTypeCreatesItsOwnClass) {
  struct Expected {
    std::string_view type;
    std::type_index cls;
  };
// The macro turns each entry of the check list into a pair of type name and class, so a check
// added to the list is tested here without another edit, apart from the counts of 49.
#define MORVEX_EXPECTED_CLASS(type, Class) Expected{#type, typeid(Class)},
  const Expected expected[] = {MORVEX_BUILTIN_CHECKS(MORVEX_EXPECTED_CLASS)};
#undef MORVEX_EXPECTED_CLASS
  std::set<std::type_index> seen;
  for (const Expected& e : expected) {
    item.CheckType = std::string(e.type);
    std::unique_ptr<TCheckBase> check = engine.Factory().CreateCheck(item.CheckType, item, nullptr);
    EXPECT_EQ(std::type_index(typeid(*check)), e.cls) << e.type;
    seen.insert(e.cls);
  }
  // A smaller set would mean that two check types share a class.
  EXPECT_EQ(seen.size(), 49u);
  // Of the two registrations of this name the built-in one must win. Its neighbour Expression21 is
  // no built-in check, which shows that the special treatment is limited to 22.
  std::unique_ptr<TCheckBase> measures = engine.Factory().CreateCheck("Expression22", item, nullptr);
  EXPECT_NE(dynamic_cast<TGCHZLSGCBJ*>(measures.get()), nullptr);
  std::unique_ptr<TCheckBase> other = engine.Factory().CreateCheck("Expression21", item, nullptr);
  EXPECT_EQ(dynamic_cast<TBuiltinCheck*>(other.get()), nullptr);
}

// The lookup is case-sensitive, and the message quotes the type as it was given.
TEST_F(RegistrationTest, LowerCaseExpression22MatchesNoRegistration) {
  try {
    engine.Factory().CreateCheck("expression22", item, nullptr);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "CheckType [expression22] not exist.");
  }
}

// The measures check reads variables of the project-summary module, so it must run in
// the second pass, after the modules; a run that finds with it proves the order.
TEST_F(RegistrationTest, Expression22RunsAfterTheModules) {
  WriteRules(Rule("Expression22", "", "措施项目费占比", "核对措施项目费占比"), 1);
  // The measures of 100.01 are just above the 100 shown as the expected value, one tenth of the
  // 1000 in the first row.
  WriteProject([](TMXDataBase& p) {
    testsupport::AddSampleSummary(p.GCHZ(), "1", "YSST_JZBF_HJ", "建筑工程", 1, 1000);
    testsupport::AddSampleSummary(p.GCHZ(), "2", "YSST_LSBF_HJ", "措施项目", 1, 100.01);
  });
  // Asserted, because the findings say nothing about the order if the run itself did not succeed.
  ASSERT_TRUE(engine.Manager().RunChecks(1, nullptr, {}, nullptr));
  EXPECT_EQ(FindingsOf(engine.Manager().GetResults()),
            (std::vector<Finding>{{"GCHZ", 1, "Expression22", "1", "100.01", "100"}}));
}

}  // namespace
}  // namespace morvex::builtintest
