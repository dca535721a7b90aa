// What the project window's benchmarks share: the check benchmark's project laid out in
// a program folder as a save leaves it, and the figures of alternating rounds.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/project_save.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace morvex {
class TMXDataBase;
}

namespace morvex::bench {

// Points the globals at the program folder `folder` on the tender side, as the
// benchmark project's program folder needs.
void UseProgramFolder(const std::string& folder);

// A program folder in a temporary folder with the shipped "GridColumns.ini" and
// "费率设置.ini" and a "Config.ini" without NeedTbh, the globals pointing at it (tender
// side) and a NullUi installed; its working folder holds the project of
// FillCheckBenchProject (10,000 JZGC bill items, 6 quota charges and 4 quota contents a
// row) as SaveProject leaves it, packed into "我的工程/ATemp.vip".
class AppBenchProject {
 public:
  AppBenchProject();
  ~AppBenchProject();
  AppBenchProject(const AppBenchProject&) = delete;
  AppBenchProject& operator=(const AppBenchProject&) = delete;

  // The program folder, ending with "/".
  const std::string& Folder() const { return folder_; }
  // The package "我的工程/ATemp.vip" of the program folder the globals point at.
  static std::string Package();
  // The project's tables, open on the working folder's "ATemp.dat".
  TMXDataBase& DataBase() { return *db_; }
  // What SaveProject of this project is given: the tables saved by SaveAll, notes of
  // 4,000 characters each, fee choices, and attributes whose passwords are digests
  // already, so that the save derives no key.
  morvex::ProjectSaveInput SaveInput();

 private:
  testsupport::TempDir scratch_;
  std::string folder_;
  testsupport::NullUi ui_;
  std::unique_ptr<TMXDataBase> db_;
};

// The load average of /proc/loadavg ("1-minute 5-minute 15-minute").
std::string LoadAverage();

// Wall-clock seconds that `body` takes.
double Seconds(const std::function<void()>& body);

// The fastest, median and slowest of a list of rounds.
struct Spread {
  double fastest = 0, median = 0, slowest = 0;
};
Spread SpreadOf(std::vector<double> values);

// "<median> ms (<fastest> to <slowest>)" of seconds, to a tenth of a millisecond.
std::string Milliseconds(const Spread& seconds);
// "<median> MB (<fastest> to <slowest>)" of bytes, to a tenth of a megabyte.
std::string Megabytes(const Spread& bytes);
// a / b to three places.
std::string Ratio(double a, double b);

// Writes `line` and a line break to the standard output.
void Say(const std::string& line);

// Runs `rounds` as the one Google Benchmark `name` of the program, for `iterations`
// iterations timed in real milliseconds, with the command line's benchmark options.
void RunRounds(int& argc, char** argv, const char* name, void (*rounds)(benchmark::State&),
               int iterations);

}  // namespace morvex::bench
