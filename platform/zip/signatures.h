// The record signatures of zip archives: the standard ones and the program's own.
#pragma once

#include <cstdint>

namespace morvex {

// The three 32-bit signatures that open the records of a zip archive. Project
// packages and the setup archive use the program's own; spreadsheets and every
// archive made by other tools use the standard ones. The data descriptor keeps
// its standard signature in both kinds.
struct ZipSignatures {
  std::uint32_t localHeader;
  std::uint32_t centralHeader;
  std::uint32_t endOfCentralDirectory;
};

// The signatures of the zip format ("PK\x03\x04", "PK\x01\x02", "PK\x05\x06").
inline constexpr ZipSignatures kStandardZipSignatures{0x04034B50u, 0x02014B50u, 0x06054B50u};

// The program's own signatures ("SL\x03\x04", "SL\x01\x02", "SL\x05\x06"), used for
// writing and reading project packages ("*.SL") and the setup archive "setinfo".
inline constexpr ZipSignatures kPackageSignatures{0x04034C53u, 0x02014C53u, 0x06054C53u};

namespace zip_detail {
// Every signature the zip format defines: local header, central header, end record,
// data descriptor, ZIP64 end record, ZIP64 locator, digital signature, archive
// extra data.
inline constexpr std::uint32_t kStandardRecordSignatures[] = {
    0x04034B50u, 0x02014B50u, 0x06054B50u, 0x08074B50u,
    0x06064B50u, 0x07064B50u, 0x05054B50u, 0x08064B50u};

constexpr bool DiffersFromStandard(std::uint32_t value) {
  for (std::uint32_t s : kStandardRecordSignatures)
    if (s == value) return false;
  return true;
}
}  // namespace zip_detail

static_assert(kPackageSignatures.localHeader != kPackageSignatures.centralHeader &&
                  kPackageSignatures.localHeader != kPackageSignatures.endOfCentralDirectory &&
                  kPackageSignatures.centralHeader != kPackageSignatures.endOfCentralDirectory,
              "the package signatures must differ from one another");
static_assert(zip_detail::DiffersFromStandard(kPackageSignatures.localHeader) &&
                  zip_detail::DiffersFromStandard(kPackageSignatures.centralHeader) &&
                  zip_detail::DiffersFromStandard(kPackageSignatures.endOfCentralDirectory),
              "the package signatures must differ from every standard zip signature");

}  // namespace morvex
