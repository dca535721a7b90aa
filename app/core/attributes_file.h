// "ATemp.arr", the project attributes file of the working folder: its format, the
// writer's texts, the full reader of the password check and the two readers that only
// identify a generated package.
//
// Layout (little-endian, no padding): two zero bytes, then seven texts, each a 32-bit
// byte count followed by that many GBK bytes, in this order: project password and bill
// lock password (each in its stored form, password_digest.h), project name, status text,
// machine identifiers, generated marker ("True" or empty), tender-file identifier. Files
// that end after the sixth text are complete. The two leading bytes are skipped by every
// reader.
//
// The file travels in packages from the other party, so every reader treats it as
// hostile: a file shorter than its two leading bytes, or a text whose length runs past
// the end, is damaged; no reader reads past the data or reserves memory for a length
// before it has checked it against the bytes left.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/machine_ids.h"
#include "app/core/password_digest.h"
#include "data/ut_Global.h"

namespace morvex {

// The message of a damaged attributes file (caption "提示"); the password check shows it
// instead of asking for the password, and opens nothing.
inline constexpr std::string_view kAttributesFileDamaged = "工程属性文件已损坏，无法打开！";

// The seven texts of the file, in file order, as UTF-8.
struct AttributesFileTexts {
  std::string projectPassword;  // text 1, stored form
  std::string lockPassword;     // text 2, stored form
  std::string projectName;      // text 3
  std::string statusText;       // text 4
  std::string machineIds;       // text 5
  std::string generatedMark;    // text 6
  std::string tenderFileId;     // text 7 ("" when the file ends after text 6)

  bool operator==(const AttributesFileTexts&) const = default;
};

// How a save writes the file.
struct AttributesWriteContext {
  bool tenderSide = true;   // the edition's side (MenuSideOf)
  bool hdOnly = false;      // g_HDOnly: the bid side records only the disk serial
  bool configMode = false;  // g_ConfigMode: the bid side also logs its machine identifiers
};

// The texts a save writes for `record`: both passwords in their stored form
// (StoredPasswordForm: a clear password becomes a new digest), the machine identifiers
// built anew for the side (BuildMachineIds with `record.SoftCode`; on the bid side in
// configuration mode also appended to "Log.txt" with WriteLog), the other texts as the
// record holds them. `record` is not changed: a save that succeeds then hands the result
// to TakeWrittenAttributes. Throws what `random` and WriteLog throw.
AttributesFileTexts MakeStoredAttributes(const TPrjAttri& record,
                                         const AttributesWriteContext& context,
                                         const IMachineInfoSource& machine,
                                         const RandomBytesSource& random = SystemRandomBytes);

// The file's bytes: texts converted to GBK (a character without a GBK form as "?").
std::string EncodeAttributesFile(const AttributesFileTexts& texts);

// Writes the file at `path` all or nothing (WriteFileAtomic). Throws morvex::Error.
void WriteAttributesFile(const std::string& path, const AttributesFileTexts& texts);

// After a successful save: the record takes the stored password texts and the machine
// identifiers that were written, so that no clear password stays in memory and later
// saves write the same texts.
void TakeWrittenAttributes(const AttributesFileTexts& written, TPrjAttri& record);

// The full reader of the password check: texts 1 to 6, and text 7 when any byte follows
// text 6 (a text 7 cut short is damage); later bytes are ignored. Nothing for a damaged
// file.
std::optional<AttributesFileTexts> DecodeAttributesFile(std::string_view bytes);

// DecodeAttributesFile of the file at `path`. Throws morvex::Error with
// kAttributesFileDamaged when the file is damaged or cannot be read.
AttributesFileTexts ReadAttributesFile(const std::string& path);

// After a matching password: the record takes the file's texts (`ProjectPassword`,
// `LockPassword` as stored, `ProjectName`, `StatusText`, `MachineIds`, `GeneratedMark`,
// `TenderFileId`) and, on the bid side, `SoftCode` := SoftCodeOf(machine identifiers).
// `OwnerUnit`, and `SoftCode` on the tender side, keep what they hold.
void TakeReadAttributes(const AttributesFileTexts& file, bool tenderSide, TPrjAttri& record);

// The pricing-software code in a machine-identifier text: its first part when it has
// exactly five. Parts are counted as lines after every ";" became a line break, an empty
// part after the last break not counted: "SC01;P;B;D;M" has five ("SC01"), "SC01;P;B;D;"
// four ("").
std::string SoftCodeOf(std::string_view machineIds);

// The readers that identify a generated package. Both read texts 1 to 6 only and ignore
// what follows; a damaged file, or one that cannot be read, gives "" and false.
//
// The status text when the generated marker is exactly "True", else "".
std::string GeneratedStatusOf(std::string_view bytes);
std::string ReadGeneratedStatus(const std::string& path);
// True when the generated marker is exactly "True": then `statusText` and `projectName`
// are texts 4 and 3; otherwise both are "".
bool BidFileHeaderOf(std::string_view bytes, std::string& statusText, std::string& projectName);
bool ReadBidFileHeader(const std::string& path, std::string& statusText, std::string& projectName);

}  // namespace morvex
