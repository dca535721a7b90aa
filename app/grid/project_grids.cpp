// The grids of one project: made in the data views' order, bound, filled and stored.
#include "app/grid/project_grids.h"

#include <array>
#include <stdexcept>
#include <string>

#include "app/grid/bill_controls.h"
#include "app/grid/plain_controls.h"
#include "data/mx_database.h"
#include "data/ut_Pubfun.h"

namespace morvex {
namespace {

// The main grids in the order they are filled and stored.
constexpr std::array<std::string_view, 20> kMainGrids = {
    "DataViewjbxx",  "DataViewflsz",    "DataViewgchz",    "DataViewqtxm",   "DataViewlxxm",
    "DataViewJZGC",  "DataViewJDGC",    "DataViewJSGC",    "DataViewCSXM",   "DataViewRcjzycl",
    "DataViewRcjhz", "DataViewRcjjgcl", "DataViewRcjjgjx", "DataViewRcjphb", "DataViewRcjjxtb",
    "DataViewFDJ",   "DataViewSDJ",     "DataViewDDJ",     "DataViewSSL",    "DataViewSSLGX",
};

// The binding of a plain grid over its table of `db`.
using MakePlain = std::unique_ptr<TDataControl> (*)(TMXDataBase& db, std::string_view grid);

// The list getter is a template argument, so each instantiation is an ordinary function whose
// address fits MakePlain. The grid name goes unused because these controls take only their list.
template <class Control, auto List>
std::unique_ptr<TDataControl> Plain(TMXDataBase& db, std::string_view) {
  return std::make_unique<Control>((db.*List)());
}

// Three grids share TFSDControl, so here the grid name has to be passed on; it is what tells the
// three objects apart.
template <auto List>
std::unique_ptr<TDataControl> Price(TMXDataBase& db, std::string_view grid) {
  return std::make_unique<TFSDControl>((db.*List)(), grid);
}

struct PlainGrid {
  std::string_view grid;
  MakePlain make;
};

// Names are compared exactly. These 16 and the 12 in kBillPages make up the 28 grids, and a data
// view named in neither table makes the ProjectGrids constructor throw.
constexpr std::array<PlainGrid, 16> kPlainGrids = {{
    {"DataViewjbxx", Plain<TJBXXDataControl, &TMXDataBase::JBXX>},
    {"DataViewflsz", Plain<TFeeDataControl, &TMXDataBase::FLSZ>},
    {"DataViewgchz", Plain<TGCHZDataControl, &TMXDataBase::GCHZ>},
    {"DataViewqtxm", Plain<TQTXMDataControl, &TMXDataBase::QTXM>},
    {"DataViewlxxm", Plain<TLXXMDataControl, &TMXDataBase::LXXM>},
    {"DataViewRcjzycl", Plain<TZYCLDataControl, &TMXDataBase::ZYCL>},
    {"DataViewRcjhz", Plain<TCJHZDataControl, &TMXDataBase::CJHZ>},
    {"DataViewRcjjgcl", Plain<TJGCLDataControl, &TMXDataBase::JGCL>},
    {"DataViewRcjjgjx", Plain<TJGJXDataControl, &TMXDataBase::JGJX>},
    {"DataViewRcjphb", Plain<TPHBDataControl, &TMXDataBase::PHB>},
    {"DataViewRcjjxtb", Plain<TConstructControl, &TMXDataBase::JXTB>},
    {"DataViewFDJ", Price<&TMXDataBase::FDJ>},
    {"DataViewSDJ", Price<&TMXDataBase::SDJ>},
    {"DataViewDDJ", Price<&TMXDataBase::DDJ>},
    {"DataViewSSL", Plain<TSSLControl, &TMXDataBase::SSL>},
    {"DataViewSSLGX", Plain<TSSLGXControl, &TMXDataBase::SSLGX>},
}};

// A bill page: its bill grid, its detail grids and its table.
struct BillPage {
  std::string_view bill, content, charge;
  TFBFXDataList& (TMXDataBase::*list)();
};

constexpr std::array<BillPage, 4> kBillPages = {{
    {"DataViewJZGC", "DataViewJZ_DEHL", "DataViewJZ_DEQF", &TMXDataBase::JZGC},
    {"DataViewJDGC", "DataViewJD_DEHL", "DataViewJD_DEQF", &TMXDataBase::JDGC},
    {"DataViewJSGC", "DataViewJS_DEHL", "DataViewJS_DEQF", &TMXDataBase::JSGC},
    {"DataViewCSXM", "DataViewCS_DEHL", "DataViewCS_DEQF", &TMXDataBase::CSXM},
}};

}  // namespace

// Walks the data views once and looks each name up in both tables. The order of the views matters,
// because a bill binding takes references to two detail bindings that must already be in entries_.
ProjectGrids::ProjectGrids(TMXDataBase& db) {
  for (const DataView& view : DataViews()) {
    const std::string_view g = view.grid;
    std::unique_ptr<TDataControl> b;
    for (const PlainGrid& p : kPlainGrids)
      if (g == p.grid) b = p.make(db, g);
    for (const BillPage& page : kBillPages) {
      if (g == page.content) {
        b = std::make_unique<TDEHLDataControl>(g);
      } else if (g == page.charge) {
        b = std::make_unique<TDEQFDataControl>(g);
      } else if (g == page.bill) {  // its detail bindings come earlier in the order
        // Binding searches the entries made so far. For "DataViewJZGC" it must find
        // "DataViewJZ_DEHL" and "DataViewJZ_DEQF"; if either came later in the view order, a null
        // pointer would be dereferenced. The casts hold because the two branches above made those
        // entries with exactly these types.
        b = std::make_unique<TFBFXDataControl>(
            (db.*page.list)(), static_cast<TDEHLDataControl&>(*Binding(page.content)),
            static_cast<TDEQFDataControl&>(*Binding(page.charge)), g);
      }
    }
    if (!b) throw std::logic_error("no binding for grid " + std::string(g));
    // The entry keeps a view of the name, not a copy, so the characters behind it must outlive
    // this object.
    entries_.push_back({g, MakeGridModel(g), std::move(b)});
  }
}

ProjectGrids::~ProjectGrids() {
  // Bindings in the reverse order they were made (bill bindings before the detail
  // bindings they use), all before the grids.
  for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) e->binding.reset();
  // Only the grid models are left to free by now. Clearing without the loop above could free a
  // model or a detail binding while another entry's binding still refers to it.
  entries_.clear();
}

