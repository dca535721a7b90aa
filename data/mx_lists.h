// The project tables in memory: items that own one fixed-size record each, and the
// lists that own the items, one class pair per table family.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/container_format.h"
#include "data/item_memory.h"
#include "data/record_layouts.h"
#include "data/uMXVer.h"

namespace morvex {

class TDataList;
class TReadStream;
class TWriteStream;

// One row of a table: owns its record, zero-filled when the item is made, and knows
// the list that made it. Items are made and freed only by their list.
class TDataItem {
 public:
  virtual ~TDataItem();
  TDataItem(const TDataItem&) = delete;
  TDataItem& operator=(const TDataItem&) = delete;

  // Items live in the row memory (data/item_memory.h); the size freed is the item's own
  // class's, through the virtual destructor.
  static void* operator new(std::size_t size) { return AllocateItemMemory(size); }
  static void operator delete(void* block, std::size_t size) noexcept { FreeItemMemory(block, size); }

  // The record size of this item's table.
  virtual int GetSize() const = 0;
  // The descriptor of this item's record.
  virtual const RecordLayout& Layout() const = 0;

  // The record, GetSize() bytes, valid as long as the item lives.
  std::uint8_t* Buffer() { return buffer_; }
  const std::uint8_t* Buffer() const { return buffer_; }
  // The list that made the item.
  TDataList* Owner() const { return owner_; }
  // The item's position in its owner list, -1 when the list does not hold it.
  int Index() const;

  // Fields by name (see data/record_fields.h): texts as UTF-8, cut to the capacity;
  // the row key "UID" as its braced text; numbers as double; flags as bool. An unknown
  // name or a field of another kind throws std::invalid_argument.
  std::string GetText(std::string_view field) const;
  void SetText(std::string_view field, std::string_view utf8);
  double GetNumber(std::string_view field) const;
  void SetNumber(std::string_view field, double value);
  bool GetFlag(std::string_view field) const;
  void SetFlag(std::string_view field, bool value);

 protected:
  TDataItem(TDataList* owner, std::uint8_t* buffer) : owner_(owner), buffer_(buffer) {}

 private:
  TDataList* owner_;
  std::uint8_t* buffer_;
};

// Tells an item's constructor to leave its record unwritten: for an item that a load
// fills at once with a whole record read from a file.
struct TUnfilledRecord {};

// An item whose record is the struct `Rec`, held inside the item.
template <class Rec>
class TRecordItem : public TDataItem {
 public:
  explicit TRecordItem(TDataList* owner)
      : TDataItem(owner, reinterpret_cast<std::uint8_t*>(&record_)) {
    std::memset(static_cast<void*>(&record_), 0, sizeof record_);
  }
  TRecordItem(TDataList* owner, TUnfilledRecord)
      : TDataItem(owner, reinterpret_cast<std::uint8_t*>(&record_)) {
    static_assert(std::is_trivially_default_constructible_v<Rec>);
  }
  int GetSize() const override { return static_cast<int>(sizeof(Rec)); }
  const RecordLayout& Layout() const override { return RecordTraits<Rec>::Layout(); }
  // The typed record.
  Rec* Data() { return &record_; }
  const Rec* Data() const { return &record_; }

