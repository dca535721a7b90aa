// Test helpers of the report kinds: a project on a temporary container file, row
// builders for every table, and views of data-set contents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/uMXData.h"
#include "reports/engine/report_data_set.h"
#include "tests/support/temp_dir.h"

namespace morvex::kindstest {

// An empty project in a temporary folder.
class Project {
 public:
  Project() : db(std::make_unique<TMXDataBase>(dir.path() + "ATemp.dat")) {}
  testsupport::TempDir dir;
  std::unique_ptr<TMXDataBase> db;
  TMXDataBase& operator*() { return *db; }
  TMXDataBase* operator->() { return db.get(); }
};

// A bill row of kind `type`; numbers 0 unless given, DEID 0, ratio 1.
TFBFXDataItem& Bill(TFBFXDataList& list, const std::string& type, double total = 0, double equipment = 0,
                    int deid = 0, double ratio = 1, const std::string& unit = "");

// A row of any plain table with every number field 0 and texts empty, flock 0.
template <class List>
auto& Row(List& list) {
  auto& item = *list.Items(list.Add());
  const RecordLayout& layout = item.Layout();
  for (const FieldDesc& f : layout.fields) {
    if (f.kind == FieldKind::Float) item.SetNumber(f.name, 0);
    if (f.kind == FieldKind::Int32) item.SetNumber(f.name, 0);
  }
  return item;
}

// The field names of a data set, in order.
std::vector<std::string> FieldNames(const rpt::ReportDataSet& ds);
// The display text of a field in every row ("" for null, "<null>" with `markNull`).
std::vector<std::string> Column(const rpt::ReportDataSet& ds, const std::string& field,
                                bool markNull = false);
// True when every field of the row is null except those named.
bool OnlySet(const rpt::ReportDataSet& ds, int row, const std::vector<std::string>& fields);
// The value of a field in a row.
const rpt::Value& At(const rpt::ReportDataSet& ds, int row, const std::string& field);

}  // namespace morvex::kindstest
