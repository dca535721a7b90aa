// Tests of the managers' reference-counted base, the findings list and the interface ids.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "checks/u_Calculator.h"
#include "checks/u_Check_Intf.h"
#include "shared/IntfaceChild.h"

namespace morvex {
namespace {

// Covers the reference count behind the managers, interface lookup by id, the text form of the
// ids, and the findings list. Counted sets a flag of its creator in its destructor, so a test can
// tell whether Release destroyed the object or merely brought the count to zero. The flag must
// outlive the object.
class Counted final : public TVNInterfacedObject<Counted, IUnknownLike> {
 public:
  Counted(bool freeOnRelease, bool* destroyed)
      : RefCounted(0, freeOnRelease), destroyed_(destroyed) {}
  ~Counted() { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

TEST(InterfacedObjectTest, FreeOnReleaseDecidesWhoFreesTheObject) {
  bool destroyed = false;
  auto* kept = new Counted(false, &destroyed);
  EXPECT_FALSE(kept->FreeOnRelease());
  EXPECT_EQ(kept->AddRef(), 1u);
  EXPECT_EQ(kept->AddRef(), 2u);
  EXPECT_EQ(kept->Release(), 1u);
  EXPECT_EQ(kept->Release(), 0u);
  EXPECT_FALSE(destroyed);
  // Reading the count is valid here because the object survived its last Release; for the same
  // reason the test has to delete it.
  EXPECT_EQ(kept->RefCount(), 0u);
  delete kept;
  EXPECT_TRUE(destroyed);

  destroyed = false;
  auto* freed = new Counted(true, &destroyed);
  freed->AddRef();
  // This Release deletes the object, so from here on only the flag may be read.
  EXPECT_EQ(freed->Release(), 0u);
  EXPECT_TRUE(destroyed);
}

TEST(InterfacedObjectTest, ReferencesTakenOnSeveralThreadsAllCount) {
  bool destroyed = false;
  // An object on the stack must never be deleted by Release, hence false; the references left at
  // the end then do no harm.
  Counted counted(false, &destroyed);
  constexpr int kThreads = 4;
  constexpr int kRounds = 100000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&counted] {
      for (int i = 0; i < kRounds; ++i) {
        counted.AddRef();
        counted.AddRef();
        counted.Release();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Each round takes two references and gives back one, so 4 × 100000 = 400000 remain. An update
  // lost between threads would change the sum, and reading it after the joins makes it final.
  EXPECT_EQ(counted.RefCount(), static_cast<std::uint32_t>(kThreads * kRounds));
}

TEST(InterfacedObjectTest, QueryInterface) {
  TCalculatorManger manager;
  // Starts non-null to show that a refused query clears the pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(manager.QueryInterface(kIID_ICheckManager, &out), kResultNoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(manager.QueryInterface(kIID_ICalculatorManager, &out), kResultOk);
  EXPECT_EQ(out, static_cast<ICalculatorManager*>(&manager));
  // The refused query took no reference, so the count is 1 after the first success and 2 after the
  // next.
  EXPECT_EQ(manager.RefCount(), 1u);
  EXPECT_EQ(manager.QueryInterface(kIidUnknownLike, &out), kResultOk);
  EXPECT_EQ(out, static_cast<IUnknownLike*>(&manager));
  EXPECT_EQ(manager.RefCount(), 2u);
  EXPECT_EQ(manager.Release(), 1u);
  EXPECT_EQ(manager.Release(), 0u);
  EXPECT_EQ(kResultNoInterface, static_cast<std::int32_t>(0x80004002u));
}

TEST(InterfaceIdsTest, TextsOfTheIds) {
  EXPECT_EQ(GuidToString(kIID_IChildD), "{A7D02C6D-A037-49E7-879F-80B1F3E9AC1F}");
  EXPECT_EQ(GuidToString(kIID_ICheckManager), "{71E1ED98-F557-4642-96C9-E768AF670F28}");
  EXPECT_EQ(GuidToString(kIID_ICalculatorManager), "{45DA19C0-F868-4680-9DE4-836ABAA99BE4}");
  EXPECT_EQ(GuidToString(kIidUnknownLike), "{00000000-0000-0000-C000-000000000046}");
}

// Findings of one type made here have equal contents, so the list can tell them apart only by
// address.
TCheckResult* Finding(const std::string& type) {
  return new TCheckResult("{00000000-0000-0000-0000-000000000000}", type, 1, "c", "n", "1", "2", false);
}

TEST(CheckResultsTest, AddKeepsOneEntryPerObjectAndRecordedOrder) {
  TCheckResults results;
  TCheckResult* a = Finding("A");
  TCheckResult* b = Finding("A");  // a second finding for the same row
  results.Add("JZBF", a);
  results.Add("JZBF", a);
  results.Add("GCHZ", b);
  ASSERT_EQ(results.Count(), 2);
  EXPECT_EQ(results.Key(0), "JZBF");
  EXPECT_EQ(results.Result(0), a);
  EXPECT_EQ(results.Key(1), "GCHZ");
  EXPECT_EQ(results.Result(1), b);
  // A null finding is ignored and adds no entry.
  results.Add("JZBF", nullptr);
  EXPECT_EQ(results.Count(), 2);
}

TEST(CheckResultsTest, RemoveOnlyRemovesFindingsOfTheList) {
  TCheckResults results;
  TCheckResult* a = Finding("A");
  results.Add("JZBF", a);
  TCheckResult outside("{}", "B", 1, "", "", "", "", false);
  results.Remove(&outside);
  EXPECT_EQ(results.Count(), 1);
  results.Remove(a);
  EXPECT_EQ(results.Count(), 0);
  EXPECT_FALSE(results.Contains(a));
}

TEST(CheckResultsTest, ThousandsOfFindingsStayCheap) {
  TCheckResults results;
  // Searching the whole list for duplicates on every Add would take about 5 billion comparisons
  // here (100000² / 2), which would show as a very slow test.
  for (int i = 0; i < 100000; ++i) results.Add("JZBF", Finding("A"));
  EXPECT_EQ(results.Count(), 100000);
  results.Clear();
  EXPECT_EQ(results.Count(), 0);
}

}  // namespace
}  // namespace morvex
