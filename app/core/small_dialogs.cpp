// The small dialogs' settings and texts.
#include "app/core/small_dialogs.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/ini/ini_file.h"

#ifndef MORVEX_VERSION
#error "MORVEX_VERSION must name the CMake project version"
#endif

namespace morvex {
namespace {

// Reads and stores the small dialogs' settings and turns raw texts into what the dialogs show.
// Each settings function opens the ini file anew from the path it gets, so nothing is cached
// between calls. Addresses must pass IsWebAddress whether they come from an ini file or from the
// caller of MakeAboutTexts, and one that fails becomes an empty text. MakeAboutTexts joins the
// pieces: the split edition text, the four-part version and the checked home page.
constexpr const char* kOther = "Other";

std::string_view TrimBlanks(std::string_view text) {
  // The cast keeps UTF-8 bytes above 0x7F, which are negative where char is signed, from counting
  // as blanks; control characters such as a tab do count.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must already be in lower case.
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string WebAddressSetting(const std::string& settingIni, std::string_view key) {
  std::string address = IniFile(settingIni).ReadString("Set", key, "");
  return IsWebAddress(address) ? address : std::string();
}

}  // namespace

int InitialBidLetterEntry(const std::string& configIni) {
  const std::int32_t entry = IniFile(configIni).ReadInteger(kOther, "cbbComboBox1", 0);
  // With two entries 0 and 1 pass, while 2 or -5 gives -1. The size is cast to keep the comparison
  // signed.
  return entry >= 0 && entry < static_cast<std::int32_t>(kBidLetterEntries.size()) ? entry : -1;
}

void StoreBidLetterEntry(const std::string& configIni, int entry) {
  IniFile(configIni).WriteInteger(kOther, "SetReportTbh", entry);
}

std::array<std::string, 3> EditionTexts(std::string_view other3) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = other3.find('$', from);
    parts.push_back(other3.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  if (other3.ends_with('$')) parts.pop_back();  // a "$" at the very end adds no part
  // An empty middle part still counts, so "a$$c" passes, while "a$b$" loses its last part, is left
  // with two and gives empty texts.
  if (parts.size() != 3) return {};
  return {std::string(TrimBlanks(parts[0])), std::string(TrimBlanks(parts[1])),
          std::string(TrimBlanks(parts[2]))};
}

std::string FormatVersionText(std::string_view version, bool full) {
  unsigned parts[4] = {0, 0, 0, 0};
  std::size_t index = 0;
  // For "0.1" `from` goes 0, 2, 4; 4 is past the size 3, so the loop ends and the last two parts
  // keep their 0.
  for (std::size_t from = 0; index < 4 && from <= version.size(); ++index) {
    std::size_t end = version.find('.', from);
    if (end == std::string_view::npos) end = version.size();
    const std::string_view part = version.substr(from, end - from);
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // A part counts only when it is a number to its last character: "2b", an empty part or one too
    // big for unsigned gives 0.
    parts[index] = ec == std::errc() && ptr == part.data() + part.size() ? value : 0;
    from = end + 1;
  }
  char text[64];
  if (full)
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
  else
    std::snprintf(text, sizeof text, "%u.%u", parts[0], parts[1]);
  return text;
}

std::string GetFileVersionText(bool full) { return FormatVersionText(MORVEX_VERSION, full); }

bool IsWebAddress(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
  }
  return false;
}

std::string HomePageUrl(const std::string& settingIni) {
  return WebAddressSetting(settingIni, "HomePageUrl");
}

std::string UpdateUrl(const std::string& settingIni) {
  return WebAddressSetting(settingIni, "UpdateUrl");
}

AboutTexts MakeAboutTexts(std::string_view title, std::string_view other3, std::string_view version,
                          std::string_view homePage) {
  const std::array<std::string, 3> edition = EditionTexts(other3);
  return {.sysName = std::string(title),
          .version = "版本： " + FormatVersionText(version, true),
          .companyName = edition[0],
          .lh = edition[1],
          .hz = edition[2],
          .homePage = IsWebAddress(homePage) ? std::string(homePage) : std::string()};
}

}  // namespace morvex
