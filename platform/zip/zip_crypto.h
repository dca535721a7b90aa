// Traditional zip encryption (the password scheme of the original zip format).
//
// It is obfuscation rather than protection: it is weak, and the program keeps its key
// beside the archive. It is used because the setup archive's format requires it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvex {

// The keyed stream cipher of traditional zip encryption. One object encrypts or
// decrypts one entry, starting with its 12-byte encryption header.
class TraditionalZipCipher {
 public:
  // Initialises the keys from the password's bytes.
  explicit TraditionalZipCipher(std::string_view password);

  void Encrypt(unsigned char* data, std::size_t size);
  void Decrypt(unsigned char* data, std::size_t size);

 private:
  void UpdateKeys(unsigned char plain);
  unsigned char KeyStreamByte() const;

  std::uint32_t key0_ = 0x12345678u;
  std::uint32_t key1_ = 0x23456789u;
  std::uint32_t key2_ = 0x34567890u;
};

}  // namespace morvex
