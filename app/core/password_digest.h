// Salted one-way digests of the two project passwords, and the test of a typed password
// against what "ATemp.arr" stores.
//
// A stored password is either in digest form, "*" + iteration count + "*" + salt (32
// lower-case hexadecimal digits) + "*" + key (64 lower-case hexadecimal digits), the key
// being PBKDF2-HMAC-SHA-256 of the password's bytes with that salt and count, or in
// clear form: any other text, the empty text included, as older files hold it. The
// password's bytes are its GBK form when every character has one, else its GB18030
// form, so that no two passwords share bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace morvex {

// Fills `out` with cryptographically random bytes, or throws morvex::Error.
using RandomBytesSource = std::function<void(std::span<unsigned char> out)>;

// The system's random source (OpenSSL's RAND_bytes). Throws morvex::Error
// "无法生成随机数：" + OpenSSL's reason when it gives no bytes.
void SystemRandomBytes(std::span<unsigned char> out);

// The iteration count of every digest written, and the largest count a stored digest may
// name: a stored text with a count outside 1 to kMaxPasswordIterations never matches and
// costs nothing, so that a crafted file cannot hold the program up.
inline constexpr std::uint32_t kPasswordIterations = 100000;
inline constexpr std::uint64_t kMaxPasswordIterations = 10000000;

// The digest form of `password` with a new 16-byte salt from `random` and
// kPasswordIterations. Two calls give different texts (different salts) that both match
// the password. Throws what `random` throws, and morvex::Error when OpenSSL cannot derive
// the key.
std::string MakePasswordDigest(std::string_view password,
                               const RandomBytesSource& random = SystemRandomBytes);

// True when `stored` has the digest form's shape exactly: "*", 1 to 10 decimal digits,
// "*", 32 lower-case hexadecimal digits, "*", 64 lower-case hexadecimal digits.
bool IsPasswordDigest(std::string_view stored);

// True when `typed` is the password `stored` holds: for the digest form, when the key
// derived from `typed` with the stored salt and count equals the stored key (compared in
// constant time); for the clear form, when the two texts are equal byte for byte (case
// and blanks count). Never throws; a failing derivation does not match.
bool PasswordMatches(std::string_view stored, std::string_view typed);

// The form in which "ATemp.arr" stores the password field `field`: the empty text stays
// empty, a digest form is kept as it is, any other text is a clear password and becomes
// MakePasswordDigest of it.
std::string StoredPasswordForm(std::string_view field,
                               const RandomBytesSource& random = SystemRandomBytes);

// The bytes a digest of `password` is derived from: its GBK form when every character
// has one, else its GB18030 form.
std::string PasswordBytes(std::string_view password);

namespace testing {
// How many keys this process has derived so far (digests made and digests compared).
std::uint64_t PasswordKeyDerivations();
}  // namespace testing

}  // namespace morvex
