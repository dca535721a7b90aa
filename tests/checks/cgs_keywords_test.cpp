// The keyword registry: the hash, the two searches for an owner, dotted names and the
// start-up registration of "AVG".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checks/cgs_keywords.h"

namespace morvex {
namespace {

TEST(CGSNameHashTest, HashesTheGbkBytesWithTheTopBitsOrredDown) {
  const struct {
    const char* text;
    std::uint32_t hash;
  } cases[] = {
      {nullptr, 0},         {"", 0x12345670u},        {"AVG", 0x456767E7u},  {"avg", 0x456767E7u},
      {"SUM", 0x45677BDDu}, {"AVERAGE", 0x67EF67F5u}, {"平均", 0x567F4DD9u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "(none)" : c.text);
    EXPECT_EQ(CGSNameHash(c.text), c.hash);
  }
  EXPECT_EQ(CGSNameHash("AVG"), 1164404711u);
  EXPECT_EQ(TCGSAvgClass::ClassInfo().hash, CGSNameHash(TCGSAvgClass::ClassInfo().text));
}

// An owner class derived from the list class, and one unrelated to it.
class DerivedList : public TCGSListClass {
 public:
  static const TCGSClassInfo& ClassInfo() {
    static const TCGSClassInfo info{"DerivedList", &TCGSListClass::ClassInfo(), nullptr, 0, "",
                                    nullptr};
    return info;
  }
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }
  TCGSTextList ListByHash(std::uint32_t, const std::string&) override { return {}; }
  double ValueByHash(std::uint32_t, const std::string&) override { return 0; }
};

class Unrelated : public TCGSClassEx {
 public:
  static const TCGSClassInfo& ClassInfo() {
    static const TCGSClassInfo info{"Unrelated", &TCGSClassEx::ClassInfo(), nullptr, 0, "",
                                    nullptr};
    return info;
  }
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }
  TCGSTextList ListByHash(std::uint32_t, const std::string&) override { return {}; }
  double ValueByHash(std::uint32_t, const std::string&) override { return 0; }
};

// A plain list object.
class PlainList : public TCGSListClass {
 public:
  TCGSTextList ListByHash(std::uint32_t, const std::string&) override { return {}; }
  double ValueByHash(std::uint32_t, const std::string&) override { return 0; }
};

// A keyword "AVG" valid under DerivedList that tells what it was asked: its list names
// the hash and the argument, its value is the hash.
class DerivedAvg : public TCGSKeyWordClass {
 public:
  static std::shared_ptr<TCGSClass> Make() { return std::make_shared<DerivedAvg>(); }
  static const TCGSClassInfo* Owner() { return &DerivedList::ClassInfo(); }
  static const TCGSClassInfo& ClassInfo() {
    static const TCGSClassInfo info{
        "DerivedAvg", &TCGSKeyWordClass::ClassInfo(), &Owner, 0x456767E7u, "AVG", &Make};
    return info;
  }
  const TCGSClassInfo& ClassType() const override { return ClassInfo(); }
  TCGSTextList ListByHash(std::uint32_t hash, const std::string& arg) override {
    return {"DerivedAvg", std::to_string(hash), arg};
  }
  double ValueByHash(std::uint32_t hash, const std::string&) override { return hash; }
  TCGSTextList NewList() override { return {"entry"}; }
};

// The program's registry as start-up leaves it, released at the end of each test.
class KeywordRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnregisterKeywords();
    RegisterKeywords();
  }
  void TearDown() override { UnregisterKeywords(); }
};

TEST_F(KeywordRegistryTest, StartUpRegistersAvgOnce) {
  RegisterKeywords();
  ASSERT_NE(CGSFactoryIfMade(), nullptr);
  EXPECT_EQ(CGSFactory().Classes(),
            (std::vector<const TCGSClassInfo*>{&TCGSAvgClass::ClassInfo()}));
  UnregisterKeywords();
  EXPECT_EQ(CGSFactoryIfMade(), nullptr);
}

