// Decoding the bytes of a rule file into the UTF-8 text the XML parser reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvex {

// The UTF-8 text of a rule file's bytes, or nothing when the file cannot be read:
// - a UTF-8 byte-order mark, or no mark and a declaration of encoding="UTF-8": UTF-8,
//   which must be valid;
// - a UTF-16 byte-order mark (either byte order): UTF-16, which must be valid;
// - no mark and a declaration of GB2312, GBK or GB18030, or no declared encoding: GBK,
//   in which every byte sequence must form a character;
// - any other declared encoding: nothing.
// A decoded text holding a NUL character cannot be read either (XML has none). The
// byte-order mark is dropped; the declaration stays in the text.
std::optional<std::string> DecodeRuleFileBytes(std::string_view bytes);

}  // namespace morvex
