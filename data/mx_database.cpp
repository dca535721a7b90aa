// The open project in memory: the 22 table lists and their container file.
#include "data/mx_database.h"

#include <filesystem>

namespace morvex {
namespace {

// Holds a project as one list per table and moves all lists together between memory and the
// container file. This array fixes the order of the tables and their save texts; Tables joins it
// with ListByKey, and clearing, loading, reloading and saving all go through the result. The
// database owns the lists and the file object, and hands out plain pointers. A new key here needs
// a branch in ListByKey as well, since the loops use the lists without a null test.
constexpr TTableInfo kTableOrder[22] = {
    {"JBXX", "正在保存基本信息数据..."},
    {"FLSZ", "正在保存费率设置数据..."},
    {"GCHZ", "正在保存工程汇总数据..."},
    {"QTXM", "正在保存其他项目数据..."},
    {"LXXM", "正在保存零星项目数据..."},
    {"JZGC", "正在保存建筑工程数据..."},
    {"JDGC", "正在保存机电工程数据..."},
    {"JSGC", "正在保存金属工程数据..."},
    {"CSXM", "正在保存措施项目数据..."},
    {"ZYCL", "正在保存主要材料数据..."},
    {"CJHZ", "正在保存材机汇总数据..."},
    {"JGCL", "正在保存甲供材料数据..."},
    {"JGJX", "正在保存甲供机械数据..."},
    {"PHB", "正在保存配合比数据..."},
    {"PHBCL", "正在保存配合比材料数据..."},
    {"JXTB", "正在保存机械台班数据..."},
    {"JXTBCL", "正在保存机械台班材料数据..."},
    {"FDJ", "正在保存风单价数据..."},
    {"SDJ", "正在保存水单价数据..."},
    {"DDJ", "正在保存电电价数据..."},
    {"SSL", "正在保存砂石料单价数据..."},
    {"SSLGX", "正在保存砂石料工序数据..."},
};

}  // namespace

// Construction only creates empty lists and attaches the file; the rows arrive with LoadAll.
TMXDataBase::TMXDataBase(const std::string& fileName)
    : JBXX_(std::make_unique<TJBXXDataList>()),
      FLSZ_(std::make_unique<TFeeCalDataList>()),
      PHB_(std::make_unique<TPHBCalDataList>()),
      PHBCL_(std::make_unique<TPHBCLDataList>()),
      JXTB_(std::make_unique<TConstructDataList>()),
      JXTBCL_(std::make_unique<TConstructCLDataList>()),
      GCHZ_(std::make_unique<TOOUnitDataList>()),
      QTXM_(std::make_unique<TOOUnitDataList>()),
      LXXM_(std::make_unique<TOOUnitDataList>()),
      JZGC_(std::make_unique<TFBFXDataList>()),
      JDGC_(std::make_unique<TFBFXDataList>()),
      JSGC_(std::make_unique<TFBFXDataList>()),
      CSXM_(std::make_unique<TFBFXDataList>()),
      ZYCL_(std::make_unique<TRCJUnitDataList>()),
      CJHZ_(std::make_unique<TRCJUnitDataList>()),
      JGCL_(std::make_unique<TRCJUnitDataList>()),
      JGJX_(std::make_unique<TRCJUnitDataList>()),
      FDJ_(std::make_unique<TFSDDataList>()),
      SDJ_(std::make_unique<TFSDDataList>()),
      DDJ_(std::make_unique<TFSDDataList>()),
      SSL_(std::make_unique<TSSLDataList>()),
      SSLGX_(std::make_unique<TSSLGXDataList>()) {
  // A missing name leads to a new container, so a caller that needs an existing file must test for
  // it first, as ReviseFindings does.
  std::error_code ec;
  if (std::filesystem::exists(fileName, ec))
    fileIO_ = std::make_unique<TFileIO>(fileName);
  else
    fileIO_ = TFileIO::CreateNew(fileName);
}

// The explicit resets fix the order of destruction whatever the order of the member declarations:
// the lists go first, the file object last.
TMXDataBase::~TMXDataBase() {
  JBXX_.reset();
  FLSZ_.reset();
  PHB_.reset();
  PHBCL_.reset();
  JXTB_.reset();
  JXTBCL_.reset();
  GCHZ_.reset();
  QTXM_.reset();
  LXXM_.reset();
  JZGC_.reset();
  JDGC_.reset();
  JSGC_.reset();
  CSXM_.reset();
  ZYCL_.reset();
  CJHZ_.reset();
  JGCL_.reset();
  JGJX_.reset();
  FDJ_.reset();
  SDJ_.reset();
  DDJ_.reset();
  SSL_.reset();
  SSLGX_.reset();
  fileIO_.reset();
}

// The span refers to a constant of static duration, so it stays valid without any database object.
std::span<const TTableInfo> TMXDataBase::TableOrder() { return kTableOrder; }

// The pointer is borrowed and ends with the database. Only exact table keys match: a finding key
// such as "LXGZ" gives nullptr here and must first pass through FindingKeyTable.
TDataList* TMXDataBase::ListByKey(std::string_view key) {
  if (key == "JBXX") return JBXX_.get();
  if (key == "FLSZ") return FLSZ_.get();
  if (key == "GCHZ") return GCHZ_.get();
  if (key == "QTXM") return QTXM_.get();
  if (key == "LXXM") return LXXM_.get();
  if (key == "JZGC") return JZGC_.get();
  if (key == "JDGC") return JDGC_.get();
  if (key == "JSGC") return JSGC_.get();
  if (key == "CSXM") return CSXM_.get();
  if (key == "ZYCL") return ZYCL_.get();
  if (key == "CJHZ") return CJHZ_.get();
  if (key == "JGCL") return JGCL_.get();
  if (key == "JGJX") return JGJX_.get();
  if (key == "PHB") return PHB_.get();
  if (key == "PHBCL") return PHBCL_.get();
  if (key == "JXTB") return JXTB_.get();
  if (key == "JXTBCL") return JXTBCL_.get();
  if (key == "FDJ") return FDJ_.get();
  if (key == "SDJ") return SDJ_.get();
  if (key == "DDJ") return DDJ_.get();
  if (key == "SSL") return SSL_.get();
  if (key == "SSLGX") return SSLGX_.get();
  return nullptr;
}

// Pairs each key with this object's list, at the same index as in kTableOrder. The references are
// borrowed, so the array must not outlive the database.
std::array<TTableRef, 22> TMXDataBase::Tables() {
  std::array<TTableRef, 22> tables;
  for (std::size_t i = 0; i < tables.size(); ++i)
    tables[i] = {kTableOrder[i].key, ListByKey(kTableOrder[i].key), kTableOrder[i].progressText};
  return tables;
}

void TMXDataBase::ClearAll() {
  for (const TTableRef& t : Tables()) t.list->Clear();
}

// Loads all or nothing: if reading fails, the lists are emptied and the exception goes on to the
// caller, so no half-read project remains.
void TMXDataBase::LoadAll(const TCheckProgressEvent& /*progress*/) {
  const std::array<TTableRef, 22> tables = Tables();
  try {
    fileIO_->ReadTables(tables);
  } catch (...) {
    ClearAll();
    throw;
  }
}

// The old rows must be set aside before the load, so that reading can fill them again, and the
// leftovers dropped only after it.
void TMXDataBase::ReloadAll(const TCheckProgressEvent& progress) {
  const std::array<TTableRef, 22> tables = Tables();
  for (const TTableRef& t : tables) t.list->RecycleItems();
  LoadAll(progress);
  for (const TTableRef& t : tables) t.list->DropRecycled();  // tables the file lacks
}

// Writes the tables in kTableOrder order. An exception goes straight to the caller, and unlike
// LoadAll this method does not clear the lists then.
void TMXDataBase::SaveAll(const TCheckProgressEvent& progress, bool syncToDisk,
                          const std::string& reuse) {
  const std::array<TTableRef, 22> tables = Tables();
  fileIO_->WriteTables(tables, progress, syncToDisk, reuse);
}

}  // namespace morvex
