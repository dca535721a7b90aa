// The assign steps: each merges one exchange table of the reader into one project list,
// after that list's prepare step.
//
// Rows are matched by row key. Rows the import creates never share a key: a new row
// whose file key the list holds already gets a fresh GUID, and a file row whose key
// matches a row created earlier in the same step counts as not found. Lock codes
// written: 9 for rows created in tender mode, 13 for rows created or taken over in bid
// mode (mix ratios 11); PHBCL and JXTBCL rows keep the key and lock of a new record.
// An error (a key that is not a GUID, a failing reader) leaves the step at once.
#pragma once

#include "data/mx_lists.h"
#include "shared/data_exchange.h"

namespace morvex {

// The base of the assign classes; none is ever instantiated.
class TAssgin {
 protected:
  TAssgin() = default;
};

// JBXX: a found row takes the file's `Content` when IsImportTarget allows it (in bid
// mode also when the file's Variable is "YSST_GCHZ_HJ"); a row not found whose
// Variable is "YSSoftCode" sets the project's `SoftCode`. Never adds a row; with an
// empty list nothing changes.
class TJBXXAssgin : public TAssgin {
 public:
  static void Assign(TJBXXDataList& list, I_Exterior& reader);
};

// QTXM, anchored merge, the variant run when g_IsImportQTXMQuantities is true. In tender
// mode a found row other than the reserve row ("YSST_QTXM_YLJ") takes Unit, Remark and
// Level, and a new one gets Quantity '', Price 0 and Total 0.
class TQTXMAssgin : public TAssgin {
 public:
  static void Assign(TOOUnitDataList& list, I_Exterior& reader);
};

// The default variant: in tender mode a found row other than the reserve row also takes
// Quantity and Variable, and a new one takes the file's Quantity (Price and Total 0).
// Both variants do the same for the reserve row and in bid mode.
class TQTXMAssgin_Tilvan : public TAssgin {
 public:
  static void Assign(TOOUnitDataList& list, I_Exterior& reader);
};

// LXXM and GCHZ, anchored merges. A sundry row, found or inserted, takes the file's
// level in both modes.
class TLXXMAssgin : public TAssgin {
 public:
  static void Assign(TOOUnitDataList& list, I_Exterior& reader);
};

class TGCHZAssgin : public TAssgin {
 public:
  static void Assign(TOOUnitDataList& list, I_Exterior& reader);
};

// ZYCL, JGCL, JGJX: tender mode appends every row; bid mode updates found rows
// (whatever their lock) and appends (ZYCL) or skips (JGCL, JGJX) the others.
class TZYCLAssgin : public TAssgin {
 public:
  static void Assign(TRCJUnitDataList& list, I_Exterior& reader);
};

class TJGCLAssgin : public TAssgin {
 public:
  static void Assign(TRCJUnitDataList& list, I_Exterior& reader);
};

class TJGJXAssgin : public TAssgin {
 public:
  static void Assign(TRCJUnitDataList& list, I_Exterior& reader);
};

// The bid-mode appends: nothing in tender mode; in bid mode every file row is appended
// at the end of the list.
class TRCJHZAssgin : public TAssgin {  // CJHZ
 public:
  static void Assign(TRCJUnitDataList& list, I_Exterior& reader);
};

class TPHBAssgin : public TAssgin {
 public:
  static void Assign(TPHBCalDataList& list, I_Exterior& reader);
};

class TPHBCLAssgin : public TAssgin {
 public:
  static void Assign(TPHBCLDataList& list, I_Exterior& reader);
};

class TJXTBAssgin : public TAssgin {
 public:
  static void Assign(TConstructDataList& list, I_Exterior& reader);
};

class TJXTBCLAssgin : public TAssgin {
 public:
  static void Assign(TConstructCLDataList& list, I_Exterior& reader);
};

class TFDJAssgin : public TAssgin {
 public:
  static void Assign(TFSDDataList& list, I_Exterior& reader);
};

class TSDJAssgin : public TAssgin {
 public:
  static void Assign(TFSDDataList& list, I_Exterior& reader);
};

class TDDJAssgin : public TAssgin {
 public:
  static void Assign(TFSDDataList& list, I_Exterior& reader);
};

class TSSLAssgin : public TAssgin {
 public:
  static void Assign(TSSLDataList& list, I_Exterior& reader);
};

class TSSLGXAssgin : public TAssgin {
 public:
  static void Assign(TSSLGXDataList& list, I_Exterior& reader);
};

// The bill items of one works section (import/import_bill_assign.cpp).
class TFBFXAssgin : public TAssgin {
 public:
  // Merges the bill rows of `section` (0 JZBF, 1 JDBF, 2 JSBF, 3 CSXM; any other
  // number reads nothing) into `list`. Tender mode appends the rows of kinds below 10;
  // bid mode updates found rows and inserts the others after the row before them,
  // with their quota contents and quota charges. The first row with an empty `UID`
  // ends the section.
  static void AssignBillItems(TFBFXDataList& list, I_Exterior& reader, int section);

  // Fill the quota contents, and the quota charges, of `item` with the rows of the
  // section's child table whose parent handle is `handle`.
  static void AssignNormResources(I_Exterior& reader, int section, std::int32_t handle,
                                  TFBFXDataItem& item);
  static void AssignNormRates(I_Exterior& reader, int section, std::int32_t handle,
                              TFBFXDataItem& item);
};

}  // namespace morvex
