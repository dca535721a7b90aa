// Fuzz target of the zip reader: any bytes opened as an archive of either signature set.
//
// Every entry is listed, its name normalised and flattened (an accepted name must be
// relative, and no component of it may be ".." or hold a control byte or start like a
// drive prefix), and its data decoded into memory with an
// empty and with a fixed password; the decoder must never hand out more than the
// entry's declared size.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/zip/entry_name.h"
#include "platform/zip/zip_reader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckComponent(std::string_view c) {
  Require(!c.empty() && c != "." && c != "..");
  Require(c.find('/') == std::string_view::npos && c.find('\\') == std::string_view::npos);
  for (unsigned char b : c) Require(b >= 0x20 && b != 0x7F);
  const bool letter = (c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z');
  Require(!(c.size() >= 2 && letter && c[1] == ':'));  // no drive prefix
}

void CheckNames(const morvex::ZipEntry& entry) {
  if (std::optional<morvex::EntryPath> path = morvex::NormaliseEntryName(entry.name)) {
    Require(!path->components.empty());
    for (const std::string& c : path->components) CheckComponent(c);
    const std::string joined = path->Joined();
    Require(joined.front() != '/');
  }
  if (std::optional<std::string> flat = morvex::FlattenEntryName(entry.name)) CheckComponent(*flat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const morvex::ZipSignatures& sigs : {morvex::kPackageSignatures, morvex::kStandardZipSignatures}) {
    std::unique_ptr<morvex::ZipReader> reader =
        morvex::ZipReader::Open(std::make_unique<morvex::MemoryByteSource>(bytes), sigs);
    if (!reader) continue;
    for (const morvex::ZipEntry& entry : reader->Entries()) {
      CheckNames(entry);
      for (std::string_view password : {std::string_view(), std::string_view("fuzz-password")}) {
        std::uint64_t produced = 0;
        const morvex::ZipEntryError error =
            reader->Decode(entry, password, [&](const unsigned char*, std::size_t n) {
              produced += n;
              Require(produced <= entry.uncompressedSize);
              return true;
            });
        if (error == morvex::ZipEntryError::kNone) Require(produced == entry.uncompressedSize);
      }
    }
  }
  return 0;
}
