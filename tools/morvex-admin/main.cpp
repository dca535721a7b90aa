// morvex-admin: the maintainer's tool for files of the program folder.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "tools/morvex-admin/canonical_templates.h"
#include "tools/morvex-admin/make_gridcolumns.h"
#include "tools/morvex-admin/make_setinfo.h"
#include "tools/morvex-admin/set_config_password.h"

namespace {

// Dispatches on the first argument: main hands argc and argv unchanged to the handler of the named
// command, which reads its own arguments from index 2 and calls the matching function of
// morvex::admin. The exit status is 0 on success, 1 when the work fails and 2 when the command
// line is wrong. Failures arrive as exceptions and are turned into a message and a status in main,
// except for table refusals, which their handler prints itself.
constexpr const char* kUsage =
    "usage: morvex-admin make-setinfo --setting SETTING_INI --ini SETINFO_INI\n"
    "                                 --picture START_JPG --out SETINFO\n"
    "       morvex-admin make-gridcolumns --table TABLE --out INI\n"
    "       morvex-admin canonical-templates FILE...\n"
    "       morvex-admin set-config-password --setting SETTING_INI\n"
    "\n"
    "make-setinfo      writes the setup archive SETINFO from the edition's setinfo.ini\n"
    "                  (UTF-8 text, written as GBK) and start.jpg, encrypted with the\n"
    "                  password of SETTING_INI [Set] SetupArchivePassword.\n"
    "make-gridcolumns  writes the column settings file INI (\"GridColumns.ini\") from\n"
    "                  the column table TABLE (UTF-8, TAB-separated), after checking it\n"
    "                  against the designed columns and key lists of the grids.\n"
    "canonical-templates  rewrites each report template FILE (\".fr3\") into the form the\n"
    "                  report designer saves, when it is not in that form already, and\n"
    "                  prints the files it rewrote; nothing is written when any FILE\n"
    "                  cannot be read as a template.\n"
    "set-config-password\n"
    "                  writes the digest of the configuration password, read from\n"
    "                  standard input (asked twice without echo on a terminal), into\n"
    "                  SETTING_INI [Set] ConfigPassword, keeping every other line.\n";

// Returns the exit status, so a handler can leave with "return Usage()" wherever its arguments are
// wrong.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Options come as name and value pairs in any order; when one is repeated, the last value wins.
int MakeSetinfoCommand(int argc, char** argv) {
  morvex::admin::MakeSetinfoOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Checked before argv[++i] below: a name that ends the command line has no value to take. With
    // argc = 3 and i = 2, 3 >= 3 leads to the usage text.
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--setting") options.settingIni = value;
    else if (arg == "--ini") options.setinfoIni = value;
    else if (arg == "--picture") options.startJpg = value;
    else if (arg == "--out") options.output = value;
    else return Usage();
  }
  // An option given with an empty value is treated like one left out.
  if (options.settingIni.empty() || options.setinfoIni.empty() || options.startJpg.empty() ||
      options.output.empty())
    return Usage();
  morvex::admin::MakeSetinfo(options);
  return 0;
}

// Refusals of the table go to standard error as "<table>:<line>: " + reason.
int MakeGridColumnsCommand(int argc, char** argv) {
  morvex::admin::MakeGridColumnsOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--table") options.table = value;
    else if (arg == "--out") options.output = value;
    else return Usage();
  }
  if (options.table.empty() || options.output.empty()) return Usage();
  try {
    // Only TableRefusal is caught here, so its message starts with the table's path and line,
    // without the program name that main puts in front. Other errors, such as an unreadable table,
    // go on to main.
    morvex::admin::MakeGridColumns(options);
  } catch (const morvex::admin::TableRefusal& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

// Prints the rewritten files, one a line.
int CanonicalTemplatesCommand(int argc, char** argv) {
  // At least one file is required, so argc must be 3 or more.
  if (argc < 3) return Usage();
  const std::vector<std::string> files(argv + 2, argv + argc);
  // The list comes back only after every write is done, so nothing is printed when the call
  // throws.
  for (const std::string& file : morvex::admin::CanonicalTemplates(files)) std::printf("%s\n", file.c_str());
  return 0;
}

// The password never comes from the command line, where other users of the machine see it.
int SetConfigPasswordCommand(int argc, char** argv) {
  std::string settingIni;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Covers both a missing value and an unknown option, since --setting is the only one accepted.
    if (i + 1 >= argc || arg != "--setting") return Usage();
    settingIni = argv[++i];
  }
  if (settingIni.empty()) return Usage();
  // The password is read only after the arguments have passed, so a wrong command line never leads
  // to a prompt.
  morvex::admin::SetConfigPassword(settingIni, morvex::admin::ReadNewConfigPassword());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  // The handlers run inside this block, so what they throw ends as one line on standard error and
  // status 1.
  try {
    if (command == "make-setinfo") return MakeSetinfoCommand(argc, argv);
    if (command == "make-gridcolumns") return MakeGridColumnsCommand(argc, argv);
    if (command == "canonical-templates") return CanonicalTemplatesCommand(argc, argv);
    if (command == "set-config-password") return SetConfigPasswordCommand(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvex-admin: %s\n", e.what());
    return 1;
  }
  // Reached when no command name matched.
  return Usage();
}
