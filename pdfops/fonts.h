// The watermark font "宋体", resolved through the program folder's alias file.
//
// The alias file is loaded, after the system's configuration, into a private
// fontconfig configuration behind a pango font map of its own, so the host's
// fontconfig state is never changed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _FcConfig FcConfig;

namespace morvex::pdfops {

// The family name the watermark asks for.
inline constexpr std::string_view kWatermarkFamily = "宋体";

class WatermarkFonts {
 public:
  // Builds the private configuration with `aliasFile` (an absolute path). A missing
  // alias file is logged; the family then resolves as the system resolves it.
  explicit WatermarkFonts(const std::string& aliasFile);
  ~WatermarkFonts();
  WatermarkFonts(const WatermarkFonts&) = delete;
  WatermarkFonts& operator=(const WatermarkFonts&) = delete;

  // The family of the face matched for "宋体".
  const std::string& MatchedFamily() const { return family_; }

  // True when the face matched for "宋体" has every character of `utf8` (controls
  // and the block delimiter ";" aside).
  bool Covers(std::string_view utf8) const;

  // The font map that draws with this configuration.
  PangoFontMap* FontMap() const { return fontMap_; }

 private:
  FcConfig* config_ = nullptr;
  PangoFontMap* fontMap_ = nullptr;
  void* charset_ = nullptr;  // FcCharSet* of the matched face
  std::string family_;
};

// The alias file the library uses: "fonts/morvex-fonts.conf" in the folder the
// library was loaded from, unless a test set another one.
std::string FontAliasFile();

// Points the library at another alias file ("" restores the default). For tests.
void SetFontAliasFile(const std::string& path);

// The fonts for the current alias file, built on first use and kept until the
// library is unloaded or the alias file changes.
WatermarkFonts& LibraryFonts();

}  // namespace morvex::pdfops
