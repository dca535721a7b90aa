// Traditional zip encryption: key schedule and stream.
#include "platform/zip/zip_crypto.h"

#include <zlib.h>

namespace morvex {

namespace {

// One byte step of the CRC-32 used by the key schedule.
std::uint32_t CrcStep(std::uint32_t crc, unsigned char byte) {
  // This is the bare table step, without the inversion before and after that zlib's crc32() adds,
  // because the key schedule works on the raw register.
  static const z_crc_t* const table = get_crc_table();
  return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFFu]) ^ (crc >> 8);
}

}  // namespace

TraditionalZipCipher::TraditionalZipCipher(std::string_view password) {
  for (char c : password) UpdateKeys(static_cast<unsigned char>(c));
}

// The keys are chained: key1_ takes the low byte of the new key0_, and key2_ the high byte of the
// new key1_, so these lines must keep their order.
void TraditionalZipCipher::UpdateKeys(unsigned char plain) {
  key0_ = CrcStep(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFFu)) * 134775813u + 1u;
  key2_ = CrcStep(key2_, static_cast<unsigned char>(key1_ >> 24));
}

unsigned char TraditionalZipCipher::KeyStreamByte() const {
  const std::uint32_t temp = (key2_ | 2u) & 0xFFFFu;
  return static_cast<unsigned char>(((temp * (temp ^ 1u)) >> 8) & 0xFFu);
}

void TraditionalZipCipher::Encrypt(unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char plain = data[i];
    data[i] = static_cast<unsigned char>(plain ^ KeyStreamByte());
    // The keys advance on the plain byte, after its key stream byte was used. Decrypt does the
    // same with the byte it recovers, which keeps both directions in step.
    UpdateKeys(plain);
  }
}

void TraditionalZipCipher::Decrypt(unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char plain = static_cast<unsigned char>(data[i] ^ KeyStreamByte());
    data[i] = plain;
    UpdateKeys(plain);
  }
}

}  // namespace morvex
