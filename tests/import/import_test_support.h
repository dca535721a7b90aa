// Test support for the import: a project in a temporary working folder with the
// program's globals and a scripted person, rows built by field name, and a byte image
// of every list to compare projects with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/mx_database.h"
#include "tests/import/fake_exterior.h"
#include "tests/support/scripted_ui_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvex::importtest {

// A field value for a project row: a text (also the row key "UID"), a number or a flag.
using Value = std::variant<std::string, double, bool>;
using Fields = std::vector<std::pair<std::string, Value>>;

// Sets the fields of `item` by name.
void SetFields(TDataItem& item, const Fields& fields);

// Appends a row with the values of a new record, then `fields`; returns the item.
template <class List>
auto& AddRow(List& list, const Fields& fields) {
  auto& item = *list.Items(list.Add());
  SetFields(item, fields);
  return item;
}

// A row key text for tests: "{00000000-0000-4000-8000-" + 12 hex digits of n + "}".
std::string Key(int n);

// The bytes of every record of every list of `project` (with the bill items' quota
// charges and contents), in save order.
std::string ProjectImage(TMXDataBase& project);

// The save counter of a container file image (bytes 20 to 23).
std::uint32_t SaveCounter(const std::string& fileBytes);

// A fake reader with one reference held by the test.
class FakeReader {
 public:
  explicit FakeReader(std::vector<FakeExchangeRow> rows, std::string failIn = {})
      : reader_(RefPtr<I_Exterior>::Adopt(NewFakeExterior(std::move(rows), std::move(failIn)))) {}
  I_Exterior& operator*() const { return *reader_; }

 private:
  RefPtr<I_Exterior> reader_;
};

// One exchange row for a fake reader.
FakeExchangeRow Row(ExchangeTable table, std::int32_t handle, const std::string& uid,
                    std::vector<std::pair<std::string, std::string>> values = {},
                    std::int32_t parent = 0);

// A fixture with the program's globals on a temporary program folder, a scripted
// person, empty project attributes and an empty project on "ATemp.dat" there.
class ImportTest : public testsupport::ScriptedUiTest {
 protected:
  ImportTest();
  ~ImportTest() override;

  void SetTender(bool tender);
  std::string ProjectFile() const { return folder_.path() + "ATemp.dat"; }

  testsupport::TempDir folder_;
  std::unique_ptr<TMXDataBase> project_;
};

}  // namespace morvex::importtest