TEST_F(KeywordRegistryTest, AvgIsFoundForListOwnersOnly) {
  PlainList list;
  DerivedList derived;
  Unrelated unrelated;
  const struct {
    const char* what;
    TCGSClass* owner;
    std::uint32_t hash;
    bool found;
  } cases[] = {
      {"list owner", &list, 0x456767E7u, true},
      {"derived owner (second search)", &derived, 0x456767E7u, true},
      {"unrelated owner", &unrelated, 0x456767E7u, false},
      {"unknown hash", &list, CGSNameHash("SUM"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<ICGSKeyword> keyword = CGSFactory().FindKeyword(c.hash, *c.owner);
    ASSERT_EQ(keyword != nullptr, c.found);
    if (!keyword) continue;
    auto* object = dynamic_cast<TCGSClass*>(keyword.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(&object->ClassType(), &TCGSAvgClass::ClassInfo());
    EXPECT_EQ(object->Owner(), c.owner);
    EXPECT_EQ(keyword->ListByName("x", ""), TCGSTextList{});
    EXPECT_EQ(keyword->ValueByName("x", ""), 0.0);
    EXPECT_EQ(keyword->Reserved(), 0);
  }
}

TEST_F(KeywordRegistryTest, AClassForTheExactOwnerWinsOverOneForItsParent) {
  // AVG for the list class is registered first; the derived owner still gets its own.
  CGSFactory().Register(DerivedAvg::ClassInfo());
  DerivedList derived;
  PlainList list;
  const std::shared_ptr<TCGSClass> forDerived = CGSFactory().Find(0x456767E7u, derived);
  const std::shared_ptr<TCGSClass> forList = CGSFactory().Find(0x456767E7u, list);
  ASSERT_TRUE(forDerived && forList);
  EXPECT_EQ(&forDerived->ClassType(), &DerivedAvg::ClassInfo());
  EXPECT_EQ(&forList->ClassType(), &TCGSAvgClass::ClassInfo());
}

TEST_F(KeywordRegistryTest, ADottedNamePassesTheRestToTheChild) {
  CGSFactory().Register(DerivedAvg::ClassInfo());
  DerivedList derived;
  EXPECT_EQ(derived.ListByName("avg.X", "arg"),
            (TCGSTextList{"DerivedAvg", std::to_string(CGSNameHash("X")), "arg"}));
  EXPECT_EQ(derived.ValueByName("AVG.Y", ""), static_cast<double>(CGSNameHash("Y")));
  // The child, a list object too, looks the rest's first part up as its own child: "Y"
  // names no keyword, and "AVG" under it is the list class's "AVG", which gives 0.
  EXPECT_EQ(derived.ValueByName("AVG.Y.Z", ""), 0.0);
  EXPECT_EQ(derived.ValueByName("AVG.AVG.Y", ""), 0.0);
  // A child name that is no keyword gives nothing.
  EXPECT_EQ(derived.ListByName("SUM.X", "arg"), TCGSTextList{});
  EXPECT_EQ(derived.ValueByName("SUM.X", ""), 0.0);
}

TEST_F(KeywordRegistryTest, OnlyKeywordClassesAreRegistered) {
  CGSFactory().Register(TCGSListClass::ClassInfo());
  CGSFactory().Register(DerivedList::ClassInfo());
  EXPECT_EQ(CGSFactory().Classes().size(), 1u);
}

TEST_F(KeywordRegistryTest, AListObjectsListHoldsItsEntriesAndThoseOfTheirKeywords) {
  // An owner whose entries are "avg" and "none": "avg" names a keyword whose list is
  // {"entry"}, "none" names none.
  class Entries : public DerivedList {
   public:
    TCGSTextList NewList() override { return {"avg", "none"}; }
  } owner;
  CGSFactory().Register(DerivedAvg::ClassInfo());
  // DerivedAvg is itself a list object: its entry "entry" names no keyword.
  EXPECT_EQ(owner.BuildList(), (TCGSTextList{"avg", "entry", "none"}));
}

}  // namespace
}  // namespace morvex
