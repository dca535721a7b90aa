// The UID look-up of one grid.
#include "app/core/uid_row_index.h"

#include <algorithm>
#include <bit>

namespace morvex {
namespace {

// The key whose braced upper-case text `text` is; false for any other text, so that a
// text matches a key exactly when it is the text that key's cell shows.
bool KeyOfText(std::string_view text, Guid& key) {
  return TryStringToGuid(text, key) &&
         std::none_of(text.begin(), text.end(), [](char ch) { return ch >= 'a' && ch <= 'f'; });
}

}  // namespace

UidRowIndex::UidRowIndex(GridModel& grid) : grid_(grid) { grid_.AddListener(this); }

UidRowIndex::~UidRowIndex() { grid_.RemoveListener(this); }

void UidRowIndex::Drop() {
  column_ = -1;
  slots_.clear();
  keys_.clear();
  keyRows_.clear();
  textRows_.clear();
}

void UidRowIndex::OnCellsChanged(int, int firstColumn, int lastColumn) {
  if (column_ >= firstColumn && column_ <= lastColumn) Drop();
}

std::size_t UidRowIndex::SlotOf(const Guid& key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = GuidHash{}(key) & mask;; s = (s + 1) & mask)
    if (slots_[s] == 0 || keys_[slots_[s] - 1].key == key) return s;
}

void UidRowIndex::Build(int uidColumn) {
  Drop();
  const int rows = grid_.RowCount();
  // At most half the slots are taken, so every probe ends at an empty one.
  slots_.assign(std::bit_ceil(2 * static_cast<std::size_t>(rows) + 2), 0);
  std::vector<std::uint32_t> keyOfRow(static_cast<std::size_t>(rows), 0);  // keys_ index + 1
  for (int r = 0; r < rows; ++r) {
    const CellView cell = grid_.Cell(r, uidColumn);
    Guid key = cell.key;
    if (cell.content != CellContent::kRowKey) {
      std::string text = grid_.CellText(r, uidColumn);
      if (!KeyOfText(text, key)) {
        textRows_[std::move(text)].push_back(r);
        continue;
      }
    }
    const std::size_t s = SlotOf(key);
    if (slots_[s] == 0) {
      keys_.push_back({key, 0, 0});
      slots_[s] = static_cast<std::uint32_t>(keys_.size());
    }
    ++keys_[slots_[s] - 1].count;
    keyOfRow[static_cast<std::size_t>(r)] = slots_[s];
  }
  // Each key's rows side by side, in grid order.
  int first = 0;
  for (KeyRows& k : keys_) {
    k.first = first;
    first += k.count;
    k.count = 0;
  }
  keyRows_.resize(static_cast<std::size_t>(first));
  for (int r = 0; r < rows; ++r) {
    if (keyOfRow[static_cast<std::size_t>(r)] == 0) continue;
    KeyRows& k = keys_[keyOfRow[static_cast<std::size_t>(r)] - 1];
    keyRows_[static_cast<std::size_t>(k.first + k.count++)] = r;
  }
  column_ = uidColumn;
}

std::span<const int> UidRowIndex::Rows(int uidColumn, const std::string& uid) {
  if (column_ != uidColumn || grid_.InUpdate()) Build(uidColumn);
  Guid key;
  if (KeyOfText(uid, key)) {
    const std::uint32_t found = slots_[SlotOf(key)];
    if (found == 0) return {};
    const KeyRows& k = keys_[found - 1];
    return {keyRows_.data() + k.first, static_cast<std::size_t>(k.count)};
  }
  const auto found = textRows_.find(uid);
  if (found == textRows_.end()) return {};
  return found->second;
}

}  // namespace morvex
