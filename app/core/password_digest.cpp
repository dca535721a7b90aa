// PBKDF2-HMAC-SHA-256 password digests through OpenSSL's libcrypto.
#include "app/core/password_digest.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <climits>

#include "platform/error.h"
#include "platform/text/gb18030.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

// Makes, recognises and checks salted password digests. `MakePasswordDigest` and `PasswordMatches`
// both go through `DeriveKey`, so one byte form and one key function serve for writing and
// comparing; changing either would stop stored digests from matching. `ParseDigest` alone decides
// whether a stored text is a digest, and whatever it rejects is treated as clear text. The only
// state kept here is an atomic count of derivations.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
// Ten digits reach at most 9999999999, which fits in 64 bits, so `ParseDigest` can accumulate the
// count without overflow.
constexpr std::size_t kMaxCountDigits = 10;

std::atomic<std::uint64_t> g_derivations{0};

using Salt = std::array<unsigned char, kSaltBytes>;
using Key = std::array<unsigned char, kKeyBytes>;

// Takes the oldest queued error and then empties the queue, so that leftovers don't turn up as the
// reason for a later failure.
std::string OpenSslReason() {
  const unsigned long code = ERR_get_error();
  if (code == 0) return "OpenSSL reported no reason";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

std::string ToHex(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Upper-case digits give -1, so a text with "A" to "F" in its salt or key is no digest and is
// compared as clear text.
int LowerHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads exactly `out.size()` bytes of lower-case hexadecimal digits.
bool FromHex(std::string_view hex, std::span<unsigned char> out) {
  if (hex.size() != out.size() * 2) return false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = LowerHexValue(hex[2 * i]), lo = LowerHexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "3f" gives 3 << 4 | 15 = 63.
    out[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return true;
}

// The parts of a digest form.
struct Digest {
  std::uint64_t count = 0;
  Salt salt{};
  Key key{};
};

bool ParseDigest(std::string_view stored, Digest& d) {
  if (stored.empty() || stored[0] != '*') return false;
  const std::size_t star2 = stored.find('*', 1);
  if (star2 == std::string_view::npos) return false;
  const std::string_view count = stored.substr(1, star2 - 1);
  if (count.empty() || count.size() > kMaxCountDigits) return false;
  d.count = 0;
  for (char c : count) {
    if (c < '0' || c > '9') return false;
    d.count = d.count * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The length must be 32 + 1 + 64 = 97; it is tested first so that the index and the `substr`
  // calls below stay in range.
  const std::string_view rest = stored.substr(star2 + 1);
  // salt "*" key, nothing before or after
  if (rest.size() != kSaltBytes * 2 + 1 + kKeyBytes * 2 || rest[kSaltBytes * 2] != '*') return false;
  return FromHex(rest.substr(0, kSaltBytes * 2), d.salt) &&
         FromHex(rest.substr(kSaltBytes * 2 + 1), d.key);
}

// Derives the key of `password` with `salt` and `count` (1 to kMaxPasswordIterations).
bool DeriveKey(std::string_view password, const Salt& salt, std::uint64_t count, Key& key) {
  static_assert(kMaxPasswordIterations <= INT_MAX);
  const std::string bytes = PasswordBytes(password);
  // Counted after the text conversion and before the derivation, so a failed derivation counts but
  // a conversion that throws does not.
  ++g_derivations;
  return PKCS5_PBKDF2_HMAC(bytes.data(), static_cast<int>(bytes.size()), salt.data(),
                           static_cast<int>(salt.size()), static_cast<int>(count), EVP_sha256(),
                           static_cast<int>(key.size()), key.data()) == 1;
}

}  // namespace

void SystemRandomBytes(std::span<unsigned char> out) {
  if (out.size() > INT_MAX || RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
    throw Error("无法生成随机数：" + OpenSslReason());
}

std::string PasswordBytes(std::string_view password) {
  return HasGbkForm(password) ? ToGbk(password) : ToGb18030(password);
}

std::string MakePasswordDigest(std::string_view password, const RandomBytesSource& random) {
  Salt salt{};
  random(salt);
  Key key{};
  if (!DeriveKey(password, salt, kPasswordIterations, key))
    throw Error("无法计算密码摘要：" + OpenSslReason());
  return "*" + std::to_string(kPasswordIterations) + "*" + ToHex(salt) + "*" + ToHex(key);
}

bool IsPasswordDigest(std::string_view stored) {
  Digest d;
  return ParseDigest(stored, d);
}

bool PasswordMatches(std::string_view stored, std::string_view typed) {
  Digest d;
  if (!ParseDigest(stored, d)) return stored == typed;
  // The digest shape allows counts such as 0 or 9999999999; refusing them before `DeriveKey` also
  // keeps its cast of the count to int exact.
  if (d.count < 1 || d.count > kMaxPasswordIterations) return false;
  // An exception, such as a failed allocation while converting `typed`, becomes a mismatch.
  try {
    Key key{};
    if (!DeriveKey(typed, d.salt, d.count, key)) return false;
    return CRYPTO_memcmp(key.data(), d.key.data(), key.size()) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

std::string StoredPasswordForm(std::string_view field, const RandomBytesSource& random) {
  // Testing for the digest form first makes the call repeatable: a result passed in again comes
  // back unchanged instead of being digested twice.
  if (field.empty() || IsPasswordDigest(field)) return std::string(field);
  return MakePasswordDigest(field, random);
}

namespace testing {
std::uint64_t PasswordKeyDerivations() { return g_derivations.load(); }
}  // namespace testing

}  // namespace morvex
