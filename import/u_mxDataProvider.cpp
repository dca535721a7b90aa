// TDataPush and TDataProvider: the open project's rows for the data-exchange library.
#include "import/u_mxDataProvider.h"

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "data/mx_database.h"
#include "data/record_fields.h"
#include "import/provider_fields.h"

namespace morvex {
namespace {

class TDataProvider final : public RefCounted<TDataProvider, IDataProvider> {
 public:
  explicit TDataProvider(TMXDataBase& project) : project_(project) {}

  std::int32_t ReservedFill1(std::int32_t, IMemDataSet*) override { return kFillOk; }
  std::int32_t ReservedFill2(std::int32_t, IMemDataSet*) override { return kFillOk; }
#define MORVEX_FILL(name)                                           \
  std::int32_t Fill##name(std::int32_t, IMemDataSet* ds) override { \
    return Fill(ExchangeTable::name, ds);                           \
  }
#define MORVEX_NOTHING(name) \
  std::int32_t Fill##name(std::int32_t, IMemDataSet*) override { return kFillOk; }
  MORVEX_FILL(JBXX)
  MORVEX_FILL(JZBF)
  MORVEX_NOTHING(JZBF_DEHL)
  MORVEX_NOTHING(JZBF_DEQF)
  MORVEX_FILL(JDBF)
  MORVEX_NOTHING(JDBF_DEHL)
  MORVEX_NOTHING(JDBF_DEQF)
  MORVEX_FILL(JSBF)
  MORVEX_NOTHING(JSBF_DEHL)
  MORVEX_NOTHING(JSBF_DEQF)
  MORVEX_FILL(CSXM)
  MORVEX_NOTHING(CSXM_DEHL)
  MORVEX_NOTHING(CSXM_DEQF)
  MORVEX_FILL(QTXM)
  MORVEX_FILL(LXXM)
  MORVEX_FILL(GCHZ)
  MORVEX_FILL(ZYCL)
  MORVEX_FILL(CJHZ)
  MORVEX_FILL(JGCL)
  MORVEX_FILL(JGJX)
  MORVEX_FILL(PHB)
  MORVEX_FILL(JXTB)
  MORVEX_FILL(FDJ)
  MORVEX_FILL(SDJ)
  MORVEX_FILL(DDJ)
  MORVEX_FILL(SSL)
  MORVEX_FILL(SSLGX)
#undef MORVEX_FILL
#undef MORVEX_NOTHING

 private:
  // The fill rule: every item of the list, in list order, numbered from 1 in
  // "Handle", its key in "UID", then the table's fields in order. A field that
  // cannot be set ends that row's fields (result 1001); the row is still posted.
  std::int32_t Fill(ExchangeTable table, IMemDataSet* ds) {
    if (!ds || !ds->Active()) return kFillNoDataSet;
    const ProviderFill fill = ProviderFillOf(table);
    TDataList& list = *project_.ListByKey(fill.projectTable);
    const RecordLayout& layout = list.Layout();

    // The fields once per call: the record's descriptor and the data set's position.
    struct Target {
      const FieldDesc* field;
      std::int32_t index;  // -1: the data set lacks it
    };
    std::vector<Target> targets;
    targets.push_back({&FieldByName(layout, "UID"), ds->FindField("UID")});
    for (const char* name : fill.fields) targets.push_back({&FieldByName(layout, name), ds->FindField(name)});
    const std::int32_t handleIndex = ds->FindField("Handle");

    std::int32_t result = kFillOk;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* record = list.Items(i)->Buffer();
      ds->Append();
      try {
        if (handleIndex < 0) throw std::invalid_argument("Handle");
        ds->SetInteger(handleIndex, i + 1);
        for (const Target& t : targets) {
          if (t.index < 0) throw std::invalid_argument(std::string(t.field->name));
          Set(*ds, t.index, *t.field, record);
        }
      } catch (const std::exception&) {
        result = kFillFieldFailed;
      }
      ds->Post();
    }
    return result;
  }

  // One value: texts unchanged (a bill item's memo texts up to their NUL), numbers
  // unchanged (the empty-number marker included), flags as Booleans.
  static void Set(IMemDataSet& ds, std::int32_t index, const FieldDesc& field,
                  const std::uint8_t* record) {
    switch (field.kind) {
      case FieldKind::Guid:
      case FieldKind::Text:
      case FieldKind::ZText:
        ds.SetText(index, GetFieldText(field, record).c_str());
        break;
      case FieldKind::Float: ds.SetFloat(index, GetFieldNumber(field, record)); break;
      case FieldKind::Int32:
        ds.SetInteger(index, static_cast<std::int32_t>(GetFieldNumber(field, record)));
        break;
      case FieldKind::Flag: ds.SetBoolean(index, GetFieldFlag(field, record)); break;
    }
  }

  TMXDataBase& project_;
};

class TDataPush final : public RefCounted<TDataPush, IDataPush> {
 public:
  explicit TDataPush(TMXDataBase& project) : project_(project) {}

  IDataProvider* GetProvider() override {
    // The file holds what the lists hold when the library reads, and a failed import
    // loads the project back from it. It need not reach the disk: the working folder's
    // project is made anew from its package whenever the project is opened, and the
    // project window saved the package before the import began.
    project_.SaveAll({}, /*syncToDisk=*/false);
    return NewDataProvider(project_);
  }

 private:
  TMXDataBase& project_;
};

}  // namespace

IDataPush* NewDataPush(TMXDataBase& project) {
  auto* push = new TDataPush(project);
  push->AddRef();
  return push;
}

IDataProvider* NewDataProvider(TMXDataBase& project) {
  auto* provider = new TDataProvider(project);
  provider->AddRef();
  return provider;
}

}  // namespace morvex
