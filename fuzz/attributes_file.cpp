// Fuzz target of the project attributes file "ATemp.arr" (packages come from the other
// party): the full reader and the two six-text readers over any bytes. The readers must
// agree with one another, and what the full reader took must encode to a file that reads
// back to the same texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/core/attributes_file.h"
#include "app/core/password_digest.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvex;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string status = GeneratedStatusOf(bytes);
  std::string headerStatus = "x", headerName = "x";
  const bool header = BidFileHeaderOf(bytes, headerStatus, headerName);
  Check(header ? headerStatus == status : headerStatus.empty() && headerName.empty() && status.empty());

  const auto full = DecodeAttributesFile(bytes);
  if (!full) return 0;
  // A file the full reader takes is complete for the six-text readers too.
  Check(header == (full->generatedMark == "True"));
  if (header) {
    Check(status == full->statusText);
    Check(headerName == full->projectName);
  }
  SoftCodeOf(full->machineIds);
  // Only the clear form is compared here: a digest may name up to ten million rounds.
  if (!IsPasswordDigest(full->projectPassword))
    Check(PasswordMatches(full->projectPassword, full->projectPassword));

  // Encoding what was read gives a file whose texts are stable from then on.
  const std::string once = EncodeAttributesFile(*full);
  const auto again = DecodeAttributesFile(once);
  Check(again.has_value());
  Check(EncodeAttributesFile(*again) == once);
  // The writer always writes the seventh text: a file one byte short is damaged.
  Check(!DecodeAttributesFile(std::string_view(once).substr(0, once.size() - 1)));
  return 0;
}
