// The project side of the exchange benchmark, over rows held in memory. Every field of
// the library's data set is set for every row, as the program's provider does.
#include "bench/exchange/bench_project.h"

#include <map>
#include <string>
#include <vector>

#include "platform/guid.h"

namespace morvex::bench {
namespace {

struct Row {
  std::string uid, key;
};
struct Project {
  std::map<std::string, std::vector<Row>> tables;  // by operation, with the key field's name
  std::map<std::string, std::string> keyField;
};

class Provider final : public IDataProvider {
 public:
  explicit Provider(const Project& p) : p_(p) {}
  std::int32_t QueryInterface(const Guid&, void** o) override {
    *o = nullptr;
    return kResultNoInterface;
  }
  std::uint32_t AddRef() override { return ++n_; }
  std::uint32_t Release() override {
    std::uint32_t left = --n_;
    if (!left) delete this;
    return left;
  }
#define FILL(name) \
  std::int32_t Fill##name(std::int32_t, IMemDataSet* ds) override { return Fill(#name, ds); }
  std::int32_t ReservedFill1(std::int32_t, IMemDataSet*) override { return 0; }
  std::int32_t ReservedFill2(std::int32_t, IMemDataSet*) override { return 0; }
  FILL(JBXX) FILL(JZBF) FILL(JZBF_DEHL) FILL(JZBF_DEQF) FILL(JDBF) FILL(JDBF_DEHL) FILL(JDBF_DEQF)
  FILL(JSBF) FILL(JSBF_DEHL) FILL(JSBF_DEQF) FILL(CSXM) FILL(CSXM_DEHL) FILL(CSXM_DEQF) FILL(QTXM)
  FILL(LXXM) FILL(GCHZ) FILL(ZYCL) FILL(CJHZ) FILL(JGCL) FILL(JGJX) FILL(PHB) FILL(JXTB) FILL(FDJ)
  FILL(SDJ) FILL(DDJ) FILL(SSL) FILL(SSLGX)
#undef FILL

 private:
  std::int32_t Fill(const char* table, IMemDataSet* ds) {
    if (!ds || !ds->Active()) return -1;
    auto it = p_.tables.find(table);
    if (it == p_.tables.end()) return 0;
    std::int32_t keyIndex = ds->FindField(p_.keyField.at(table).c_str());
    std::int32_t fields = ds->FieldCount();
    std::int32_t i = 0;
    for (const Row& row : it->second) {
      ds->Append();
      ds->SetInteger(0, ++i);
      ds->SetText(1, row.uid.c_str());
      for (std::int32_t f = 2; f < fields; ++f) {
        if (f == keyIndex) ds->SetText(f, row.key.c_str());
        else if (ds->FieldKind(f) == FieldType::kFloat) ds->SetFloat(f, 1.5);
        else if (ds->FieldKind(f) == FieldType::kInteger) ds->SetInteger(f, 1);
        else ds->SetText(f, "项目文本");
      }
      ds->Post();
    }
    return 0;
  }
  const Project& p_;
  std::uint32_t n_ = 0;
};

class Push final : public IDataPush {
 public:
  explicit Push(Project p) : p_(std::move(p)) {}
  std::int32_t QueryInterface(const Guid&, void** o) override {
    *o = nullptr;
    return kResultNoInterface;
  }
  std::uint32_t AddRef() override { return ++n_; }
  std::uint32_t Release() override {
    std::uint32_t left = --n_;
    if (!left) delete this;
    return left;
  }
  IDataProvider* GetProvider() override {
    auto* p = new Provider(p_);
    p->AddRef();
    return p;
  }

 private:
  Project p_;
  std::uint32_t n_ = 0;
};

}  // namespace

IDataPush* NewBenchPush(const ExchangeFileKeys& keys, const std::string&) {
  Project p;
  auto add = [&](const char* table, const char* field, const std::vector<std::string>& ks) {
    p.keyField[table] = field;
    auto& rows = p.tables[table];
    for (std::size_t i = 0; i < ks.size(); i += 2) rows.push_back({GuidToString(NewGuid()), ks[i]});
  };
  add("JBXX", "Variable", keys.basicVariables);
  add("JZBF", "Variable", keys.billVariables);
  add("QTXM", "Name", keys.otherNames);
  add("GCHZ", "Name", keys.summaryNames);
  add("ZYCL", "Code", keys.materialCodes);
  add("JGCL", "Name", keys.suppliedMaterials);
  add("JGJX", "Name", keys.suppliedMachines);
  auto* push = new Push(std::move(p));
  push->AddRef();
  return push;
}

}  // namespace morvex::bench
