// Test support for the data-exchange library.
#include "tests/exchange/exchange_test_support.h"

#include <regex>

#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::testing {
namespace {

// Shared by both fake classes: each constructor adds one and each destructor takes one away, so a
// value above zero at the end of a test means that some reference was not released. It is a plain
// int, so the fakes must not be created or released on several threads at once.
int g_live = 0;

class FakeProvider final : public RefCounted<FakeProvider, IDataProvider> {
 public:
  explicit FakeProvider(FakeProject& project) : project_(project) { ++g_live; }
  ~FakeProvider() { --g_live; }

  std::int32_t ReservedFill1(std::int32_t, IMemDataSet*) override { return 0; }
  std::int32_t ReservedFill2(std::int32_t, IMemDataSet*) override { return 0; }
// The # operator turns the argument into the table name: FAKE_FILL(JBXX) defines FillJBXX, which
// calls Fill("JBXX", ds). That name has to equal the key a test uses in FakeProject::tables and
// failOn.
#define FAKE_FILL(name) \
  std::int32_t Fill##name(std::int32_t, IMemDataSet* ds) override { return Fill(#name, ds); }
// These overrides return 0 without going through Fill, so they leave no entry in fillCalls and the
// call counts in the tests do not include them.
#define FAKE_NOTHING(name) \
  std::int32_t Fill##name(std::int32_t, IMemDataSet*) override { return 0; }
  FAKE_FILL(JBXX)
  FAKE_FILL(JZBF)
  FAKE_NOTHING(JZBF_DEHL)
  FAKE_NOTHING(JZBF_DEQF)
  FAKE_FILL(JDBF)
  FAKE_NOTHING(JDBF_DEHL)
  FAKE_NOTHING(JDBF_DEQF)
  FAKE_FILL(JSBF)
  FAKE_NOTHING(JSBF_DEHL)
  FAKE_NOTHING(JSBF_DEQF)
  FAKE_FILL(CSXM)
  FAKE_NOTHING(CSXM_DEHL)
  FAKE_NOTHING(CSXM_DEQF)
  FAKE_FILL(QTXM)
  FAKE_FILL(LXXM)
  FAKE_FILL(GCHZ)
  FAKE_FILL(ZYCL)
  FAKE_FILL(CJHZ)
  FAKE_FILL(JGCL)
  FAKE_FILL(JGJX)
  FAKE_FILL(PHB)
  FAKE_FILL(JXTB)
  FAKE_FILL(FDJ)
  FAKE_FILL(SDJ)
  FAKE_FILL(DDJ)
  FAKE_FILL(SSL)
  FAKE_FILL(SSLGX)
#undef FAKE_FILL
#undef FAKE_NOTHING

 private:
  // The provider's fill rule over the fake rows.
  std::int32_t Fill(const std::string& table, IMemDataSet* ds) {
    // Recorded before the checks below, so a call that throws or gets a closed data set is counted
    // too.
    project_.fillCalls.push_back(table);
    if (project_.failOn == table) throw std::runtime_error("provider failed");
    // A null or closed data set gives -1, whereas a table the test did not set up gives 0 and adds
    // no rows.
    if (!ds || !ds->Active()) return -1;
    std::int32_t result = 0;
    auto it = project_.tables.find(table);
    if (it == project_.tables.end()) return 0;
    std::int32_t i = 0;
    for (const FakeRow& row : it->second) {
      ds->Append();
      try {
        // Handles run from 1 in row order and start again with each call.
        ds->SetInteger(FieldIndexOrThrow(*ds, "Handle"), ++i);
        ds->SetText(FieldIndexOrThrow(*ds, "UID"), row.uid.c_str());
        for (const auto& [name, value] : row.fields) {
          std::int32_t f = FieldIndexOrThrow(*ds, name.c_str());
          if (std::holds_alternative<std::monostate>(value)) ds->SetNull(f);
          else if (auto* v = std::get_if<std::int32_t>(&value)) ds->SetInteger(f, *v);
          else if (auto* d = std::get_if<double>(&value)) ds->SetFloat(f, *d);
          else if (auto* s = std::get_if<std::string>(&value)) ds->SetText(f, s->c_str());
          else ds->SetBoolean(f, std::get<bool>(value));
        }
      } catch (const std::exception&) {
        // A field the data set lacks ends the filling of this row only. The fields set before it
        // stay, the row is still posted below, and the loop goes on; the result 1001 tells the
        // caller.
        result = 1001;
      }
      ds->Post();
    }
    return result;
  }

  FakeProject& project_;
};

class FakePush final : public RefCounted<FakePush, IDataPush> {
 public:
  explicit FakePush(FakeProject& project) : project_(project) { ++g_live; }
  ~FakePush() { --g_live; }

  IDataProvider* GetProvider() override {
    ++project_.getProviderCalls;
    if (project_.failGetProvider) throw std::runtime_error("保存工程失败");
    auto* p = new FakeProvider(project_);
    // This reference belongs to the caller, who must release it, or LiveFakeObjects stays above
    // zero.
    p->AddRef();
    return p;
  }

 private:
  FakeProject& project_;
};

}  // namespace

int LiveFakeObjects() { return g_live; }