 private:
  Rec record_;
};

// One table: its items in display and file order, and the object of its current
// record layout. Positions outside the list raise EListError and change nothing.
class TDataList {
 public:
  virtual ~TDataList();
  TDataList(const TDataList&) = delete;
  TDataList& operator=(const TDataList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Cache hints for walks that overlap the memory latency of the rows ahead with the work
  // on the current one; they change nothing. PrefetchHead starts fetching the list's own
  // fields; PrefetchItemArray its array of item pointers, reading the list's fields.
  void PrefetchHead() const {
    __builtin_prefetch(this);
    __builtin_prefetch(reinterpret_cast<const char*>(this) + sizeof(TDataList) - 1);
  }
  void PrefetchItemArray() const {
    if (!items_.empty()) __builtin_prefetch(items_.data());
  }
  // The item at `index` (0 to Count() - 1).
  TDataItem* Items(int index) const;
  // A new item with the values of a new record (a new row key, the empty number in
  // `FlagLock` and in the table's number fields of layout version 0), not yet in the
  // list.
  virtual std::unique_ptr<TDataItem> NewItem();
  // Appends a new item; returns its index.
  int Add();
  // Inserts a new item at `index` (0 to Count()); returns the index.
  int Insert(int index);
  // Frees the item at `index` and removes it.
  void Delete(int index);
  // Frees every item.
  void Clear();
  // Empties the list but keeps its items (with the items of their sub-lists) for the
  // next LoadFromStream to read records into, instead of freeing them and making new
  // ones. What that load does not use is freed when it ends, by DropRecycled or by Clear.
  virtual void RecycleItems();
  // Frees the kept items that no load took.
  void DropRecycled() { FreeLastFirst(recycled_); }
  // A number raised by every operation that adds, removes or reorders items (Add,
  // Insert, Delete, Clear, loading, RecycleItems, ReleaseItems, AdoptItems), never by a
  // change inside a record. A grid that copied the list compares it with the number it
  // saw then, to know whether its rows still stand for the list's items.
  std::uint64_t Revision() const { return revision_; }
  // Hands every item out, in list order (each bill item with its sub-lists), and leaves
  // the list empty.
  std::vector<std::unique_ptr<TDataItem>> ReleaseItems();
  // Takes back `items`, in their new order, into this list, which must be empty: each
  // must have been made by this list (NewItem, loading, or handed out by ReleaseItems).
  // An item of another list, a null item or a list that holds items throws
  // std::logic_error and takes nothing.
  void AdoptItems(std::vector<std::unique_ptr<TDataItem>> items);
  // Frees `items` from the last to the first, the order in which the row memory hands
  // their blocks out again in list order (see data/item_memory.h).
  static void FreeLastFirst(std::vector<std::unique_ptr<TDataItem>>& items);
  // The position of `item`, -1 when absent.
  int IndexOf(const TDataItem* item) const;
  // The position of the first item whose record starts at `record`, -1 when none.
  int IndexOfBuffer(const void* record) const;

  // Appends the records of one directory entry, each converted to the current layout.
  // A stored version above the current one raises the newer-version error before
  // anything is read; a size that is not a whole number of records raises EReadError
  // after the complete records (which stay in the list).
  virtual void LoadFromStream(const TTableEntry& entry, TReadStream& stream);
  // Writes every record at the stream's position and fills in the entry's version,
  // offset and size.
  virtual void SaveToStream(TTableEntry& entry, TWriteStream& stream) const;
  // The number of bytes SaveToStream writes.
  virtual std::int64_t DataSize() const;

  TVerControl& VerControl() { return *verControl_; }
  const TVerControl& VerControl() const { return *verControl_; }
  const RecordLayout& Layout() const { return verControl_->Layout(); }

 protected:
  explicit TDataList(std::unique_ptr<TVerControl> verControl);
  // Makes an empty item of this table (record zero-filled) owned by this list.
  virtual std::unique_ptr<TDataItem> CreateItem() = 0;
  // Makes an item of this table owned by this list whose record is left unwritten, for
  // a load to fill whole.
  virtual std::unique_ptr<TDataItem> CreateUnfilledItem() = 0;
  // Appends an item made by CreateItem.
  void Append(std::unique_ptr<TDataItem> item) {
    items_.push_back(std::move(item));
    ++revision_;
  }
  // An item for LoadFromStream to read a whole record into: a kept one (see
  // RecycleItems) in the order the list held them, else a new one whose record is left
  // unwritten (CreateUnfilledItem).
  std::unique_ptr<TDataItem> ItemForLoad();
  void Reserve(std::size_t extra) { items_.reserve(items_.size() + extra); }
  // Raises the newer-version error when `stored` is above the current version.
  void CheckStoredVersion(std::string_view tableKey, int stored) const;
  // Reads one record of the stored version at the stream position into `item`.
  void ReadRecord(TDataItem& item, TReadStream& stream, int stored,
                  std::vector<std::uint8_t>& scratch);

 private:
  std::vector<std::unique_ptr<TDataItem>> items_;
  std::vector<std::unique_ptr<TDataItem>> recycled_;  // kept items, the next to use last
  std::unique_ptr<TVerControl> verControl_;
  std::uint64_t revision_ = 0;
};

// A list of the items `Item`, with the layout class `Ver` of its current version.
template <class Item, class Ver>
class TTypedDataList : public TDataList {
 public:
  TTypedDataList() : TDataList(std::make_unique<Ver>()) {}
  // The typed item at `index`.
  Item* Items(int index) const { return static_cast<Item*>(TDataList::Items(index)); }

