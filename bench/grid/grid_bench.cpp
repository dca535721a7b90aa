// Benchmark of the headless grids: ReloadAll (filling the 20 main grids) and StoreAll
// (without edits, and with one changed cell in every 100th bill row and one changed
// quota charge) against a fresh TMXDataBase + LoadAll of the same project, side by side
// in one run: the container benchmark's project (10,000 JZGC bill items with 6 quota
// charges and 4 quota contents each, 2,000 ZYCL and CJHZ rows) with every field that a
// column of those grids shows holding a value, the shipped "GridColumns.ini" applied on
// the bid side. The memory that filling adds, against what LoadAll adds, is measured in
// a child process of its own for each.
//
// Usage: grid_bench [--rounds=N]   (Release build, no sanitizers)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/grid/field_keys.h"
#include "app/grid/project_grids.h"
#include "bench/container_project_generator.h"
#include "data/record_fields.h"
#include "data/uMXData.h"
#include "data/ut_Global.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/iui.h"
#include "tests/support/null_ui.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace morvex;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Every field that the grid `grid` shows, in every record of `list`, gets a value.
void FillBoundFields(TDataList& list, std::string_view grid) {
  const DataView& view = *FindDataView(grid);
  const FieldPositions fields(view.keys);
  for (int i = 0; i < list.Count(); ++i) {
    std::uint8_t* record = list.Items(i)->Buffer();
    for (const FieldSlot& s : fields.Slots()) {
      const FieldDesc& f = *s.field;
      switch (f.kind) {
        case FieldKind::Float: SetFieldNumber(f, record, 1.25 + i + f.offset); break;
        case FieldKind::Int32: SetFieldNumber(f, record, i + f.offset); break;
        case FieldKind::Flag: record[f.offset] = static_cast<std::uint8_t>(i % 2); break;
        case FieldKind::Text:
        case FieldKind::ZText:
          if (GetFieldText(f, record).empty()) SetFieldText(f, record, std::string(s.key) + "内容");
          break;
        case FieldKind::Guid: break;
      }
    }
  }
}

std::string ShippedIni() { return std::string(MORVEX_PROGRAM_DIR) + "GridColumns.ini"; }

// The project's grids, bound and set up from the shipped file on the bid side.
struct Grids {
  TMXDataBase db;
  ProjectGrids grids{db};
  explicit Grids(const std::string& file) : db(file) {
    db.LoadAll();
    const IniFile ini(ShippedIni());
    grids.BindAll(ini);
    grids.ApplyColumns(ini, false, false);
  }
};

// Resident memory of this process, bytes.
long Resident() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// The resident memory that `what` ("load": a fresh TMXDataBase + LoadAll; "fill":
// ReloadAll of the grids of a loaded project) adds, measured in a process of its own:
// this program run anew, so that no memory of this process is counted.
long AddedInFreshProcess(const std::string& what, const std::string& file) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::exit(1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    const std::string mode = "--measure=" + what;
    ::execl("/proc/self/exe", "grid_bench", mode.c_str(), file.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(1);
  }
  ::close(pipeFds[1]);
  char text[64] = {};
  const ssize_t n = ::read(pipeFds[0], text, sizeof text - 1);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return n > 0 ? std::atol(text) : -1;
}

// The child's side of AddedInFreshProcess.
int Measure(const std::string& what, const std::string& file) {
  testsupport::NullUi ui;
  InstallUi(&ui);
  long added = 0;
  if (what == "load") {
    const long before = Resident();
    TMXDataBase db(file);
    db.LoadAll();
    added = Resident() - before;
  } else {
    Grids g(file);
    const long before = Resident();
    g.grids.ReloadAll();
    added = Resident() - before;
  }
  std::printf("%ld\n", added);
  InstallUi(nullptr);
  return 0;
}

struct Figures {
  std::vector<double> seconds;
  double Mean() const {
    double s = 0;
    for (double v : seconds) s += v;
    return s / static_cast<double>(seconds.size());
  }
  double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

void Report(const char* name, const Figures& f, const Figures& base) {
  std::printf("%-34s mean %8.2f ms  min %8.2f  max %8.2f   mean/LoadAll %.3f  min/min %.3f\n", name,
              f.Mean() * 1e3, f.Min() * 1e3, f.Max() * 1e3, f.Mean() / base.Mean(),
              f.Min() / base.Min());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--measure=", 10) == 0)
    return Measure(argv[1] + 10, argv[2]);
  int rounds = 10;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  testsupport::TempDir dir;
  testsupport::NullUi ui;
  InstallUi(&ui);
  InitGlobals(dir.path());
  const std::string file = dir / "ATemp.dat";
  {
    TMXDataBase db(file);
    bench::FillContainerBenchProject(db);
    FillBoundFields(db.JZGC(), "DataViewJZGC");
    FillBoundFields(db.ZYCL(), "DataViewRcjzycl");
    FillBoundFields(db.CJHZ(), "DataViewRcjhz");
    db.SaveAll();
  }

  Grids open(file);
  GridModel& bills = *open.grids.Model("DataViewJZGC");
  const int rate = bills.FindColumnByName("CxTLCJzgc_Rate");
  Figures load, reload, store, storeEdited;
  for (int round = 0; round < rounds; ++round) {
    {
      auto t = Clock::now();
      auto db = std::make_unique<TMXDataBase>(file);
      db->LoadAll();
      load.seconds.push_back(Seconds(t));
    }
    auto t = Clock::now();
    open.grids.ReloadAll();
    reload.seconds.push_back(Seconds(t));
    t = Clock::now();
    if (!open.grids.StoreAll()) return 1;
    store.seconds.push_back(Seconds(t));
    for (int r = 0; r < bills.RowCount(); r += 100)
      bills.SetCellText(r, rate, std::to_string(round + r));
    bills.SetFocusedRow(bills.RowCount() / 2);
    GridModel& charges = *open.grids.Model("DataViewJZ_DEQF");
    charges.SetCellText(0, charges.FindColumnByName("CxTLCJzDeqf_Rate"), std::to_string(round));
    t = Clock::now();
    if (!open.grids.StoreAll()) return 1;
    storeEdited.seconds.push_back(Seconds(t));
  }
  std::printf("%d rounds\n", rounds);
  Report("TMXDataBase + LoadAll", load, load);
  Report("ReloadAll (20 grids)", reload, load);
  Report("StoreAll, no edits", store, load);
  Report("StoreAll, 101 cells and a charge", storeEdited, load);

  const long loadAdds = AddedInFreshProcess("load", file);
  const long fillAdds = AddedInFreshProcess("fill", file);
  std::printf("resident memory added: LoadAll %.1f MB, filling %.1f MB, ratio %.3f\n",
              loadAdds / 1e6, fillAdds / 1e6,
              static_cast<double>(fillAdds) / static_cast<double>(loadAdds));
  InstallUi(nullptr);
  return 0;
}