// The result points into entries_, so a later push_back may invalidate it. The model and binding
// it leads to are separate heap objects and stay where they are.
const ProjectGrids::Entry* ProjectGrids::Find(std::string_view grid) const {
  for (const Entry& e : entries_)
    if (e.grid == grid) return &e;
  return nullptr;
}

GridModel* ProjectGrids::Model(std::string_view grid) const {
  const Entry* e = Find(grid);
  return e ? e->model.get() : nullptr;
}

TDataControl* ProjectGrids::Binding(std::string_view grid) const {
  const Entry* e = Find(grid);
  return e ? e->binding.get() : nullptr;
}

// Leaves out the eight detail grids, two for each bill page. Callers use the pointers without a
// null check, so every name in kMainGrids must also be a data view.
std::vector<TDataControl*> ProjectGrids::MainBindings() const {
  std::vector<TDataControl*> main;
  for (std::string_view g : kMainGrids) main.push_back(Binding(g));
  return main;
}

void ProjectGrids::BindAll(const IniFile& ini) {
  for (Entry& e : entries_) e.binding->BindGrid(*e.model, ini);
}

void ProjectGrids::ApplyColumns(const IniFile& ini, bool configMode, bool tenderSide) {
  for (Entry& e : entries_) e.binding->ApplyGridColumns(ini, configMode, tenderSide);
}

void ProjectGrids::ReloadAll() {
  for (TDataControl* b : MainBindings()) b->LoadToGrid();
}

// Works in three full passes over the same bindings, so that neither a throw from the first nor a
// bad cell found in the second leaves some lists stored and others not.
bool ProjectGrids::StoreAll(std::string* problem) {
  const std::vector<TDataControl*> main = MainBindings();
  for (TDataControl* b : main) b->CheckListUnchanged();
  for (TDataControl* b : main) {
    std::string found = b->SaveProblem();
    if (found.empty()) continue;
    ShowInfoMsg(found, "提示");
    // The text is moved out only after it has been shown. When no cell is bad, `problem` keeps
    // whatever it held before.
    if (problem != nullptr) *problem = std::move(found);
    return false;
  }
  // Reached only when all 20 grids have passed: a bad cell in the last one, DataViewSSLGX, also
  // keeps the first, DataViewjbxx, from being stored.
  for (TDataControl* b : main) b->SaveFromGrid();
  return true;
}

}  // namespace morvex
