// The bindings of the sixteen grids that show one plain table each: basic information,
// fee rates, the three summaries, the four resource tables, mix ratios, machine shifts,
// the wind, water and electricity prices, sand and gravel prices and processes.
//
// They differ only in their grid, their list and the empty values of their numbers, so
// they are thin classes over one table-driven binding.
#pragma once

#include <string_view>

#include "app/grid/data_control.h"
#include "data/mx_lists.h"

namespace morvex {

// A plain table's binding: one row per record, in list order.
class TPlainDataControl : public TDataControl {
 public:
  void LoadToGrid() override;
  bool SaveFromGrid() override;

 protected:
  // The binding of the grid `grid`, with the empty values of its member table.
  TPlainDataControl(std::string_view grid, TDataList& list);
};

class TJBXXDataControl : public TPlainDataControl {
 public:
  explicit TJBXXDataControl(TJBXXDataList& list);
};
class TFeeDataControl : public TPlainDataControl {
 public:
  explicit TFeeDataControl(TFeeCalDataList& list);
};
class TGCHZDataControl : public TPlainDataControl {
 public:
  explicit TGCHZDataControl(TOOUnitDataList& list);
};
class TQTXMDataControl : public TPlainDataControl {
 public:
  explicit TQTXMDataControl(TOOUnitDataList& list);
};
class TLXXMDataControl : public TPlainDataControl {
 public:
  explicit TLXXMDataControl(TOOUnitDataList& list);
};
class TZYCLDataControl : public TPlainDataControl {
 public:
  explicit TZYCLDataControl(TRCJUnitDataList& list);
};
class TCJHZDataControl : public TPlainDataControl {
 public:
  explicit TCJHZDataControl(TRCJUnitDataList& list);
};
class TJGCLDataControl : public TPlainDataControl {
 public:
  explicit TJGCLDataControl(TRCJUnitDataList& list);
};
class TJGJXDataControl : public TPlainDataControl {
 public:
  explicit TJGJXDataControl(TRCJUnitDataList& list);
};
class TPHBDataControl : public TPlainDataControl {
 public:
  explicit TPHBDataControl(TPHBCalDataList& list);
};
class TConstructControl : public TPlainDataControl {
 public:
  explicit TConstructControl(TConstructDataList& list);
};
// Serves the three grids DataViewFDJ, DataViewSDJ and DataViewDDJ, one object each.
class TFSDControl : public TPlainDataControl {
 public:
  TFSDControl(TFSDDataList& list, std::string_view grid);
};
class TSSLControl : public TPlainDataControl {
 public:
  explicit TSSLControl(TSSLDataList& list);
};
class TSSLGXControl : public TPlainDataControl {
 public:
  explicit TSSLGXControl(TSSLGXDataList& list);
};

}  // namespace morvex