// The push and the providers it hands out keep a reference to the project, not a copy, so the
// project must outlive them all.
IDataPush* NewFakePush(FakeProject& project) {
  auto* p = new FakePush(project);
  p->AddRef();
  return p;
}

// The folder must end in a separator, since the file name is simply appended. The prefix is
// compared with the raw bytes before decoding, so an ASCII prefix works whatever the rest of the
// line holds.
std::vector<std::string> LogLines(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  if (!testsupport::Exists(folder + "MORVEXLog.txt")) return out;
  for (const auto& l : testsupport::ReadLines(folder + "MORVEXLog.txt"))
    if (l.rfind(prefix, 0) == 0) out.push_back(FromGbk(l));
  return out;
}

// Fields are added in column order, so field numbers follow the schema. The fields have to be in
// place before Open.
std::unique_ptr<MemDataSet> TableDataSet(ExchangeTable table) {
  auto ds = std::make_unique<MemDataSet>();
  for (const ColumnDef& c : ExchangeTableDef(table).columns) {
    switch (c.type) {
      case ColumnType::kHandle:
      case ColumnType::kInt: ds->AddField(c.name, FieldType::kInteger); break;
      case ColumnType::kDouble: ds->AddField(c.name, FieldType::kFloat); break;
      case ColumnType::kBit: ds->AddField(c.name, FieldType::kBoolean); break;
      default: ds->AddField(c.name, FieldType::kMemo); break;
    }
  }
  ds->Open();
  return ds;
}

// The project table has no handle parameter, so h is ignored there. A new table needs a case here,
// or reading it silently adds no rows.
void ReadThrough(I_Exterior& r, ExchangeTable table, std::int32_t h, IMemDataSet& ds) {
  using E = ExchangeTable;
  switch (table) {
    case E::Project: r.ReadProject(&ds); break;
    case E::JBXX: r.ReadJBXX(h, &ds); break;
    case E::JZBF: r.ReadJZBF(h, &ds); break;
    case E::JZBF_DEHL: r.ReadJZBF_DEHL(h, &ds); break;
    case E::JZBF_DEQF: r.ReadJZBF_DEQF(h, &ds); break;
    case E::JDBF: r.ReadJDBF(h, &ds); break;
    case E::JDBF_DEHL: r.ReadJDBF_DEHL(h, &ds); break;
    case E::JDBF_DEQF: r.ReadJDBF_DEQF(h, &ds); break;
    case E::JSBF: r.ReadJSBF(h, &ds); break;
    case E::JSBF_DEHL: r.ReadJSBF_DEHL(h, &ds); break;
    case E::JSBF_DEQF: r.ReadJSBF_DEQF(h, &ds); break;
    case E::CSXM: r.ReadCSXM(h, &ds); break;
    case E::CSXM_DEHL: r.ReadCSXM_DEHL(h, &ds); break;
    case E::CSXM_DEQF: r.ReadCSXM_DEQF(h, &ds); break;
    case E::QTXM: r.ReadQTXM(h, &ds); break;
    case E::LXXM: r.ReadLXXM(h, &ds); break;
    case E::GCHZ: r.ReadGCHZ(h, &ds); break;
    case E::ZYCL: r.ReadZYCL(h, &ds); break;
    case E::CJHZ: r.ReadCJHZ(h, &ds); break;
    case E::JGCL: r.ReadJGCL(h, &ds); break;
    case E::JGJX: r.ReadJGJX(h, &ds); break;
    case E::PHB: r.ReadPHB(h, &ds); break;
    case E::PHB_CL: r.ReadPHB_CL(h, &ds); break;
    case E::JXTB: r.ReadJXTB(h, &ds); break;
    case E::JXTB_CL: r.ReadJXTB_CL(h, &ds); break;
    case E::FDJ: r.ReadFDJ(h, &ds); break;
    case E::SDJ: r.ReadSDJ(h, &ds); break;
    case E::DDJ: r.ReadDDJ(h, &ds); break;
    case E::SSL: r.ReadSSL(h, &ds); break;
    case E::SSLGX: r.ReadSSLGX(h, &ds); break;
  }
}

std::map<std::string, std::string> RowTexts(MemDataSet& ds, std::int32_t row) {
  std::map<std::string, std::string> out;
  for (std::int32_t f = 0; f < ds.FieldCount(); ++f) {
    std::string text;
    // Null is tested first so that it stays distinct from an empty text, which comes out as two
    // quotes.
    if (ds.IsNull(row, f)) text = "NULL";
    else if (ds.FieldKind(f) == FieldType::kMemo || ds.FieldKind(f) == FieldType::kText)
      text = "'" + ds.Text(row, f) + "'";
    else if (ds.FieldKind(f) == FieldType::kBoolean) text = ds.GetBoolean(row, f) ? "true" : "false";
    else text = ds.Text(row, f);
    out[ds.FieldName(f)] = text;
  }
  return out;
}

bool IsUpperGuid(const std::string& text) {
  // Built once and reused by later calls. Lower-case digits fail: {7a7a7a7a-...} does not match,
  // {7A7A7A7A-...} does.
  static const std::regex re("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
  return std::regex_match(text, re);
}

}  // namespace morvex::testing
