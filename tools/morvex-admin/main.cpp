// morvex-admin: the maintainer's tool for files of the program folder.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "tools/morvex-admin/make_setinfo.h"

namespace {

constexpr const char* kUsage =
    "usage: morvex-admin make-setinfo --setting SETTING_INI --ini SETINFO_INI\n"
    "                                 --picture START_JPG --out SETINFO\n"
    "\n"
    "make-setinfo  writes the setup archive SETINFO from the edition's setinfo.ini\n"
    "              (UTF-8 text, written as GBK) and start.jpg, encrypted with the\n"
    "              password of SETTING_INI [Set] SetupArchivePassword.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int MakeSetinfoCommand(int argc, char** argv) {
  morvex::admin::MakeSetinfoOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--setting") options.settingIni = value;
    else if (arg == "--ini") options.setinfoIni = value;
    else if (arg == "--picture") options.startJpg = value;
    else if (arg == "--out") options.output = value;
    else return Usage();
  }
  if (options.settingIni.empty() || options.setinfoIni.empty() || options.startJpg.empty() ||
      options.output.empty())
    return Usage();
  morvex::admin::MakeSetinfo(options);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  try {
    if (command == "make-setinfo") return MakeSetinfoCommand(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvex-admin: %s\n", e.what());
    return 1;
  }
  return Usage();
}
