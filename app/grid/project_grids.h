// The 28 grids of one open project with their bindings, made together and used together
// by the project window: bound once, set up from "GridColumns.ini", filled from the
// tables and stored back into them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/grid/data_control.h"
#include "app/grid/grid_model.h"

namespace morvex {

class IniFile;
class TMXDataBase;

class ProjectGrids {
 public:
  // The 28 grid models (as designed) and bindings over the lists of `database`, in the
  // order of the data views: JBXX, FLSZ, GCHZ, QTXM, LXXM, the four quota-content and
  // the four quota-charge grids, the four bill grids (each with its page's two detail
  // bindings), the six resource grids and the five price grids. `database` must outlive
  // the object. Nothing is bound or filled yet.
  explicit ProjectGrids(TMXDataBase& database);
  // Frees the bindings (the bill bindings first, freeing their rows' copies), then the
  // grids; the lists stay as they are.
  ~ProjectGrids();
  ProjectGrids(const ProjectGrids&) = delete;
  ProjectGrids& operator=(const ProjectGrids&) = delete;

  // The grid and the binding of a grid name (compared exactly); nullptr for a name that
  // is no grid's.
  GridModel* Model(std::string_view grid) const;
  TDataControl* Binding(std::string_view grid) const;

  // BindGrid of every binding with its grid.
  void BindAll(const IniFile& ini);
  // ApplyGridColumns of every binding.
  void ApplyColumns(const IniFile& ini, bool configMode, bool tenderSide);
  // LoadToGrid of the 20 main bindings in the order JBXX, FLSZ, GCHZ, QTXM, LXXM, JZGC,
  // JDGC, JSGC, CSXM, ZYCL, CJHZ, JGCL, JGJX, PHB, JXTB, FDJ, SDJ, DDJ, SSL, SSLGX.
  void ReloadAll();
  // Stores the 20 main grids in the same order, all or nothing: first every binding is
  // checked against its list (CheckListUnchanged, which throws), then every grid is
  // checked (SaveProblem); the first bad cell's message is shown (caption "提示") and,
  // when `problem` is given, put there, and the result is false with no list changed.
  // Then each grid is stored.
  bool StoreAll(std::string* problem = nullptr);

 private:
  struct Entry {
    std::string_view grid;
    std::unique_ptr<GridModel> model;
    std::unique_ptr<TDataControl> binding;
  };
  const Entry* Find(std::string_view grid) const;
  std::vector<TDataControl*> MainBindings() const;

  std::vector<Entry> entries_;  // in the order of the data views
};

}  // namespace morvex
