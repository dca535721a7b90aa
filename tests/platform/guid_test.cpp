// Tests of the row keys: text layout, parsing and random keys.
#include "platform/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace morvex {
namespace {

// The tests turn 16-byte keys into text and back, with the bytes 0 to 15 as the sample, because
// each byte's value then shows its position. In the text the first three groups appear with their
// bytes reversed (00 01 02 03 gives 03020100), while the last two keep their order. Random keys go
// through the same round trip.
Guid Sequence() {
  Guid g{};
  for (int i = 0; i < 16; ++i) g[i] = static_cast<std::uint8_t>(i);
  return g;
}

TEST(GuidTest, TextHasTheWindowsLayout) {
  EXPECT_EQ(GuidToString(Sequence()), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
  EXPECT_EQ(GuidToString(Guid{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, Parse) {
  struct Row {
    const char* text;
    bool ok;
  } rows[] = {
      {"{03020100-0504-0706-0809-0A0B0C0D0E0F}", true},
      {"{03020100-0504-0706-0809-0a0b0c0d0e0f}", true},  // lower case
      {"03020100-0504-0706-0809-0A0B0C0D0E0F", false},   // 36 characters
      {"{03020100-0504-0706-0809-0A0B0C0D0E0F}}", false},  // 39 characters
      {"{03020100-0504-0706-0809-0A0B0C0D0E0F", false},
      {"(03020100-0504-0706-0809-0A0B0C0D0E0F)", false},
      {"x03020100-0504-0706-0809-0A0B0C0D0E0Fx", false},
      {"{03020100-0504-0706-0809-0A0B0C0D0E0G}", false},
      {"{0302010-00504-0706-0809-0A0B0C0D0E0F}", false},
      {"{03020100+0504-0706-0809-0A0B0C0D0E0F}", false},
      {"{03020100-0504-0706-08090-A0B0C0D0E0F}", false},
      {"", false},
  };
  for (const auto& r : rows) {
    Guid g{};
    // The marker byte shows whether a refused text has touched the output.
    g[0] = 0xEE;
    EXPECT_EQ(TryStringToGuid(r.text, g), r.ok) << r.text;
    if (r.ok) {
      EXPECT_TRUE(SameGuid(g, Sequence())) << r.text;
    } else {
      EXPECT_EQ(g[0], 0xEE) << "left unchanged: " << r.text;
    }
  }
}

TEST(GuidTest, NewKeysAreDistinctVersion4) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const Guid g = NewGuid();
    const std::string text = GuidToString(g);
    ASSERT_EQ(text.size(), 38u);
    // With the brace at index 0 and hyphens at 9, 14 and 19, index 15 is the version digit and
    // index 20 the variant digit. The variant's top two bits are 10, which leaves 8, 9, A or B.
    EXPECT_EQ(text[15], '4') << text;
    EXPECT_NE(std::string("89AB").find(text[20]), std::string::npos) << text;
    Guid back{};
    ASSERT_TRUE(TryStringToGuid(text, back));
    EXPECT_TRUE(SameGuid(back, g));
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace morvex
