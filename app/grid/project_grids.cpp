// The grids of one project: made in the data views' order, bound, filled and stored.
#include "app/grid/project_grids.h"

#include <array>
#include <stdexcept>
#include <string>

#include "app/grid/bill_controls.h"
#include "app/grid/plain_controls.h"
#include "data/mx_database.h"

namespace morvex {
namespace {

// The main grids in the order they are filled and stored.
constexpr std::array<std::string_view, 20> kMainGrids = {
    "DataViewjbxx",    "DataViewflsz",    "DataViewgchz",    "DataViewqtxm",  "DataViewlxxm",
    "DataViewJZGC",    "DataViewJDGC",    "DataViewJSGC",    "DataViewCSXM",  "DataViewRcjzycl",
    "DataViewRcjhz",   "DataViewRcjjgcl", "DataViewRcjjgjx", "DataViewRcjphb", "DataViewRcjjxtb",
    "DataViewFDJ",     "DataViewSDJ",     "DataViewDDJ",     "DataViewSSL",   "DataViewSSLGX",
};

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

ProjectGrids::ProjectGrids(TMXDataBase& db) {
  auto detailOf = [&](std::string_view grid) -> TDataControl& {
    return *const_cast<Entry*>(Find(grid))->binding;
  };
  for (const DataView& view : DataViews()) {
    const std::string_view g = view.grid;
    std::unique_ptr<TDataControl> b;
    if (g == "DataViewjbxx") b = std::make_unique<TJBXXDataControl>(db.JBXX());
    else if (g == "DataViewflsz") b = std::make_unique<TFeeDataControl>(db.FLSZ());
    else if (g == "DataViewgchz") b = std::make_unique<TGCHZDataControl>(db.GCHZ());
    else if (g == "DataViewqtxm") b = std::make_unique<TQTXMDataControl>(db.QTXM());
    else if (g == "DataViewlxxm") b = std::make_unique<TLXXMDataControl>(db.LXXM());
    else if (g == "DataViewRcjzycl") b = std::make_unique<TZYCLDataControl>(db.ZYCL());
    else if (g == "DataViewRcjhz") b = std::make_unique<TCJHZDataControl>(db.CJHZ());
    else if (g == "DataViewRcjjgcl") b = std::make_unique<TJGCLDataControl>(db.JGCL());
    else if (g == "DataViewRcjjgjx") b = std::make_unique<TJGJXDataControl>(db.JGJX());
    else if (g == "DataViewRcjphb") b = std::make_unique<TPHBDataControl>(db.PHB());
    else if (g == "DataViewRcjjxtb") b = std::make_unique<TConstructControl>(db.JXTB());
    else if (g == "DataViewFDJ") b = std::make_unique<TFSDControl>(db.FDJ(), g);
    else if (g == "DataViewSDJ") b = std::make_unique<TFSDControl>(db.SDJ(), g);
    else if (g == "DataViewDDJ") b = std::make_unique<TFSDControl>(db.DDJ(), g);
    else if (g == "DataViewSSL") b = std::make_unique<TSSLControl>(db.SSL());
    else if (g == "DataViewSSLGX") b = std::make_unique<TSSLGXControl>(db.SSLGX());
    for (const BillPage& page : kBillPages) {
      if (g == page.content) b = std::make_unique<TDEHLDataControl>(g);
      else if (g == page.charge) b = std::make_unique<TDEQFDataControl>(g);
      else if (g == page.bill)  // its detail bindings come earlier in the order
        b = std::make_unique<TFBFXDataControl>(
            (db.*page.list)(), static_cast<TDEHLDataControl&>(detailOf(page.content)),
            static_cast<TDEQFDataControl&>(detailOf(page.charge)), g);
    }
    if (!b) throw std::logic_error("no binding for grid " + std::string(g));
    entries_.push_back({g, MakeGridModel(g), std::move(b)});
  }
}

ProjectGrids::~ProjectGrids() {
  // Bindings in the reverse order they were made (bill bindings before the detail
  // bindings they use), all before the grids.
  for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) e->binding.reset();
  entries_.clear();
}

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

bool ProjectGrids::StoreAll() {
  const std::vector<TDataControl*> main = MainBindings();
  for (TDataControl* b : main) b->CheckListUnchanged();
  for (TDataControl* b : main)
    if (!b->ValidateForSave()) return false;
  for (TDataControl* b : main) b->SaveFromGrid();
  return true;
}

}  // namespace morvex
