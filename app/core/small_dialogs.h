// What the small dialogs know without a window: the bid-letter choice kept in
// "Config.ini", the about box's texts, the program's version texts and the web
// addresses of "Setting.ini".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morvex {

// The entries of the bid-letter choice, in order.
inline constexpr std::array<std::string_view, 2> kBidLetterEntries = {"投标函1",
                                                                      "投标函2（有质量目标）"};

// The entry the bid-letter dialog selects when it is made: "Config.ini" [Other]
// "cbbComboBox1" of the program folder (default 0), or -1 (none selected) when that
// names no entry.
int InitialBidLetterEntry(const std::string& configIni);

// Stores the entry chosen with the dialog's OK (-1: none) as "Config.ini" [Other]
// "SetReportTbh", which the reports read. Throws morvex::Error when the file cannot be
// written.
void StoreBidLetterEntry(const std::string& configIni, int entry);

// The three edition texts of the about box from `Other_3`: its parts between "$", each
// trimmed of blanks, when there are exactly three ("a$b$c$" has three: a "$" at the very
// end adds no part); otherwise three empty texts.
std::array<std::string, 3> EditionTexts(std::string_view other3);

// The program's version: the CMake project version with missing parts 0, as
// "major.minor.release.build" when `full`, else "major.minor".
std::string GetFileVersionText(bool full);
// The same for a version text `version` ("1.2.3.4", "0.1"; "" gives "0.0.0.0").
std::string FormatVersionText(std::string_view version, bool full);

// True when `address` starts with "http://" or "https://" (ASCII case ignored) and has
// more after it: the only addresses the program hands to the desktop.
bool IsWebAddress(std::string_view address);

// The company's home page and the update page: "Setting.ini" [Set] "HomePageUrl" and
// "UpdateUrl" of `settingIni`, or "" when the value is no web address (IsWebAddress).
std::string HomePageUrl(const std::string& settingIni);
std::string UpdateUrl(const std::string& settingIni);

// The about box's texts.
struct AboutTexts {
  std::string sysName;      // lblSysName: the application title
  std::string version;      // lb_ver: "版本： " + the full version text
  std::string companyName;  // lblCompanyName, lblLH, lblHZ: the edition texts
  std::string lh;
  std::string hz;
  std::string homePage;  // lblHomePage: the home page; "" hides "公司网址："

  bool operator==(const AboutTexts&) const = default;
};

// The about box's texts for the application title `title`, the edition text `other3`,
// the version text `version` (as FormatVersionText takes it) and the home page setting
// `homePage` (kept only when it is a web address).
AboutTexts MakeAboutTexts(std::string_view title, std::string_view other3, std::string_view version,
                          std::string_view homePage);

}  // namespace morvex
