// Exterior: an exchange file into the temporary database, and the reader over it.
#include "exchange/exterior.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "exchange/exchange_env.h"
#include "exchange/section_import.h"
#include "exchange/temp_database.h"
#include "platform/error.h"

namespace morvex::exchange {
namespace {

using E = ExchangeTable;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsRecId(const char* name) {
  static const char kRecId[] = "RECID";
  for (int i = 0; i < 5; ++i)
    if (!name[i] || Upper(name[i]) != kRecId[i]) return false;
  return name[5] == '\0';
}

// Any error that leaves the library leaves it as a plain std::runtime_error:
// its type information then does not live in the module.
template <class F>
auto Guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  } catch (...) {
    throw std::runtime_error("数据交换库发生未知错误");
  }
}

// The reader: owns the database file and deletes it with its last reference.
class TExterior : public RefCounted<TExterior, I_Exterior> {
 public:
  explicit TExterior(std::string fileName) : fileName_(std::move(fileName)) {}
  virtual ~TExterior() {
    database_.reset();
    std::error_code ec;
    std::filesystem::remove(fileName_, ec);
  }

 protected:
  std::string fileName_;
  std::unique_ptr<TDataBaseFile> database_;
};

class TXMLExterior final : public TExterior {
 public:
  explicit TXMLExterior(std::string fileName) : TExterior(std::move(fileName)) {
    database_ = std::make_unique<TDataBaseFile>(fileName_);
  }

  std::int32_t ReadProject(IMemDataSet* ds) override { return Read(E::Project, std::nullopt, ds); }
  std::int32_t ReadJBXX(std::int32_t, IMemDataSet* ds) override {
    return Read(E::JBXX, std::nullopt, ds);
  }
#define MORVEX_READ(name) \
  std::int32_t Read##name(std::int32_t h, IMemDataSet* ds) override { return Read(E::name, h, ds); }
  MORVEX_READ(JZBF)
  MORVEX_READ(JZBF_DEHL)
  MORVEX_READ(JZBF_DEQF)
  MORVEX_READ(JDBF)
  MORVEX_READ(JDBF_DEHL)
  MORVEX_READ(JDBF_DEQF)
  MORVEX_READ(JSBF)
  MORVEX_READ(JSBF_DEHL)
  MORVEX_READ(JSBF_DEQF)
  MORVEX_READ(CSXM)
  MORVEX_READ(CSXM_DEHL)
  MORVEX_READ(CSXM_DEQF)
  MORVEX_READ(QTXM)
  MORVEX_READ(LXXM)
  MORVEX_READ(GCHZ)
  MORVEX_READ(ZYCL)
  MORVEX_READ(CJHZ)
  MORVEX_READ(JGCL)
  MORVEX_READ(JGJX)
  MORVEX_READ(PHB)
  MORVEX_READ(PHB_CL)
  MORVEX_READ(JXTB)
  MORVEX_READ(JXTB_CL)
  MORVEX_READ(FDJ)
  MORVEX_READ(SDJ)
  MORVEX_READ(DDJ)
  MORVEX_READ(SSL)
  MORVEX_READ(SSLGX)
#undef MORVEX_READ

 private:
  // Appends the rows of `table` (all, or those under `parent`) to `ds`: each data
  // set field but "RECID" takes the column of the same name.
  std::int32_t Read(E table, std::optional<std::int32_t> parent, IMemDataSet* ds) {
    return Guarded([&] {
      if (!ds) throw Error("没有给出数据集");
      const TableDef& def = ExchangeTableDef(table);
      TDataBaseFile::Cursor rows = database_->OpenTable(table, parent);
      std::vector<int> columns;  // per data set field: the column, or -1 for RECID
      bool mapped = false;
      while (rows.Next()) {
        if (!mapped) {
          // Fields are matched on the first row, so that an empty table never fails.
          mapped = true;
          std::int32_t count = ds->FieldCount();
          for (std::int32_t f = 0; f < count; ++f) {
            const char* name = ds->FieldName(f);
            if (IsRecId(name)) {
              columns.push_back(-1);
              continue;
            }
            int column = def.FindColumn(name);
            if (column < 0)
              throw Error(std::string("表[") + def.name + "]中没有字段[" + name + "]");
            columns.push_back(column);
          }
        }
        ds->Append();
        for (std::size_t f = 0; f < columns.size(); ++f) {
          int c = columns[f];
          if (c < 0) continue;
          std::int32_t field = static_cast<std::int32_t>(f);
          if (rows.IsNull(c)) {
            ds->SetNull(field);
            continue;
          }
          switch (def.columns[c].type) {
            case ColumnType::kHandle:
            case ColumnType::kInt:
              ds->SetInteger(field, static_cast<std::int32_t>(rows.Integer(c)));
              break;
            case ColumnType::kDouble: ds->SetFloat(field, rows.Float(c)); break;
            case ColumnType::kBit: ds->SetBoolean(field, rows.Integer(c) != 0); break;
            case ColumnType::kVarchar:
            case ColumnType::kText:
            case ColumnType::kGuid:
              ds->SetText(field, std::string(rows.Text(c)).c_str());
              break;
          }
        }
        ds->Post();
      }
      return 0;
    });
  }
};

}  // namespace

IUnknownLike* OpenExteriorReader(const std::string& databaseFile) {
  auto* reader = new TXMLExterior(databaseFile);
  reader->AddRef();
  return reader;
}

IUnknownLike* RunExterior(IDataPush* push, const std::string& fileName) {
  if (!push) throw Error("没有给出工程数据接口");
  const RefPtr<IDataPush> holdPush(push);  // held for the length of the call
  std::string path = ProgramFolder() + "IOTemp.mdb";

  // A database left by an earlier run must go: rows of that run must never be
  // read back into the project.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
    throw Error("无法删除上次导入留下的临时数据库文件：" + path);

  RefPtr<IDataProvider> provider;
  {
    TDataBaseFile database(path);
    database.BeginTransaction();  // the 30 statements in one go; a failed one is still only logged
    database.CreateTables();
    database.Commit();
    provider = RefPtr<IDataProvider>::Adopt(push->GetProvider());
    if (!provider) throw Error("没有取得工程数据接口");
    TXMLUnionData union_(database, fileName, provider.get());
    union_.ImportAll();
    // The indexes over the rows of the whole file, each built in one pass.
    database.BeginTransaction();
    database.CreateIndexes();
    database.Commit();
  }
  IUnknownLike* reader = OpenExteriorReader(path);
  return reader;
}

}  // namespace morvex::exchange
