// "ATemp.arr": encoding, checked decoding and the writer's texts.
#include "app/core/attributes_file.h"

#include <array>
#include <cstdint>

#include "platform/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"

namespace morvex {
namespace {

// Turns the project record's attributes into the bytes of "ATemp.arr" and back. A save goes
// through MakeStoredAttributes, WriteAttributesFile and, once the write has succeeded,
// TakeWrittenAttributes; reading back goes through ReadAttributesFile and then TakeReadAttributes.
// The full decoder and the readers that only identify a package all walk the bytes with TextReader
// and ReadSix, so the length checks sit in one place. TextReader hands out views into the caller's
// bytes, and FromGbk converts just the texts a caller wants.
constexpr std::size_t kLeadBytes = 2;
constexpr std::size_t kLengthBytes = 4;

void AppendText(std::string& out, std::string_view utf8) {
  const std::string gbk = ToGbk(utf8);
  // Counted after the conversion, because the count gives GBK bytes: two Chinese characters take 6
  // bytes in UTF-8 but 4 in GBK.
  const auto n = static_cast<std::uint32_t>(gbk.size());
  // Writes the lowest byte first whatever the machine's own byte order: a 300-byte text (0x12C)
  // gets the count bytes 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(n >> shift & 0xFF);
  out += gbk;
}

// Reads the texts of a file one by one, never past its end.
class TextReader {
 public:
  // Keeps a view, not a copy: the buffer must outlive the reader and the texts it returns.
  explicit TextReader(std::string_view bytes) : bytes_(bytes) {}

