// Merging new rows into a project list by position, in linear time.
//
// A step looks existing rows up by key and places each new row directly after an
// anchor row (or at the top, or at the end). The list's own Insert moves every later
// row, and a linear key search per file row is quadratic; here the rows the list held
// when the step began are found through a hash of their keys, the order is kept as
// links, new rows are filled in a staging list, and Commit writes the list once.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/mx_lists.h"
#include "platform/guid.h"

namespace morvex {

namespace merge_detail {
template <class SubList>
void MoveSubList(SubList& from, SubList& to) {
  to.Clear();
  for (int i = 0; i < from.Count(); ++i) *to.Items(to.Add())->Data() = *from.Items(i)->Data();
  from.Clear();
}
}  // namespace merge_detail

// Moves the content of one item into another of the same list family: the record and,
// for a bill item, its quota contents and quota charges (`from` keeps its record and
// ends with empty sub-lists).
template <class Item>
void MoveListRow(Item& from, Item& to) {
  *to.Data() = *from.Data();
  if constexpr (std::is_same_v<Item, TFBFXDataItem>) {
    merge_detail::MoveSubList(from.DEHL(), to.DEHL());
    merge_detail::MoveSubList(from.DEQF(), to.DEQF());
  }
}

template <class List>
class TListMerge {
 public:
  using Item = std::remove_pointer_t<decltype(std::declval<const List&>().Items(0))>;
  using Record = std::remove_pointer_t<decltype(std::declval<Item&>().Data())>;

  // A row of the merge: the rows the list held are 0 .. OriginalCount() - 1, staged
  // rows follow. kNone stands for "no row" (no anchor, not found).
  static constexpr int kNone = -1;

  explicit TListMerge(List& list) : list_(list), original_(list.Count()) {
    keys_.reserve(static_cast<std::size_t>(original_));
    next_.resize(static_cast<std::size_t>(original_));
    for (int i = 0; i < original_; ++i) {
      keys_.emplace(list.Items(i)->Data()->UID, i);  // the first in list order stays
      next_[static_cast<std::size_t>(i)] = i + 1 < original_ ? i + 1 : kNone;
    }
    head_ = original_ > 0 ? 0 : kNone;
    tail_ = original_ > 0 ? original_ - 1 : kNone;
  }
  TListMerge(const TListMerge&) = delete;
  TListMerge& operator=(const TListMerge&) = delete;

  int OriginalCount() const { return original_; }

  // The first row, in list order, of the rows the list held when the merge began
  // whose key is `key`; kNone when there is none. Rows staged by this merge are never
  // found (so two file rows with one key never merge into one new row).
  int Find(const Guid& key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? kNone : it->second;
  }

  // The record of a row (a row the list held, or a staged row). Staged records stay
  // where they are until Commit.
  Record& RecordOf(int row) {
    return row < original_ ? *list_.Items(row)->Data()
                           : staged_[static_cast<std::size_t>(row - original_)];
  }

  // Stages a new row, with the values of a new record of the list (its row key is the
  // same for every staged row: give each its own), directly after `anchor`, or at the
  // top of the list for kNone. Returns the new row.
  int InsertAfter(int anchor) {
    const int row = Stage();
    if (anchor == kNone) {
      next_[static_cast<std::size_t>(row)] = head_;
      head_ = row;
      if (tail_ == kNone) tail_ = row;
    } else {
      next_[static_cast<std::size_t>(row)] = next_[static_cast<std::size_t>(anchor)];
      next_[static_cast<std::size_t>(anchor)] = row;
      if (tail_ == anchor) tail_ = row;
    }
    return row;
  }

  // Stages a new row at the end of the list. Returns the new row.
  int Append() { return tail_ == kNone ? InsertAfter(kNone) : InsertAfter(tail_); }

  // The key for a new row that the file gives `fileKey`: that key, unless a row of the
  // list or a row staged before holds it already; then a fresh GUID. The key returned
  // counts as held from now on.
  Guid NewRowKey(const Guid& fileKey) {
    Guid key = fileKey;
    while (keys_.count(key) != 0 || !stagedKeys_.insert(key).second) key = NewGuid();
    return key;
  }

  // Writes the merged order into the list: the rows it held keep their relative order
  // (and their quota rows), the staged rows land where they were placed, as new items
  // with empty sub-lists. Returns the list position of each staged row, in the order
  // they were staged. Nothing is written to the list before this call.
  std::vector<int> Commit() {
    const int staged = static_cast<int>(staged_.size());
    std::vector<int> positions(static_cast<std::size_t>(staged));
    if (staged == 0) return positions;
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(original_ + staged));
    for (int row = head_; row != kNone; row = next_[static_cast<std::size_t>(row)])
      order.push_back(row);
    for (int i = 0; i < staged; ++i) list_.Add();
    // From the back: a row the list held only ever moves towards the end, so its
    // target slot has already been emptied when it is written.
    for (int p = static_cast<int>(order.size()) - 1; p >= 0; --p) {
      const int row = order[static_cast<std::size_t>(p)];
      if (row < original_) {
        if (row != p) MoveListRow(*list_.Items(row), *list_.Items(p));
        continue;
      }
      Item& to = *list_.Items(p);
      if constexpr (std::is_same_v<Item, TFBFXDataItem>) {
        to.DEHL().Clear();
        to.DEQF().Clear();
      }
      *to.Data() = staged_[static_cast<std::size_t>(row - original_)];
      positions[static_cast<std::size_t>(row - original_)] = p;
    }
    staged_.clear();
    return positions;
  }

 private:
  int Stage() {
    if (!newRecord_) {
      std::unique_ptr<TDataItem> item = list_.NewItem();
      newRecord_ = std::make_unique<Record>(*static_cast<Item&>(*item).Data());
    }
    staged_.push_back(*newRecord_);
    next_.push_back(kNone);
    return original_ + static_cast<int>(staged_.size()) - 1;
  }

  List& list_;
  const int original_;
  std::unique_ptr<Record> newRecord_;  // the values of a new record, made once
  std::deque<Record> staged_;
  std::unordered_map<Guid, int, GuidHash> keys_;
  std::unordered_set<Guid, GuidHash> stagedKeys_;
  std::vector<int> next_;
  int head_ = kNone;
  int tail_ = kNone;
};

}  // namespace morvex
