// The reference counting and interface answers shared by the boundary objects.
#include <gtest/gtest.h>

#include "shared/unknown_like.h"

namespace morvex {

class IFirstLike : public IUnknownLike {
 public:
  virtual int First() = 0;

 protected:
  // Protected and not virtual: nobody can delete through the interface, so an object is given up
  // through Release.
  ~IFirstLike() = default;
};

class ISecondLike : public IUnknownLike {
 public:
  virtual int Second() = 0;

 protected:
  ~ISecondLike() = default;
};

// The specializations belong to the namespace of the template and must come before their first
// use. Their values differ so that a query can tell the two interfaces apart.
template <>
struct InterfaceId<IFirstLike> {
  static constexpr Guid value = MakeGuid(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
};
template <>
struct InterfaceId<ISecondLike> {
  static constexpr Guid value = MakeGuid(12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22);
};

namespace {

// Each interface brings its own IUnknownLike base, so the object has two of them at different
// addresses.
class Both final : public RefCounted<Both, IFirstLike, ISecondLike> {
 public:
  Both(bool* freed, std::uint32_t initial) : RefCounted(initial), freed_(freed) {}
  // Reports destruction to the test; the flag has to outlive the object.
  ~Both() { *freed_ = true; }
  int First() override { return 1; }
  int Second() override { return 2; }

 private:
  bool* freed_;
};

TEST(RefCountedTest, CountsAndFreesWithTheLastRelease) {
  // Starting at 1, the count goes 2, 3, then down 2, 1, 0; starting at 0, it goes 1, 2, 1, 0 and
  // the loop is skipped.
  for (std::uint32_t initial : {0u, 1u}) {
    bool freed = false;
    auto* object = new Both(&freed, initial);
    EXPECT_EQ(object->AddRef(), initial + 1);
    EXPECT_EQ(object->AddRef(), initial + 2);
    EXPECT_EQ(object->Release(), initial + 1);
    for (std::uint32_t left = initial; left > 0; --left) EXPECT_EQ(object->Release(), left);
    EXPECT_FALSE(freed);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(freed);
  }
}

TEST(RefCountedTest, AnswersEachInterfaceAtItsOwnAddress) {
  bool freed = false;
  auto* object = new Both(&freed, 1);
  void* out = nullptr;

  ASSERT_EQ(object->QueryInterface(InterfaceId<ISecondLike>::value, &out), kResultOk);
  // The answer travels as void*, so it must already point at the ISecondLike part, or the call
  // below would use the wrong function table.
  EXPECT_EQ(out, static_cast<ISecondLike*>(object));
  EXPECT_EQ(static_cast<ISecondLike*>(out)->Second(), 2);
  ASSERT_EQ(object->QueryInterface(InterfaceId<IFirstLike>::value, &out), kResultOk);
  EXPECT_EQ(static_cast<IFirstLike*>(out)->First(), 1);
  ASSERT_EQ(object->QueryInterface(kIidUnknownLike, &out), kResultOk);
  // The cast goes through IFirstLike because a direct one would be ambiguous; the first interface
  // supplies the object's identity.
  EXPECT_EQ(out, static_cast<IUnknownLike*>(static_cast<IFirstLike*>(object)));

  // A non-null start value shows that the failed query itself writes null.
  out = &out;
  EXPECT_EQ(object->QueryInterface(MakeGuid(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9), &out), kResultNoInterface);
  EXPECT_EQ(out, nullptr);
  // A null target is refused even for a known id, and neither refused query may add a reference,
  // or the counts below would be higher.
  EXPECT_EQ(object->QueryInterface(kIidUnknownLike, nullptr), kResultNoInterface);

  // One reference of its own and one for each answer.
  EXPECT_EQ(object->Release(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace morvex
