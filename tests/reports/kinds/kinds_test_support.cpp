// Test helpers of the report kinds.
#include "tests/reports/kinds/kinds_test_support.h"

#include <algorithm>
#include <stdexcept>

namespace morvex::kindstest {

// Writes bill rows into a project and reads filled data sets back by field name. Bill appends a
// row through Row and sets the fields the tests vary; the returned reference lets the caller set
// more. Column reads through At, which throws for an unknown field, so a misspelt name cannot pass
// as an empty cell.
TFBFXDataItem& Bill(TFBFXDataList& list, const std::string& type, double total, double equipment, int deid,
                    double ratio, const std::string& unit) {
  TFBFXDataItem& item = Row(list);
  TFBFXRecord& r = *item.Data();
  r.Type.Set(type);
  r.Total = total;
  r.EquipmentTotal = equipment;
  r.DEID = deid;
  r.Ratio = ratio;
  r.Unit.Set(unit);
  return item;
}

std::vector<std::string> FieldNames(const rpt::ReportDataSet& ds) {
  std::vector<std::string> names;
  for (const rpt::FieldDef& f : ds.fields()) names.push_back(f.name);
  return names;
}

const rpt::Value& At(const rpt::ReportDataSet& ds, int row, const std::string& field) {
  const int i = ds.fieldIndex(field);
  if (i < 0) throw std::invalid_argument("no field " + field);
  return ds.at(row, i);
}

std::vector<std::string> Column(const rpt::ReportDataSet& ds, const std::string& field,
                                bool markNull) {
  std::vector<std::string> out;
  for (int r = 0; r < ds.recordCount(); ++r) {
    const rpt::Value& v = At(ds, r, field);
    // Without markNull the caller gets the display text of a null cell and cannot tell it from a
    // stored value with the same text.
    out.push_back(v.isNull() && markNull ? "<null>" : v.toDisplayText());
  }
  return out;
}

bool OnlySet(const rpt::ReportDataSet& ds, int row, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < ds.fields().size(); ++i) {
    const bool named = std::find(fields.begin(), fields.end(), ds.fields()[i].name) != fields.end();
    // Fails in both directions: a named field that is null and an unnamed field that has a value.
    // An empty list therefore demands a row of nulls.
    if (named == ds.at(row, static_cast<int>(i)).isNull()) return false;
  }
  return true;
}

}  // namespace morvex::kindstest
