// Tests of the check factory and of the error wrapping of the check base.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "checks/u_CheckBase.h"
#include "data/ut_Global.h"
#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace morvex {
namespace {

// Checks how TCheckFactory picks a class by name and how TCheckBase wraps an exception thrown
// during a walk. Two check classes differ only in type, so a dynamic_cast shows which registration
// answered. A third calls GuardedWalk with a callback that throws.
class FirstCheck : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;
};
class SecondCheck : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;
};

class WalkingCheck : public TCheckBase {
 public:
  using TCheckBase::TCheckBase;
  void Walk(const char* cause) {
    GuardedWalk("JZBF", [&] { throw std::runtime_error(cause); });
  }
};

// Only Error is caught; an exception of another type passes through and fails the calling test.
std::string ErrorOf(const TCheckFactory& factory, const std::string& name) {
  TCheckConfigItem item;
  try {
    factory.CreateCheck(name, item, nullptr);
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(CheckFactoryTest, NamesCompareExactlyAndTheFirstRegistrationWins) {
  TCheckFactory factory;
  factory.RegisterCheck<FirstCheck>("Expression5");
  factory.RegisterCheck<SecondCheck>("Expression5");
  TCheckConfigItem item{"Expression5", "d", "e", false, "n"};
  auto check = factory.CreateCheck("Expression5", item, nullptr);
  ASSERT_NE(check, nullptr);
  EXPECT_NE(dynamic_cast<FirstCheck*>(check.get()), nullptr);
  // The check refers to the caller's item by address, so the item has to outlive the check.
  EXPECT_EQ(&check->ConfigItem(), &item);
  EXPECT_EQ(ErrorOf(factory, "expression5"), "CheckType [expression5] not exist.");
  EXPECT_EQ(ErrorOf(factory, " Expression5"), "CheckType [ Expression5] not exist.");
  EXPECT_EQ(ErrorOf(factory, ""), "CheckType [] not exist.");
  // The second registration stays in the list although the lookup stops at the first.
  EXPECT_EQ(factory.Pairs().size(), 2u);
}

TEST(CheckBaseTest, WrappedErrorKeepsItsCauseInTheLog) {
  testsupport::TempDir dir;
  InitGlobals(dir.path());
  TCheckConfigItem item{"T", "清单编码", "", false, "n"};
  WalkingCheck check(item, nullptr);
  try {
    check.Walk("division by zero in row 7");
    FAIL() << "no error";
  } catch (const Error& e) {
    // The message combines the item's description with the table key; the cause is not in it and
    // has to be looked up in the log.
    EXPECT_STREQ(e.what(), "检查清单编码[JZBF]出错！");
  }
  const std::string log = testsupport::ReadBytes(dir / "Log.txt");
  EXPECT_NE(log.find("division by zero in row 7"), std::string::npos);
}

}  // namespace
}  // namespace morvex
