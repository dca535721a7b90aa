// Tests of the password digests: known vectors, the clear form, the count cap and the
// bytes a digest is derived from.
#include "app/core/password_digest.h"

#include <gtest/gtest.h>

#include <regex>
#include <span>
#include <string>

#include "platform/error.h"

namespace morvex {
namespace {

// The salt 00 01 ... 0f.
void CountingSalt(std::span<unsigned char> out) {
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(i);
}

const std::string kSaltHex = "000102030405060708090a0b0c0d0e0f";

TEST(PasswordDigestTest, MakesTheKnownDigests) {
  struct Row {
    const char* password;
    const char* key;
  } rows[] = {
      {"abc123", "a38b269bace8ebca2f8c8232a13787d1481d6bf92d08ca50ef255e245a04337e"},
      // GBK bytes cb ae c0 fb 32 30 32 34; the UTF-8 bytes would give a key starting 00c7012c
      {"水利2024", "3780651a984c15ead89b723214100cc018290d958ea77a013f6677969c4d4dca"},
      // no GBK form: the GB18030 bytes 61 94 39 fc 36
      {"a😀", "01ce524147a3f45de243878b484e3dba6c14905f3c3c802636826c07cf7868d2"},
  };
  for (const Row& r : rows) {
    const std::string digest = MakePasswordDigest(r.password, CountingSalt);
    EXPECT_EQ(digest, "*100000*" + kSaltHex + "*" + r.key) << r.password;
    EXPECT_TRUE(IsPasswordDigest(digest));
    EXPECT_TRUE(PasswordMatches(digest, r.password)) << r.password;
  }
}

TEST(PasswordDigestTest, MatchesByTheStoredCountAndSalt) {
  const std::string once =
      "*1*" + kSaltHex + "*20a0ca257b9cc1246abb3b98dad9982c602d7e0d73a388e31109f9e825213726";
  EXPECT_TRUE(PasswordMatches(once, "abc123"));
  EXPECT_FALSE(PasswordMatches(once, "abc124"));
  EXPECT_FALSE(PasswordMatches(once, "ABC123"));
  EXPECT_FALSE(PasswordMatches(once, ""));
  // A count with leading zeros names the same count.
  EXPECT_TRUE(PasswordMatches("*0001" + once.substr(2), "abc123"));
}

TEST(PasswordDigestTest, TwoDigestsOfOnePasswordDifferAndBothMatch) {
  const std::string a = MakePasswordDigest("Secret 1"), b = MakePasswordDigest("Secret 1");
  EXPECT_NE(a, b);
  const std::regex shape(R"(^\*100000\*[0-9a-f]{32}\*[0-9a-f]{64}$)");
  for (const std::string& d : {a, b}) {
    EXPECT_TRUE(std::regex_match(d, shape)) << d;
    EXPECT_TRUE(PasswordMatches(d, "Secret 1"));
    EXPECT_FALSE(PasswordMatches(d, "secret 1"));
    EXPECT_FALSE(PasswordMatches(d, "Secret 1 "));
  }
}

TEST(PasswordDigestTest, CountsOutsideTheCapNeverMatchAndDeriveNothing) {
  const std::string key = "a38b269bace8ebca2f8c8232a13787d1481d6bf92d08ca50ef255e245a04337e";
  for (const char* count : {"0", "10000001", "2000000000", "9999999999"}) {
    const std::string stored = std::string("*") + count + "*" + kSaltHex + "*" + key;
    ASSERT_TRUE(IsPasswordDigest(stored)) << count;
    const std::uint64_t before = testing::PasswordKeyDerivations();
    EXPECT_FALSE(PasswordMatches(stored, "abc123")) << count;
    EXPECT_FALSE(PasswordMatches(stored, stored)) << count;
    EXPECT_EQ(testing::PasswordKeyDerivations(), before) << count;
  }
  // The cap itself is a count like any other.
  const std::string atCap = "*10000000*" + kSaltHex + "*" + key;
  EXPECT_TRUE(IsPasswordDigest(atCap));
}

TEST(PasswordDigestTest, AnythingElseIsClearFormComparedExactly) {
  const std::string salt31 = kSaltHex.substr(1);
  const std::string key = "a38b269bace8ebca2f8c8232a13787d1481d6bf92d08ca50ef255e245a04337e";
  std::string upper = key;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string clear[] = {
      "",
      "Secret 1",
      "*",
      "*100000*" + kSaltHex + "*" + upper,                   // upper-case hex
      "*100000*" + salt31 + "*" + key,                       // 31 salt digits
      "*100000*" + kSaltHex + key,                           // a "*" missing
      "100000*" + kSaltHex + "*" + key,                      // the leading "*" missing
      "**" + kSaltHex + "*" + key,                           // no digits
      "*12345678901*" + kSaltHex + "*" + key,                // 11 digits
      "*-1*" + kSaltHex + "*" + key,                         // a sign
      "*100000*" + kSaltHex + "*" + key + "0",               // 65 key digits
      "*100000*" + kSaltHex + "*" + key + " ",               // a trailing blank
  };
  const std::uint64_t before = testing::PasswordKeyDerivations();
  for (const std::string& stored : clear) {
    EXPECT_FALSE(IsPasswordDigest(stored)) << stored;
    EXPECT_TRUE(PasswordMatches(stored, stored)) << stored;
    EXPECT_FALSE(PasswordMatches(stored, stored + " ")) << stored;
    EXPECT_FALSE(PasswordMatches(stored, "abc123")) << stored;
  }
  EXPECT_EQ(testing::PasswordKeyDerivations(), before);
  EXPECT_TRUE(PasswordMatches("Secret 1", "Secret 1"));
  EXPECT_FALSE(PasswordMatches("Secret 1", "secret 1"));
}

TEST(PasswordDigestTest, StoredFormKeepsEmptyAndDigestTextsAndDigestsClearOnes) {
  EXPECT_EQ(StoredPasswordForm("", CountingSalt), "");
  const std::string digest = MakePasswordDigest("abc123", CountingSalt);
  EXPECT_EQ(StoredPasswordForm(digest, [](std::span<unsigned char>) {
              throw Error("the random source is not asked for a kept digest");
            }),
            digest);
  EXPECT_EQ(StoredPasswordForm("abc123", CountingSalt), digest);
  // A clear password that looks like a digest except for upper-case hex is digested too.
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(StoredPasswordForm(upper, CountingSalt), upper);
}

TEST(PasswordDigestTest, CharactersWithoutGbkFormAreNotFolded) {
  // GBK writes both emoji as "?": their digests would be one.
  EXPECT_EQ(PasswordBytes("水利2024"), "\xcb\xae\xc0\xfb" "2024");
  EXPECT_NE(PasswordBytes("a😀"), PasswordBytes("a🙂"));
  const std::string digest = MakePasswordDigest("a😀");
  EXPECT_TRUE(PasswordMatches(digest, "a😀"));
  EXPECT_FALSE(PasswordMatches(digest, "a🙂"));
  EXPECT_FALSE(PasswordMatches(digest, "a?"));
}

TEST(PasswordDigestTest, AFailingRandomSourceFailsTheDigest) {
  EXPECT_THROW(MakePasswordDigest("x", [](std::span<unsigned char>) { throw Error("no bytes"); }),
               Error);
}

}  // namespace
}  // namespace morvex
