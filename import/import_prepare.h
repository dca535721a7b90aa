// The prepare steps: each readies one project list for the merge that follows it.
//
// In tender mode the file replaces the list's content, so most lists are emptied; in
// bid mode the tender rows stay (they carry the keys the pricing file refers to), the
// values the pricing file brings are reset and the quota rows of the bill sections go.
// Setting a number writes 0.0, setting a text writes ''; nothing else of a row changes.
#pragma once

#include "data/mx_lists.h"

namespace morvex {

// The base of the prepare classes; none is ever instantiated.
class TPerpare {
 protected:
  TPerpare() = default;
};

// Tender: every row's `Content` := ''. Bid: nothing.
class TJBXXPerpare : public TPerpare {
 public:
  static void Prepare(TJBXXDataList& list, bool tenderMode);
};

// JZGC, JDGC, JSGC, CSXM. Tender: clear. Bid: delete, from the last row to the first,
// every row whose `Type` text is exactly "10", "11" or empty; a deleted item frees its
// quota contents and quota charges.
class TFBFXPerpare : public TPerpare {
 public:
  static void Prepare(TFBFXDataList& list, bool tenderMode);
};

// Tender: clear. Bid: every row that IsImportTarget allows gets `Price` 0,
// `Quantity` '' and `Total` 0.
class TQTXMPerpare : public TPerpare {
 public:
  static void Prepare(TOOUnitDataList& list, bool tenderMode);
};

// Tender: clear. Bid: every row's `Total` := 0.
class TGCHZPerpare : public TPerpare {
 public:
  static void Prepare(TOOUnitDataList& list, bool tenderMode);
};

// Both modes: clear.
class TLXXMPerpare : public TPerpare {
 public:
  static void Prepare(TOOUnitDataList& list, bool tenderMode);
};

// Tender: clear. Bid: every row's `Quantity`, `Price`, `LimitedPrice` := 0.
class TZYCLPerpare : public TPerpare {
 public:
  static void Prepare(TRCJUnitDataList& list, bool tenderMode);
};

// Tender: clear. Bid: every row's `Quantity`, `YSPrice` := 0.
class TJGCLPerpare : public TPerpare {
 public:
  static void Prepare(TRCJUnitDataList& list, bool tenderMode);
};

// Tender: clear. Bid: every row's `Quantity`, `Price`, `LimitedPrice` := 0.
class TJGJXPerpare : public TPerpare {
 public:
  static void Prepare(TRCJUnitDataList& list, bool tenderMode);
};

// The lists that are emptied in both modes (and refilled in bid mode only).
template <class List>
class TClearPerpare : public TPerpare {
 public:
  static void Prepare(List& list, bool /*tenderMode*/) { list.Clear(); }
};

class TRCJHZPerpare : public TClearPerpare<TRCJUnitDataList> {};   // CJHZ
class TPHBPerpare : public TClearPerpare<TPHBCalDataList> {};
class TPHBCLPerpare : public TClearPerpare<TPHBCLDataList> {};
class TJXTBPerpare : public TClearPerpare<TConstructDataList> {};
class TJXTBCLPerpare : public TClearPerpare<TConstructCLDataList> {};
class TFDJPerpare : public TClearPerpare<TFSDDataList> {};
class TSDJPerpare : public TClearPerpare<TFSDDataList> {};
class TDDJPerpare : public TClearPerpare<TFSDDataList> {};
class TSSLPerpare : public TClearPerpare<TSSLDataList> {};
class TSSLGXPerpare : public TClearPerpare<TSSLGXDataList> {};

}  // namespace morvex
