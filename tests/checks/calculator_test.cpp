// Tests of the calculation manager with modules of the tests' own: order, progress,
// errors and finding variables.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "checks/u_Calculator.h"

namespace morvex {
namespace {

// Modules are made by a factory function that takes no arguments, so they reach the running test's
// event log through this pointer. The fixture sets it for the length of one test, and modules may
// run only while it is set.
std::vector<std::string>* g_events = nullptr;

class ModuleA : public TCalculator {
 protected:
  bool Calculate() override {
    g_events->push_back("A");
    Report(0, 1, "rowA");
    CalculatorManager->AddVariable("A", "A.X", "1", nullptr, Guid{});
    return true;
  }
  void Done() override { g_events->push_back("A done"); }
};

// Publishes a variable and then throws, so a test can tell what survives a failure. The destructor
// logs too, which makes the order of Done and destruction visible.
class ModuleFails : public TCalculator {
 public:
  ~ModuleFails() override { g_events->push_back("F destroyed"); }

 protected:
  bool Calculate() override {
    CalculatorManager->AddVariable("F", "F.X", "2", nullptr, Guid{});
    throw std::runtime_error("module failed");
  }
  void Done() override { g_events->push_back("F done"); }
};

// Leaves Done as inherited and publishes nothing, so "B" is its only own entry in the log.
class ModuleB : public TCalculator {
 protected:
  bool Calculate() override {
    g_events->push_back("B");
    return true;
  }
};

class CalculatorTest : public ::testing::Test {
 protected:
  // Modules publish through the global CalculatorManager, so it must point at this test's manager
  // before any of them runs.
  CalculatorTest() {
    CalculatorManager = &manager_;
    g_events = &events_;
  }
  // The body runs before the members are destroyed, so neither global is left pointing at a dead
  // object.
  ~CalculatorTest() override {
    CalculatorManager = nullptr;
    g_events = nullptr;
  }

  // Progress goes into the same log as the modules' own events, so one comparison checks how they
  // interleave. The callback holds this and must not outlive the fixture.
  TCheckProgressEvent Recorder() {
    return [this](int pos, int max, const std::string& msg) {
      events_.push_back(std::to_string(pos) + "/" + std::to_string(max) + " " + msg);
    };
  }

  TCalculatorManger manager_;
  std::vector<std::string> events_;
};

// Three registrations give a maximum of 2, the last index. The empty one still uses up position 1,
// but it has no closing message because no module ran. Done comes before that closing message.
TEST_F(CalculatorTest, RunsModulesInRegistrationOrderWithProgress) {
  manager_.RegisterCalculator("A", &MakeCalculator<ModuleA>);
  manager_.RegisterCalculator("none", nullptr);
  manager_.RegisterCalculator("B", &MakeCalculator<ModuleB>);
  EXPECT_TRUE(manager_.CalculateAll(nullptr, nullptr, Recorder()));
  const std::vector<std::string> expected = {
      "0/2 计算初始化...", "A", "0/1 rowA", "A done", "0/2 模块计算中...",
      "1/2 计算初始化...",  // an empty registration is skipped
      "2/2 计算初始化...", "B", "2/2 模块计算中..."};
  EXPECT_EQ(events_, expected);
}

// The failing module gets its Done call and is destroyed before the error reaches the caller, and
// module B never starts.
TEST_F(CalculatorTest, ModuleErrorPassesOutAfterDoneAndDestruction) {
  manager_.RegisterCalculator("A", &MakeCalculator<ModuleA>);
  manager_.RegisterCalculator("F", &MakeCalculator<ModuleFails>);
  manager_.RegisterCalculator("B", &MakeCalculator<ModuleB>);
  EXPECT_THROW(manager_.CalculateAll(nullptr, nullptr, {}), std::runtime_error);
  const std::vector<std::string> expected = {"A", "A done", "F done", "F destroyed"};
  EXPECT_EQ(events_, expected);
  ASSERT_EQ(manager_.GetVariables().Count(), 2);  // published before the error
  EXPECT_EQ(manager_.GetVariables().Items(1)->Key, "F.X");
}

// Variables are dropped at the start of a run, both those added by hand and those of the run
// before. Otherwise the count would be 3.
TEST_F(CalculatorTest, SecondRunKeepsOnlyItsOwnVariables) {
  manager_.RegisterCalculator("A", &MakeCalculator<ModuleA>);
  manager_.AddVariable("OLD", "OLD.X", "5", nullptr, Guid{});
  manager_.CalculateAll(nullptr, nullptr, {});
  manager_.CalculateAll(nullptr, nullptr, {});
  ASSERT_EQ(manager_.GetVariables().Count(), 1);
  EXPECT_EQ(manager_.GetVariables().Group(0), "A");
}

// The second key equals the first once trimmed, so the value "1" and the uid show which of the two
// is returned. Case and a trailing "~" still count as differences.
TEST_F(CalculatorTest, FindVariableTrimsAndComparesExactly) {
  const Guid uid = NewGuid();
  manager_.AddVariable("JZBF", "JZBF.JAHJ", "1", nullptr, uid);
  manager_.AddVariable("JZBF", " JZBF.JAHJ", "2", nullptr, Guid{});
  ASSERT_NE(manager_.FindVariable("  JZBF.JAHJ "), nullptr);
  EXPECT_EQ(manager_.FindVariable("JZBF.JAHJ")->ValueText, "1");  // the first published
  EXPECT_EQ(manager_.FindVariable("JZBF.JAHJ")->RowUID, uid);
  EXPECT_EQ(manager_.FindVariable("jzbf.jahj"), nullptr);
  EXPECT_EQ(manager_.FindVariable("JZBF.JAHJ~"), nullptr);
}

TEST(VariableTest, CopyFromCopiesEveryField) {
  // The pointer is a made-up address that is compared but never dereferenced.
  TVariable source{"GCHZ", reinterpret_cast<TDataItem*>(0x10), NewGuid(), "3", "GCHZ.JZBFHJ"};
  TVariable copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.Group, source.Group);
  EXPECT_EQ(copy.DataItem, source.DataItem);
  EXPECT_EQ(copy.RowUID, source.RowUID);
  EXPECT_EQ(copy.ValueText, source.ValueText);
  EXPECT_EQ(copy.Key, source.Key);
}

}  // namespace
}  // namespace morvex
