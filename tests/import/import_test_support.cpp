// Test support for the import.
#include "tests/import/import_test_support.h"

#include <cstdio>
#include <cstring>

#include "data/ut_Global.h"

namespace morvex::importtest {

// Builds rows, keys and comparable byte images for import tests, and sets up the global state a
// project needs. SetFields chooses the setter from the type each value holds, not from the field's
// name. ProjectImage walks the tables in TableOrder and goes down into the two lists of each bill
// item, so two projects can be compared as plain strings. The fixture sets the globals before it
// creates the project and releases the project before the attributes.
void SetFields(TDataItem& item, const Fields& fields) {
  for (const auto& [name, value] : fields) {
    if (const auto* text = std::get_if<std::string>(&value))
      item.SetText(name, *text);
    else if (const auto* number = std::get_if<double>(&value))
      item.SetNumber(name, *number);
    else
      item.SetFlag(name, std::get<bool>(value));
  }
}

std::string Key(int n) {
  // The text has 38 characters and a terminator, so 40 bytes hold it; Key(26) ends in
  // "00000000001A}".
  char text[40];
  std::snprintf(text, sizeof text, "{00000000-0000-4000-8000-%012X}", n);
  return text;
}

namespace {
void AppendItem(std::string& out, const TDataItem& item) {
  out.append(reinterpret_cast<const char*>(item.Buffer()), static_cast<std::size_t>(item.GetSize()));
}
void AppendList(std::string& out, const TDataList& list) {
  // The count marks where a list starts, so a record that moves to a neighbouring list changes the
  // image.
  out.append("[" + std::to_string(list.Count()) + "]");
  for (int i = 0; i < list.Count(); ++i) {
    const TDataItem& item = *list.Items(i);
    AppendItem(out, item);
    if (const auto* bill = dynamic_cast<const TFBFXDataItem*>(&item)) {
      AppendList(out, bill->DEQF());
      AppendList(out, bill->DEHL());
    }
  }
}
}  // namespace

std::string ProjectImage(TMXDataBase& project) {
  std::string out;
  for (const TTableInfo& table : TMXDataBase::TableOrder()) {
    out.append(table.key);
    AppendList(out, *project.ListByKey(table.key));
  }
  return out;
}

std::uint32_t SaveCounter(const std::string& fileBytes) {
  std::uint32_t counter = 0;
  // An image shorter than 24 bytes has no complete counter and gives 0.
  if (fileBytes.size() >= 24) std::memcpy(&counter, fileBytes.data() + 20, 4);
  return counter;
}

FakeExchangeRow Row(ExchangeTable table, std::int32_t handle, const std::string& uid,
                    std::vector<std::pair<std::string, std::string>> values, std::int32_t parent) {
  FakeExchangeRow row;
  row.table = table;
  row.handle = handle;
  row.parent = parent;
  row.values.emplace_back("UID", uid);
  for (auto& v : values) row.values.push_back(std::move(v));
  return row;
}

ImportTest::ImportTest() {
  InitGlobals(folder_.path());
  g_PrjAttri = std::make_unique<TPrjAttri>();
  project_ = std::make_unique<TMXDataBase>(ProjectFile());
}

ImportTest::~ImportTest() {
  project_.reset();
  g_PrjAttri.reset();
}

void ImportTest::SetTender(bool tender) { g_SetInfo->MakSide = tender ? 1 : 0; }

}  // namespace morvex::importtest
