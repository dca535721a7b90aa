// The stand-in reader over exchange rows in memory.
#include "tests/import/fake_exterior.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/text/number_format.h"

namespace morvex::importtest {
namespace {

using E = ExchangeTable;

int g_live = 0;

// Only the letters a to z are folded, by subtracting 32, so "Handle" equals "HANDLE" while bytes
// of other scripts must match exactly. b must not be null.
bool SameNoCase(const std::string& a, const char* b) {
  std::string_view bv(b);
  if (a.size() != bv.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = bv[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Counts the stand-in objects alive while it lives.
struct LiveMark {
  LiveMark() { ++g_live; }
  ~LiveMark() { --g_live; }
  // A copy would not pass through the counting constructor but would still count down when
  // destroyed, leaving the total too low.
  LiveMark(const LiveMark&) = delete;
  LiveMark& operator=(const LiveMark&) = delete;
};

// Born with one reference, which belongs to the caller of its maker.
class ObjectWithoutReader final : public RefCounted<ObjectWithoutReader, IUnknownLike> {
 public:
  ObjectWithoutReader() : RefCounted(1) {}

 private:
  // As a member it counts down when the object is destroyed, so a forgotten Release shows in
  // LiveFakeObjects.
  LiveMark live_;
};

// Born with one reference, which belongs to the caller of its maker.
class FakeExterior final : public RefCounted<FakeExterior, I_Exterior> {
 public:
  FakeExterior(std::vector<FakeExchangeRow> rows, std::string failIn)
      : RefCounted(1), rows_(std::move(rows)), failIn_(std::move(failIn)) {
    // Read walks rows_ from front to back, so this sort makes each table come out by rising
    // handle, however the test listed its rows. Rows with equal handles keep the order they were
    // given in.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const FakeExchangeRow& a, const FakeExchangeRow& b) {
                       return a.table != b.table ? a.table < b.table : a.handle < b.handle;
                     });
  }

  std::int32_t ReadProject(IMemDataSet* ds) override { return Read("ReadProject", E::Project, -1, ds); }
  // The handle argument is ignored: -1 asks for all rows of the table.
  std::int32_t ReadJBXX(std::int32_t, IMemDataSet* ds) override { return Read("ReadJBXX", E::JBXX, -1, ds); }
// The name becomes the method, the table and the operation text, so JZBF gives ReadJZBF, E::JZBF
// and "ReadJZBF". To make an operation fail, failIn must hold that full text, in the same case.
#define MORVEX_FAKE_READ(name) \
  std::int32_t Read##name(std::int32_t h, IMemDataSet* ds) override { return Read("Read" #name, E::name, h, ds); }
  MORVEX_FAKE_READ(JZBF)
  MORVEX_FAKE_READ(JZBF_DEHL)
  MORVEX_FAKE_READ(JZBF_DEQF)
  MORVEX_FAKE_READ(JDBF)
  MORVEX_FAKE_READ(JDBF_DEHL)
  MORVEX_FAKE_READ(JDBF_DEQF)
  MORVEX_FAKE_READ(JSBF)
  MORVEX_FAKE_READ(JSBF_DEHL)
  MORVEX_FAKE_READ(JSBF_DEQF)
  MORVEX_FAKE_READ(CSXM)
  MORVEX_FAKE_READ(CSXM_DEHL)
  MORVEX_FAKE_READ(CSXM_DEQF)
  MORVEX_FAKE_READ(QTXM)
  MORVEX_FAKE_READ(LXXM)
  MORVEX_FAKE_READ(GCHZ)
  MORVEX_FAKE_READ(ZYCL)
  MORVEX_FAKE_READ(CJHZ)
  MORVEX_FAKE_READ(JGCL)
  MORVEX_FAKE_READ(JGJX)
  MORVEX_FAKE_READ(PHB)
  MORVEX_FAKE_READ(PHB_CL)
  MORVEX_FAKE_READ(JXTB)
  MORVEX_FAKE_READ(JXTB_CL)
  MORVEX_FAKE_READ(FDJ)
  MORVEX_FAKE_READ(SDJ)
  MORVEX_FAKE_READ(DDJ)
  MORVEX_FAKE_READ(SSL)
  MORVEX_FAKE_READ(SSLGX)
#undef MORVEX_FAKE_READ

 private:
  // Appends the rows of `table` under `parent` (all rows for -1) to `ds`.
  std::int32_t Read(const char* operation, E table, std::int32_t parent, IMemDataSet* ds) {
    // Checked before anything else, so a planned failure leaves the data set as it was.
    if (failIn_ == operation) throw std::runtime_error(std::string("stand-in reader: ") + operation + " failed");
    if (ds == nullptr) throw std::runtime_error("stand-in reader: no data set");
    const TableDef& def = ExchangeTableDef(table);
    const std::int32_t fields = ds->FieldCount();
    // All fields are checked before the first Append, so an unknown name throws without leaving
    // half the rows behind. RECID is let through although the table need not have it.
    for (std::int32_t f = 0; f < fields; ++f) {
      const char* name = ds->FieldName(f);
      if (!SameNoCase("RECID", name) && def.FindColumn(name) < 0)
        throw std::runtime_error(std::string("表[") + def.name + "]中没有字段[" + name + "]");
    }
    for (const FakeExchangeRow& row : rows_) {
      // Only a negative parent means all rows; 0 selects the rows whose parent is 0.
      if (row.table != table || (parent >= 0 && row.parent != parent)) continue;
      ds->Append();
      for (std::int32_t f = 0; f < fields; ++f) {
        const char* name = ds->FieldName(f);
        if (SameNoCase("RECID", name)) continue;
        // Handle and PHandle come from the row itself, so a pair with one of these names in values
        // has no effect.
        if (SameNoCase("Handle", name)) {
          ds->SetInteger(f, row.handle);
          continue;
        }
        if (SameNoCase("PHandle", name)) {
          ds->SetInteger(f, row.parent);
          continue;
        }
        // If a name occurs twice in values, the first one counts. A name that is missing gives
        // null, while one with an empty value gives an empty text.
        auto value = std::find_if(row.values.begin(), row.values.end(),
                                  [&](const auto& v) { return SameNoCase(v.first, name); });
        if (value == row.values.end())
          ds->SetNull(f);
        else
          ds->SetText(f, value->second.c_str());
      }
      ds->Post();
    }
    return 0;
  }

  std::vector<FakeExchangeRow> rows_;
  std::string failIn_;
  LiveMark live_;
};

// Empty parts are kept: "a", two tabs and "b" give three parts. Even an empty line gives one part,
// so the result always has a first element.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return parts;
}

}  // namespace

I_Exterior* NewFakeExterior(std::vector<FakeExchangeRow> rows, std::string failIn) {
  return new FakeExterior(std::move(rows), std::move(failIn));
}

// The object offers IUnknownLike but not I_Exterior, for callers that must cope with a result that
// is no reader.
IUnknownLike* NewObjectWithoutReader() { return new ObjectWithoutReader(); }

int LiveFakeObjects() { return g_live; }

// A row line holds, between tabs, the word row, the table, the handle, the parent and then
// name=value pairs, such as row, JBXX, 1, 0, Name=x. Lines with another first word go to other,
// split but unchecked, or are dropped if it is null. A malformed row line throws, so no partial
// list is returned.
std::vector<FakeExchangeRow> ParseFakeRows(const std::string& text,
                                           std::vector<std::vector<std::string>>* other) {
  std::vector<FakeExchangeRow> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline leaves the carriage return of a Windows line end, which would otherwise become part
    // of the last value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts = SplitTabs(line);
    if (parts[0] != "row") {
      if (other != nullptr) other->push_back(std::move(parts));
      continue;
    }
    FakeExchangeRow row;
    // With fewer than four parts the table stays null, and the test below stops there before it
    // reads parts 2 and 3.
    const TableDef* table = parts.size() >= 4 ? FindExchangeTable(parts[1]) : nullptr;
    if (table == nullptr || !TryStrToInt(parts[2], row.handle) || !TryStrToInt(parts[3], row.parent))
      throw std::runtime_error("stand-in rows: bad line: " + line);
    row.table = table->id;
    for (std::size_t i = 4; i < parts.size(); ++i) {
      // Splits at the first equals sign, so "Remark=a=b" gives Remark and "a=b". A tab at the end
      // of the line makes an empty part, which has no sign and throws.
      const std::size_t eq = parts[i].find('=');
      if (eq == std::string::npos) throw std::runtime_error("stand-in rows: bad value: " + parts[i]);
      row.values.emplace_back(parts[i].substr(0, eq), parts[i].substr(eq + 1));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace morvex::importtest
