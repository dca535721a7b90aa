// The interfaces between the program and the data-exchange library MORVEX.so:
// the program's data push and data provider, the library's table reader, and
// the library's two exported functions.
#pragma once

#include <cstdint>

#include "shared/mem_data_set.h"
#include "shared/unknown_like.h"

namespace morvex {

class IDataProvider;

// {C65FE447-722B-4089-B503-1E1403A05FFA}
inline constexpr Guid kIidDataPush =
    MakeGuid(0xC65FE447, 0x722B, 0x4089, 0xB5, 0x03, 0x1E, 0x14, 0x03, 0xA0, 0x5F, 0xFA);
// {E1EF735D-C2D6-4881-ABA5-B1487090D25E}
inline constexpr Guid kIidDataProvider =
    MakeGuid(0xE1EF735D, 0xC2D6, 0x4881, 0xAB, 0xA5, 0xB1, 0x48, 0x70, 0x90, 0xD2, 0x5E);
// {984600C9-57BF-4558-BFCE-94D9172FAC58}
inline constexpr Guid kIidExterior =
    MakeGuid(0x984600C9, 0x57BF, 0x4558, 0xBF, 0xCE, 0x94, 0xD9, 0x17, 0x2F, 0xAC, 0x58);

// Handed by the program to the library, over the open project.
class IDataPush : public IUnknownLike {
 public:
  // Saves the project and returns a new provider over it, carrying one reference
  // that belongs to the caller. Raises when the save fails.
  virtual IDataProvider* GetProvider() = 0;

 protected:
  ~IDataPush() = default;
};

// The open project's rows, one operation per exchange table. Each appends the
// project's rows of its table to an open data set whose fields bear the table's
// column names, numbering them from 1 in "Handle" and giving each its row key in
// "UID". The handle is not used. Results: 0 done, -1 no data set or not open,
// 1001 setting a field failed for at least one row. The reserved operations and
// those of the quota tables do nothing.
class IDataProvider : public IUnknownLike {
 public:
  virtual std::int32_t ReservedFill1(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReservedFill2(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJBXX(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJZBF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJZBF_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJZBF_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJDBF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJDBF_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJDBF_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJSBF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJSBF_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJSBF_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillCSXM(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillCSXM_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillCSXM_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillQTXM(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillLXXM(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillGCHZ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillZYCL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillCJHZ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJGCL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJGJX(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillPHB(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillJXTB(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillFDJ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillSDJ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillDDJ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillSSL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t FillSSLGX(std::int32_t handle, IMemDataSet* dataSet) = 0;

 protected:
  ~IDataProvider() = default;
};

// Results of the provider's filling operations.
inline constexpr std::int32_t kFillOk = 0;
inline constexpr std::int32_t kFillNoDataSet = -1;
inline constexpr std::int32_t kFillFieldFailed = 1001;

// The library's reader over its temporary database "IOTemp.mdb". Each operation
// appends rows of one table to the caller's open data set, in Handle order, and
// returns 0: ReadProject and ReadJBXX all rows, the others the rows whose PHandle
// equals the handle. For each data set field (except "RECID") the column of the
// same name is copied; a field the table lacks raises. The last Release deletes
// the database file.
class I_Exterior : public IUnknownLike {
 public:
  virtual std::int32_t ReadProject(IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJBXX(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJZBF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJZBF_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJZBF_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJDBF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJDBF_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJDBF_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJSBF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJSBF_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJSBF_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadCSXM(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadCSXM_DEHL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadCSXM_DEQF(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadQTXM(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadLXXM(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadGCHZ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadZYCL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadCJHZ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJGCL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJGJX(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadPHB(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadPHB_CL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJXTB(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadJXTB_CL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadFDJ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadSDJ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadDDJ(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadSSL(std::int32_t handle, IMemDataSet* dataSet) = 0;
  virtual std::int32_t ReadSSLGX(std::int32_t handle, IMemDataSet* dataSet) = 0;

 protected:
  ~I_Exterior() = default;
};

template <>
struct InterfaceId<IDataPush> {
  static constexpr Guid value = kIidDataPush;
};
template <>
struct InterfaceId<IDataProvider> {
  static constexpr Guid value = kIidDataProvider;
};
template <>
struct InterfaceId<I_Exterior> {
  static constexpr Guid value = kIidExterior;
};

// The library's exports, resolved with dlsym by these names.
//
// Exterior: reads the exchange file `fileName` (a UTF-8 path) into "IOTemp.mdb" in
// the program folder and stores the reader's base interface in `*result` (the
// caller passes nullptr there and asks the result for kIidExterior). Raises
// std::runtime_error, leaving `*result` null, when the file cannot be read.
//
// ExportL: writes the project of `push` as an exchange file `fileName`; reports
// nothing (failures go to the library's log and leave no file).
extern "C" {
using ExteriorFunction = void (*)(IUnknownLike** result, IDataPush* push, const char* fileName);
using ExportLFunction = void (*)(IDataPush* push, const char* fileName);
}
inline constexpr const char* kExteriorSymbol = "Exterior";
inline constexpr const char* kExportLSymbol = "ExportL";
// The library's file name in the program folder.
inline constexpr const char* kExchangeLibraryName = "MORVEX.so";

}  // namespace morvex
