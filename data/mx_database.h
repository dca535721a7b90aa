// The open project in memory: the 22 table lists and the container file they are
// loaded from and saved to.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/check_progress.h"
#include "data/mx_file_io.h"
#include "data/mx_lists.h"

namespace morvex {

// A table of the project: its key and the text shown before it is saved.
struct TTableInfo {
  std::string_view key;
  std::string_view progressText;
};

// One project: 22 lists on one container file ("ATemp.dat" of the working folder, or
// the checks' copy "ATemp1.dat"). Two databases on two files share nothing.
class TMXDataBase {
 public:
  // Opens `fileName` when it exists; otherwise creates it (with any missing folders)
  // holding only the header. The lists start empty; nothing is read yet.
  explicit TMXDataBase(const std::string& fileName);
  // Frees the lists and the file object; writes nothing.
  ~TMXDataBase();
  TMXDataBase(const TMXDataBase&) = delete;
  TMXDataBase& operator=(const TMXDataBase&) = delete;

  // Loads all 22 tables in one pass over the file, for a database whose lists are
  // empty; a table missing from the file stays empty. All or nothing: on any error
  // (the header messages, "文件数据已损坏！", a newer layout version) every list is
  // left empty and the error passes out. `progress` reports nothing.
  void LoadAll(const TCheckProgressEvent& progress = {});
  // Reads all 22 tables again as LoadAll does, into the items the lists hold (see
  // TDataList::RecycleItems) rather than freeing them and making new ones, which is
  // much cheaper when the file holds about as many rows as the lists. Errors leave
  // every list empty, as with LoadAll.
  void ReloadAll(const TCheckProgressEvent& progress = {});

  // Writes all 22 tables in one pass, all or nothing (see TFileIO::WriteTables):
  // `progress` (may be empty) gets (n, 22, text) before the n-th table written. Errors,
  // the callback's included, pass out with the file unchanged. `syncToDisk` false skips
  // the fsync; only for files the program makes again from elsewhere: the checks'
  // scratch copy, which may also give a scratch file `reuse` to write over (see
  // AtomicFileWriter), and the import's save of the working folder's project, which is
  // unpacked anew from its package whenever the project is opened.
  void SaveAll(const TCheckProgressEvent& progress = {}, bool syncToDisk = true,
               const std::string& reuse = {});

  TFileIO& FileIO() { return *fileIO_; }

  // The list of a table key ("JBXX" ... "SSLGX"), nullptr for any other key.
  TDataList* ListByKey(std::string_view key);

  // The 22 tables in load and save order, with their progress texts.
  static std::span<const TTableInfo> TableOrder();

  TJBXXDataList& JBXX() { return *JBXX_; }
  TFeeCalDataList& FLSZ() { return *FLSZ_; }
  TPHBCalDataList& PHB() { return *PHB_; }
  TPHBCLDataList& PHBCL() { return *PHBCL_; }
  TConstructDataList& JXTB() { return *JXTB_; }
  TConstructCLDataList& JXTBCL() { return *JXTBCL_; }
  TOOUnitDataList& GCHZ() { return *GCHZ_; }
  TOOUnitDataList& QTXM() { return *QTXM_; }
  TOOUnitDataList& LXXM() { return *LXXM_; }
  TFBFXDataList& JZGC() { return *JZGC_; }
  TFBFXDataList& JDGC() { return *JDGC_; }
  TFBFXDataList& JSGC() { return *JSGC_; }
  TFBFXDataList& CSXM() { return *CSXM_; }
  TRCJUnitDataList& ZYCL() { return *ZYCL_; }
  TRCJUnitDataList& CJHZ() { return *CJHZ_; }
  TRCJUnitDataList& JGCL() { return *JGCL_; }
  TRCJUnitDataList& JGJX() { return *JGJX_; }
  TFSDDataList& FDJ() { return *FDJ_; }
  TFSDDataList& SDJ() { return *SDJ_; }
  TFSDDataList& DDJ() { return *DDJ_; }
  TSSLDataList& SSL() { return *SSL_; }
  TSSLGXDataList& SSLGX() { return *SSLGX_; }

 private:
  // The 22 tables in load and save order.
  std::array<TTableRef, 22> Tables();
  void ClearAll();

  std::unique_ptr<TFileIO> fileIO_;
  // In declaration order; freed in this order.
  std::unique_ptr<TJBXXDataList> JBXX_;
  std::unique_ptr<TFeeCalDataList> FLSZ_;
  std::unique_ptr<TPHBCalDataList> PHB_;
  std::unique_ptr<TPHBCLDataList> PHBCL_;
  std::unique_ptr<TConstructDataList> JXTB_;
  std::unique_ptr<TConstructCLDataList> JXTBCL_;
  std::unique_ptr<TOOUnitDataList> GCHZ_;
  std::unique_ptr<TOOUnitDataList> QTXM_;
  std::unique_ptr<TOOUnitDataList> LXXM_;
  std::unique_ptr<TFBFXDataList> JZGC_;
  std::unique_ptr<TFBFXDataList> JDGC_;
  std::unique_ptr<TFBFXDataList> JSGC_;
  std::unique_ptr<TFBFXDataList> CSXM_;
  std::unique_ptr<TRCJUnitDataList> ZYCL_;
  std::unique_ptr<TRCJUnitDataList> CJHZ_;
  std::unique_ptr<TRCJUnitDataList> JGCL_;
  std::unique_ptr<TRCJUnitDataList> JGJX_;
  std::unique_ptr<TFSDDataList> FDJ_;
  std::unique_ptr<TFSDDataList> SDJ_;
  std::unique_ptr<TFSDDataList> DDJ_;
  std::unique_ptr<TSSLDataList> SSL_;
  std::unique_ptr<TSSLGXDataList> SSLGX_;
};

}  // namespace morvex