  // False when the file is shorter than its two leading bytes.
  bool SkipLead() {
    if (bytes_.size() < kLeadBytes) return false;
    pos_ = kLeadBytes;
    return true;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  // The next text as GBK bytes; false when its length or its bytes run past the end.
  bool Next(std::string_view& gbk) {
    // The subtraction cannot wrap, because pos_ moves only after a check that the bytes are there
    // and so stays at or below the size.
    if (bytes_.size() - pos_ < kLengthBytes) return false;
    std::uint32_t n = 0;
    // Each byte goes through unsigned char first; where char is signed, a byte C8 would otherwise
    // widen to FFFFFFC8 and spoil the higher bytes of the count.
    for (std::size_t k = 0; k < kLengthBytes; ++k)
      n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + k])) << (8 * k);
    pos_ += kLengthBytes;
    // Compares with the bytes left instead of adding n to pos_, so a huge count cannot overflow.
    // In a 10-byte file the first text starts at 6, so a count of 4 passes and 5 is refused.
    if (n > bytes_.size() - pos_) return false;
    gbk = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Texts 1 to 6 as GBK bytes; false for a damaged file.
bool ReadSix(TextReader& reader, std::array<std::string_view, 6>& texts) {
  if (!reader.SkipLead()) return false;
  // Stops at the first bad text and leaves the later entries empty, so callers may use the array
  // only after true.
  for (std::string_view& t : texts)
    if (!reader.Next(t)) return false;
  return true;
}

}  // namespace

AttributesFileTexts MakeStoredAttributes(const TPrjAttri& record,
                                         const AttributesWriteContext& context,
                                         const IMachineInfoSource& machine,
                                         const RandomBytesSource& random) {
  AttributesFileTexts t;
  t.projectPassword = StoredPasswordForm(record.ProjectPassword, random);
  t.lockPassword = StoredPasswordForm(record.LockPassword, random);
  t.projectName = record.ProjectName;
  t.statusText = record.StatusText;
  t.machineIds = BuildMachineIds(context.tenderSide, context.hdOnly, record.SoftCode, machine);
  if (!context.tenderSide && context.configMode) WriteLog(t.machineIds);
  t.generatedMark = record.GeneratedMark;
  t.tenderFileId = record.TenderFileId;
  return t;
}

std::string EncodeAttributesFile(const AttributesFileTexts& t) {
  std::string out(kLeadBytes, '\0');
  // This order is the format: DecodeAttributesFile and the header readers pick texts by position,
  // so a change here must be made there too.
  for (const std::string* text : {&t.projectPassword, &t.lockPassword, &t.projectName,
                                  &t.statusText, &t.machineIds, &t.generatedMark,
                                  &t.tenderFileId})
    AppendText(out, *text);
  return out;
}

void WriteAttributesFile(const std::string& path, const AttributesFileTexts& texts) {
  WriteFileAtomic(path, EncodeAttributesFile(texts));
}

// Only these three texts can differ from the record; MakeStoredAttributes copied the other four
// from it.
void TakeWrittenAttributes(const AttributesFileTexts& written, TPrjAttri& record) {
  record.ProjectPassword = written.projectPassword;
  record.LockPassword = written.lockPassword;
  record.MachineIds = written.machineIds;
}

std::optional<AttributesFileTexts> DecodeAttributesFile(std::string_view bytes) {
  TextReader reader(bytes);
  std::array<std::string_view, 6> six;
  if (!ReadSix(reader, six)) return std::nullopt;
  std::string_view seventh;
  // At the exact end `seventh` stays an empty view. A single stray byte after text 6 is already
  // damage, since Next needs four bytes for a count.
  if (!reader.AtEnd() && !reader.Next(seventh)) return std::nullopt;
  AttributesFileTexts t;
  t.projectPassword = FromGbk(six[0]);
  t.lockPassword = FromGbk(six[1]);
  t.projectName = FromGbk(six[2]);
  t.statusText = FromGbk(six[3]);
  t.machineIds = FromGbk(six[4]);
  t.generatedMark = FromGbk(six[5]);
  t.tenderFileId = FromGbk(seventh);
  return t;
}

AttributesFileTexts ReadAttributesFile(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  std::optional<AttributesFileTexts> texts;
  if (bytes) texts = DecodeAttributesFile(*bytes);
  // A file that could not be read and one that failed to decode both arrive here with no texts.
  if (!texts) throw Error(std::string(kAttributesFileDamaged));
  return *texts;
}

void TakeReadAttributes(const AttributesFileTexts& file, bool tenderSide, TPrjAttri& record) {
  record.ProjectPassword = file.projectPassword;
  record.LockPassword = file.lockPassword;
  record.ProjectName = file.projectName;
  record.StatusText = file.statusText;
  record.MachineIds = file.machineIds;
  record.TenderFileId = file.tenderFileId;
  record.GeneratedMark = file.generatedMark;
  // Replaces the old code even when the identifiers do not have five parts; SoftCode is then
  // empty.
  if (!tenderSide) record.SoftCode = SoftCodeOf(file.machineIds);
}

std::string SoftCodeOf(std::string_view machineIds) {
  // Lines as a text list splits them: at CR LF, CR or LF, ";" counting as LF; a last
  // line is counted only when it is not empty.
  std::string first;
  int lines = 0;
  std::size_t start = 0;
  // Runs one step past the last character so that a final line without a break is closed too.
  // "SC01;P;B;D;M" has 12 characters: the breaks close four lines and i = 12 closes "M" as the
  // fifth.
  for (std::size_t i = 0; i <= machineIds.size(); ++i) {
    const bool end = i == machineIds.size();
    const char c = end ? '\0' : machineIds[i];
    if (!end && c != ';' && c != '\r' && c != '\n') continue;
    if (end && i == start) break;  // nothing after the last break
    if (lines == 0) first = std::string(machineIds.substr(start, i - start));
    ++lines;
    // Skips the LF of a CR LF pair, which would otherwise count as an additional empty line.
    if (c == '\r' && i + 1 < machineIds.size() && machineIds[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines == 5 ? first : std::string();
}

std::string GeneratedStatusOf(std::string_view bytes) {
  TextReader reader(bytes);
  std::array<std::string_view, 6> six;
  // The marker is compared as raw bytes, which works because ASCII letters are the same in GBK.
  // The test on ReadSix comes first, so six[5] is looked at only when it was read.
  if (!ReadSix(reader, six) || six[5] != "True") return "";
  return FromGbk(six[3]);
}

std::string ReadGeneratedStatus(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes ? GeneratedStatusOf(*bytes) : std::string();
}

bool BidFileHeaderOf(std::string_view bytes, std::string& statusText, std::string& projectName) {
  // Cleared before anything can fail, so a false result leaves no values of an earlier file
  // behind.
  statusText.clear();
  projectName.clear();
  TextReader reader(bytes);
  std::array<std::string_view, 6> six;
  if (!ReadSix(reader, six) || six[5] != "True") return false;
  statusText = FromGbk(six[3]);
  projectName = FromGbk(six[2]);
  return true;
}

bool ReadBidFileHeader(const std::string& path, std::string& statusText, std::string& projectName) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) {
    statusText.clear();
    projectName.clear();
    return false;
  }
  return BidFileHeaderOf(*bytes, statusText, projectName);
}

}  // namespace morvex
