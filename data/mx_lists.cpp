// The project tables in memory: items, lists, and the segments they load and save.
#include "data/mx_lists.h"

#include <algorithm>
#include <stdexcept>

#include "data/mx_errors.h"
#include "data/mx_streams.h"
#include "data/record_fields.h"

namespace morvex {

// ---- TDataItem -----------------------------------------------------------------

TDataItem::~TDataItem() = default;

int TDataItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

std::string TDataItem::GetText(std::string_view field) const {
  return GetFieldText(FieldByName(Layout(), field), buffer_);
}

void TDataItem::SetText(std::string_view field, std::string_view utf8) {
  SetFieldText(FieldByName(Layout(), field), buffer_, utf8);
}

double TDataItem::GetNumber(std::string_view field) const {
  return GetFieldNumber(FieldByName(Layout(), field), buffer_);
}

void TDataItem::SetNumber(std::string_view field, double value) {
  SetFieldNumber(FieldByName(Layout(), field), buffer_, value);
}

bool TDataItem::GetFlag(std::string_view field) const {
  return GetFieldFlag(FieldByName(Layout(), field), buffer_);
}

void TDataItem::SetFlag(std::string_view field, bool value) {
  SetFieldFlag(FieldByName(Layout(), field), buffer_, value);
}

// ---- TDataList -----------------------------------------------------------------

TDataList::TDataList(std::unique_ptr<TVerControl> verControl)
    : verControl_(std::move(verControl)) {}

TDataList::~TDataList() {
  verControl_.reset();
  // The vectors are emptied here because the order in which a vector's own destructor frees its
  // elements is not fixed by the language.
  FreeLastFirst(items_);
  FreeLastFirst(recycled_);
}

// Freed from the last to the first, the row memory hands the blocks out again in the
// list's order, so that a project loaded anew lies in memory as the one before it did,
// each bill item beside its charges, in the order the walks go.
void TDataList::FreeLastFirst(std::vector<std::unique_ptr<TDataItem>>& items) {
  while (!items.empty()) items.pop_back();
}

std::vector<std::unique_ptr<TDataItem>> TDataList::ReleaseItems() {
  std::vector<std::unique_ptr<TDataItem>> items;
  // Only pointers move: the items keep their owner, which is what lets AdoptItems accept them
  // again.
  items.swap(items_);
  ++revision_;
  return items;
}

void TDataList::AdoptItems(std::vector<std::unique_ptr<TDataItem>> items) {
  // Everything is checked before the swap, so a throw leaves this list as it was; the items passed
  // in belong to the parameter and are freed with it in that case.
  if (!items_.empty()) throw std::logic_error("AdoptItems: the list still holds items");
  for (const auto& item : items)
    if (!item || item->Owner() != this)
      throw std::logic_error("AdoptItems: an item that this list did not make");
  items_.swap(items);
  ++revision_;
}

TDataItem* TDataList::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return items_[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<TDataItem> TDataList::NewItem() {
  std::unique_ptr<TDataItem> item = CreateItem();
  FillNewRecord(Layout(), item->Buffer());
  return item;
}

int TDataList::Add() {
  items_.push_back(NewItem());
  ++revision_;
  return Count() - 1;
}

int TDataList::Insert(int index) {
  // Unlike in Items and Delete, an index equal to Count() is accepted and appends: with 3 items, 3
  // is valid and 4 throws.
  if (index < 0 || index > Count()) throw EListError(index);
  std::unique_ptr<TDataItem> item = NewItem();
  items_.insert(items_.begin() + index, std::move(item));
  ++revision_;
  return index;
}

void TDataList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  items_.erase(items_.begin() + index);
  ++revision_;
}

void TDataList::Clear() {
  FreeLastFirst(items_);
  FreeLastFirst(recycled_);
  ++revision_;
}

void TDataList::RecycleItems() {
  recycled_.clear();
  recycled_.swap(items_);
  // ItemForLoad takes from the back, so the order is reversed: A, B, C is kept as C, B, A, and A
  // is handed out first, for the first row read.
  std::reverse(recycled_.begin(), recycled_.end());
  ++revision_;
}

std::unique_ptr<TDataItem> TDataList::ItemForLoad() {
  // Either way the record holds nothing to rely on: it is unwritten in a new item and still the
  // old row in a kept one. The load must overwrite all of it.
  if (recycled_.empty()) return CreateUnfilledItem();
  std::unique_ptr<TDataItem> item = std::move(recycled_.back());
  recycled_.pop_back();
  return item;
}

int TDataList::IndexOf(const TDataItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

int TDataList::IndexOfBuffer(const void* record) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Buffer() == record) return static_cast<int>(i);
  return -1;
}

