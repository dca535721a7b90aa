// The match classes: finding the row of a project list by its row key.
//
// `FindByUID` answers the record of the first item, in list order, whose key equals
// the given one byte for byte, or nullptr. The merges that place new rows look keys up
// through TListMerge (import/import_merge.h), whose index answers the same over the
// rows a list held when the step began.
#pragma once

#include "data/mx_lists.h"
#include "platform/guid.h"

namespace morvex {

namespace match_detail {
template <class List>
auto* FindByUID(List& list, const Guid& key) {
  for (int i = 0; i < list.Count(); ++i) {
    auto* record = list.Items(i)->Data();
    if (SameGuid(record->UID, key)) return record;
  }
  return static_cast<decltype(list.Items(0)->Data())>(nullptr);
}
}  // namespace match_detail

class TJBXXMatch {
 public:
  static TJBXXRecord* FindByUID(TJBXXDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

class TFBFXMatch {
 public:
  static TFBFXRecord* FindByUID(TFBFXDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

class TQTXMMatch {
 public:
  static TOOUnitRecord* FindByUID(TOOUnitDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

class TLXXMMatch {
 public:
  static TOOUnitRecord* FindByUID(TOOUnitDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

class TGCHZMatch {
 public:
  static TOOUnitRecord* FindByUID(TOOUnitDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

class TZYCLMatch {
 public:
  static TRCJUnitRecord* FindByUID(TRCJUnitDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

// Also searches JGJX, whose list family (TRCJUnitDataList) it shares.
class TJGCLMatch {
 public:
  static TRCJUnitRecord* FindByUID(TRCJUnitDataList& list, const Guid& key) {
    return match_detail::FindByUID(list, key);
  }
};

}  // namespace morvex