 protected:
  std::unique_ptr<TDataItem> CreateItem() override { return std::make_unique<Item>(this); }
  std::unique_ptr<TDataItem> CreateUnfilledItem() override {
    return std::make_unique<Item>(this, TUnfilledRecord{});
  }
};

#define MORVEX_ITEM_CLASS(ItemClass, Rec)              \
  class ItemClass : public TRecordItem<Rec> {          \
   public:                                             \
    using TRecordItem<Rec>::TRecordItem;               \
  };

MORVEX_ITEM_CLASS(TDEQFDataItem, TDEQFRecord)
MORVEX_ITEM_CLASS(TDEHLDataItem, TDEHLRecord)
MORVEX_ITEM_CLASS(TJBXXDataItem, TJBXXRecord)
MORVEX_ITEM_CLASS(TFeeCalDataItem, TFeeCalRecord)
MORVEX_ITEM_CLASS(TOOUnitDataItem, TOOUnitRecord)
MORVEX_ITEM_CLASS(TRCJUnitDataItem, TRCJUnitRecord)
MORVEX_ITEM_CLASS(TPHBDataItem, TPHBRecord)
MORVEX_ITEM_CLASS(TPHBCLDataItem, TPHBCLRecord)
MORVEX_ITEM_CLASS(TConstructDataItem, TConstructRecord)
MORVEX_ITEM_CLASS(TConstructCLDataItem, TConstructCLRecord)
MORVEX_ITEM_CLASS(TFSDDataItem, TFSDRecord)
MORVEX_ITEM_CLASS(TSSLDataItem, TSSLRecord)
MORVEX_ITEM_CLASS(TSSLGXDataItem, TSSLGXRecord)
#undef MORVEX_ITEM_CLASS

// Quota charges and quota contents of one bill item; the grid binding also makes
// lists of its own, so these need no owner.
class TDEQFDataList : public TTypedDataList<TDEQFDataItem, TDEQF0VerControl> {};
class TDEHLDataList : public TTypedDataList<TDEHLDataItem, TDEHLVerControlVer0> {};

class TJBXXDataList : public TTypedDataList<TJBXXDataItem, TJBXXControlVer0> {};
class TFeeCalDataList : public TTypedDataList<TFeeCalDataItem, TFeeCal0VerControl> {};
class TOOUnitDataList : public TTypedDataList<TOOUnitDataItem, TOOUnitVerControlVer1> {};
class TRCJUnitDataList : public TTypedDataList<TRCJUnitDataItem, TRCJUnitVerControlVer2> {};
class TPHBCalDataList : public TTypedDataList<TPHBDataItem, TPHBVerControlVer1> {};
class TPHBCLDataList : public TTypedDataList<TPHBCLDataItem, TPHBCLVerControlVer0> {};
class TConstructDataList : public TTypedDataList<TConstructDataItem, TConstructVerControlVer1> {};
class TConstructCLDataList
    : public TTypedDataList<TConstructCLDataItem, TConstructCLVerControlVer0> {};
class TFSDDataList : public TTypedDataList<TFSDDataItem, TFSDVerControlVer0> {};
class TSSLDataList : public TTypedDataList<TSSLDataItem, TSSLVerControlVer0> {};
class TSSLGXDataList : public TTypedDataList<TSSLGXDataItem, TSSLGXVerControlVer0> {};

// One bill item: its record and its two sub-lists, made and freed with it.
class TFBFXDataItem : public TRecordItem<TFBFXRecord> {
 public:
  explicit TFBFXDataItem(TDataList* owner) : TRecordItem<TFBFXRecord>(owner) {}
  TFBFXDataItem(TDataList* owner, TUnfilledRecord unfilled)
      : TRecordItem<TFBFXRecord>(owner, unfilled) {}
  TDEQFDataList& DEQF() { return deqf_; }
  const TDEQFDataList& DEQF() const { return deqf_; }
  TDEHLDataList& DEHL() { return dehl_; }
  const TDEHLDataList& DEHL() const { return dehl_; }

 private:
  TDEHLDataList dehl_;
  TDEQFDataList deqf_;  // freed first
};

// The sub-entry names of a bill segment and the sub-table keys of their messages.
inline constexpr std::string_view kQuotaChargeEntryName = "ZMQF";
inline constexpr std::string_view kQuotaContentEntryName = "DEHL";

// A bill-item table (JZGC, JDGC, JSGC, CSXM). Its segment holds, per bill item, the
// record, a "ZMQF" sub-entry with the quota-charge records, and a "DEHL" sub-entry
// with the quota-content records.
class TFBFXDataList : public TTypedDataList<TFBFXDataItem, TFBFXVerControlVer1> {
 public:
  // Keeps the bill items and, inside each, its quota charges and contents.
  void RecycleItems() override;
  // Reads the bill items of the segment. Each sub-entry must lie within the segment
  // and hold a whole number of records of a known version; otherwise the item being
  // read is dropped and EReadError (or the newer-version error) is raised, the items
  // completed before it staying in the list.
  void LoadFromStream(const TTableEntry& entry, TReadStream& stream) override;
  // Writes the bill items; each sub-entry's offset is its own file offset.
  void SaveToStream(TTableEntry& entry, TWriteStream& stream) const override;
  // Σ (record + 64 + charges × 864 + 64 + contents × 704).
  std::int64_t DataSize() const override;
};

}  // namespace morvex