void TDataList::CheckStoredVersion(std::string_view tableKey, int stored) const {
  if (stored > verControl_->Version()) throw Error(NewerVersionMessage(tableKey, stored));
}

void TDataList::ReadRecord(TDataItem& item, TReadStream& stream, int stored,
                           std::vector<std::uint8_t>& scratch) {
  const int size = verControl_->SizeOfVersion(stored);
  // A record of the current version is read straight into the item. An older one goes through
  // `scratch`, even when its size is the same, because ConvertRecord has to turn it into the
  // current layout.
  if (size == verControl_->RecordSize() && stored == verControl_->Version()) {
    stream.Read(item.Buffer(), static_cast<std::size_t>(size));
    return;
  }
  scratch.resize(static_cast<std::size_t>(size));
  stream.Read(scratch.data(), scratch.size());
  verControl_->ConvertRecord(item.Buffer(), scratch.data(), stored);
}

void TDataList::LoadFromStream(const TTableEntry& entry, TReadStream& stream) {
  CheckStoredVersion(EntryName(entry), entry.Version);
  if (entry.Size < 0) throw EReadError();
  const std::int64_t recordSize = verControl_->SizeOfVersion(entry.Version);
  // Division drops a partial record: with 704-byte records and a size of 1500, count is 2 and 92
  // bytes remain. Both records are loaded before the check at the end throws.
  const std::int64_t count = entry.Size / recordSize;
  stream.Seek(entry.Offset);
  // Dividing the bytes left in the file avoids an overflowing product, and testing before Reserve
  // keeps a damaged size from asking for a huge amount of memory.
  if (count > (stream.Size() - entry.Offset) / recordSize) throw EReadError();
  Reserve(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> scratch;
  for (std::int64_t i = 0; i < count; ++i) {
    std::unique_ptr<TDataItem> item = ItemForLoad();
    ReadRecord(*item, stream, entry.Version, scratch);
    Append(std::move(item));
  }
  DropRecycled();
  if (entry.Size % recordSize != 0) throw EReadError();
}

void TDataList::SaveToStream(TTableEntry& entry, TWriteStream& stream) const {
  entry.Version = verControl_->Version();
  entry.Offset = stream.Position();
  const auto size = static_cast<std::size_t>(verControl_->RecordSize());
  for (const auto& item : items_) stream.WriteKept(item->Buffer(), size);
  entry.Size = stream.Position() - entry.Offset;
}

std::int64_t TDataList::DataSize() const {
  // Widened before the multiplication so that the product is worked out in 64 bits.
  return static_cast<std::int64_t>(items_.size()) * verControl_->RecordSize();
}

// ---- TFBFXDataList -------------------------------------------------------------

namespace {

// Reads a bill item's sub-entry at the stream position and loads its records into
// `list`. The sub-entry must leave its records within `segmentEnd`.
void LoadSubList(TDataList& list, std::string_view tableKey, TReadStream& stream,
                 std::int64_t segmentEnd) {
  if (segmentEnd - stream.Position() < kEntrySize) throw EReadError();
  TTableEntry sub;
  stream.Read(&sub, sizeof sub);
  TTableEntry named = MakeEntry(tableKey);  // the sub-table's own key for messages
  named.Version = sub.Version;
  // The offset stored in the sub-entry is not used: WriteTables copies an untouched segment byte
  // for byte, perhaps to another position, so the records are found from the stream position
  // instead.
  named.Offset = stream.Position();
  named.Size = sub.Size;
  if (sub.Version > list.VerControl().Version())
    throw Error(NewerVersionMessage(tableKey, sub.Version));
  const std::int64_t recordSize = list.VerControl().SizeOfVersion(sub.Version);
  // The size must be exact before anything is read: with 864-byte charges, 1728 is two records,
  // while 1800 is refused. The limit is the end of the bill segment, so a sub-table cannot run
  // into the next table.
  if (sub.Size < 0 || sub.Size % recordSize != 0 || sub.Size > segmentEnd - named.Offset)
    throw EReadError();
  list.LoadFromStream(named, stream);
  stream.Seek(named.Offset + named.Size);
}

void WriteSubList(const TDataList& list, std::string_view name, TWriteStream& stream) {
  TTableEntry sub = MakeEntry(name);
  sub.Version = list.VerControl().Version();
  sub.Offset = stream.Position();
  // The sub-entry goes out before its records, so its size comes from DataSize; the entry that
  // SaveToStream fills in afterwards is not used.
  sub.Size = list.DataSize();
  stream.Write(&sub, sizeof sub);
  TTableEntry records;
  list.SaveToStream(records, stream);
}

}  // namespace

void TFBFXDataList::LoadFromStream(const TTableEntry& entry, TReadStream& stream) {
  CheckStoredVersion(EntryName(entry), entry.Version);
  const std::int64_t recordSize = VerControl().SizeOfVersion(entry.Version);
  const std::int64_t end = entry.Offset + entry.Size;
  stream.Seek(entry.Offset);
  std::vector<std::uint8_t> scratch;
  // Bill items vary in length with their sub-lists, so their number is not known ahead and the
  // loop runs to the segment's end.
  while (stream.Position() < end) {
    if (end - stream.Position() < recordSize) throw EReadError();
    std::unique_ptr<TDataItem> item = ItemForLoad();
    auto& bill = static_cast<TFBFXDataItem&>(*item);  // this list makes only bill items
    ReadRecord(bill, stream, entry.Version, scratch);
    // The two sub-entries are told apart by order alone, since LoadSubList does not compare the
    // stored name; charges come first, as SaveToStream writes them.
    LoadSubList(bill.DEQF(), "DEQF", stream, end);
    LoadSubList(bill.DEHL(), "DEHL", stream, end);
    Append(std::move(item));
  }
  DropRecycled();
}

void TFBFXDataList::RecycleItems() {
  // The sub-lists have to be emptied while the bill items can still be reached, as the base call
  // leaves Count() at 0. A sub-list left filled would have the next load append to its old rows.
  for (int i = 0; i < Count(); ++i) {
    TFBFXDataItem& bill = *Items(i);
    bill.DEQF().RecycleItems();
    bill.DEHL().RecycleItems();
  }
  TDataList::RecycleItems();
}

void TFBFXDataList::SaveToStream(TTableEntry& entry, TWriteStream& stream) const {
  entry.Version = VerControl().Version();
  entry.Offset = stream.Position();
  const auto size = static_cast<std::size_t>(VerControl().RecordSize());
  for (int i = 0; i < Count(); ++i) {
    const TFBFXDataItem& item = *Items(i);
    stream.Write(item.Buffer(), size);
    WriteSubList(item.DEQF(), kQuotaChargeEntryName, stream);
    WriteSubList(item.DEHL(), kQuotaContentEntryName, stream);
  }
  entry.Size = stream.Position() - entry.Offset;
}

std::int64_t TFBFXDataList::DataSize() const {
  std::int64_t total = 0;
  for (int i = 0; i < Count(); ++i) {
    const TFBFXDataItem& item = *Items(i);
    // One bill item with 2 charges and 3 contents takes its record plus 64 + 1728 + 64 + 2112 =
    // 3968 bytes. The sum must match what SaveToStream writes, or WriteTables throws.
    total += VerControl().RecordSize() + kEntrySize + item.DEQF().DataSize() + kEntrySize +
             item.DEHL().DataSize();
  }
  return total;
}

}  // namespace morvex
