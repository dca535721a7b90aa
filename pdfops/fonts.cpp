// The watermark font through a private fontconfig configuration.
#include "pdfops/fonts.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/stat.h>

#include <mutex>

#include "pdfops/location.h"
#include "pdfops/log.h"
#include "platform/error.h"

namespace morvex::pdfops {
namespace {

std::mutex g_mutex;
std::string g_aliasFile;  // empty: the default
std::unique_ptr<WatermarkFonts> g_fonts;
std::string g_fontsFile;  // the alias file g_fonts was built with

// Decodes the next code point of valid UTF-8 (the callers' text is well formed).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
  char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  ++i;
  for (int k = 0; k < extra && i < s.size(); ++k, ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

// Pango registers its object types with GObject, which is never unloaded. A Pango
// unloaded together with this library and loaded again by the next copy of it would
// register those types anew, fail, and leave the watermark hanging or broken; so once
// this library has used Pango, the Pango libraries stay loaded for the process.
// The libraries are found by a function of each (Pango, its fontconfig and its cairo
// part), whatever their file names.
void KeepPangoLoaded() {
  static std::once_flag once;
  std::call_once(once, [] {
    const void* functions[] = {reinterpret_cast<const void*>(&pango_layout_new),
                               reinterpret_cast<const void*>(&pango_fc_font_map_set_config),
                               reinterpret_cast<const void*>(&pango_cairo_font_map_new_for_font_type)};
    for (const void* function : functions) {
      Dl_info info{};
      if (::dladdr(function, &info) != 0 && info.dli_fname != nullptr)
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
  });
}

}  // namespace

WatermarkFonts::WatermarkFonts(const std::string& aliasFile) {
  KeepPangoLoaded();
  config_ = FcConfigCreate();
  if (!config_) throw Error("无法创建字体配置");
  FcConfigParseAndLoad(config_, nullptr, FcFalse);
  struct stat st {};
  if (::stat(aliasFile.c_str(), &st) == 0) {
    if (!FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(aliasFile.c_str()),
                              FcFalse))
      Log("字体配置文件无法读取：" + aliasFile);
  } else {
    Log("字体配置文件不存在：" + aliasFile);
  }
  FcConfigBuildFonts(config_);

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(std::string(kWatermarkFamily).c_str()));
  FcConfigSubstitute(config_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config_, pattern, &result);
  FcPatternDestroy(pattern);
  if (match) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
      family_ = reinterpret_cast<const char*>(family);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
      charset_ = FcCharSetCopy(charset);
    FcPatternDestroy(match);
  }

  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!fontMap_) {
    if (charset_) FcCharSetDestroy(static_cast<FcCharSet*>(charset_));
    FcConfigDestroy(config_);
    throw Error("无法创建字体映射");
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
}

WatermarkFonts::~WatermarkFonts() {
  if (fontMap_) {
    pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_));
    g_object_unref(fontMap_);
  }
  if (charset_) FcCharSetDestroy(static_cast<FcCharSet*>(charset_));
  if (config_) FcConfigDestroy(config_);
}

bool WatermarkFonts::Covers(std::string_view utf8) const {
  if (!charset_) return false;
  auto* charset = static_cast<FcCharSet*>(charset_);
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x20 || cp == U';') continue;
    if (!FcCharSetHasChar(charset, cp)) return false;
  }
  return true;
}

std::string FontAliasFile() {
  std::lock_guard lock(g_mutex);
  return g_aliasFile.empty() ? LibraryFolder() + "fonts/morvex-fonts.conf" : g_aliasFile;
}

void SetFontAliasFile(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_aliasFile = path;
}

WatermarkFonts& LibraryFonts() {
  std::string file = FontAliasFile();
  std::lock_guard lock(g_mutex);
  if (!g_fonts || g_fontsFile != file) {
    g_fonts.reset();
    g_fonts = std::make_unique<WatermarkFonts>(file);
    g_fontsFile = file;
  }
  return *g_fonts;
}

}  // namespace morvex::pdfops
