// The bill grids and their two detail grids: copies of the quota records per bill row,
// attached to the detail grids while the row has the focus.
#include "app/grid/bill_controls.h"

#include <cstring>
#include <memory>
#include <vector>

namespace morvex {
namespace {

// Makes `target` hold a byte-for-byte copy of every record of `source` (nothing when
// `source` is null), reusing the items `target` has.
void CopyRecords(const TDataList* source, TDataList& target) {
  const int count = source ? source->Count() : 0;
  std::vector<std::unique_ptr<TDataItem>> extra;  // made before anything changes
  // When the target has 2 items and the source 5, this makes 3 new ones for positions 2 to 4. If
  // NewItem throws here, the target still holds its old records.
  for (int i = target.Count(); i < count; ++i) extra.push_back(target.NewItem());
  std::vector<std::unique_ptr<TDataItem>> items = target.ReleaseItems();
  std::vector<std::unique_ptr<TDataItem>> copies;
  copies.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Old items are used up first, then the new ones. With 2 old items, position 3 takes extra[1].
    std::unique_ptr<TDataItem> item =
        static_cast<std::size_t>(i) < items.size()
            ? std::move(items[static_cast<std::size_t>(i)])
            : std::move(extra[static_cast<std::size_t>(i) - items.size()]);
    const TDataItem& from = *source->Items(i);
    // The length is the source record's size, so both lists must hold the same kind of record. The
    // callers pair DEHL only with DEHL and DEQF only with DEQF.
    std::memcpy(item->Buffer(), from.Buffer(), static_cast<std::size_t>(from.GetSize()));
    copies.push_back(std::move(item));
  }
  // Items moved out above are null by now. What remains is the surplus of a target that was longer
  // than the source, or every old item when the source is null.
  std::vector<std::unique_ptr<TDataItem>> left;
  for (auto& item : items)
    if (item) left.push_back(std::move(item));
  TDataList::FreeLastFirst(left);
  target.AdoptItems(std::move(copies));
}

}  // namespace

// ---- TZMRecord --------------------------------------------------------------------

void TZMRecord::AssignDEHL(const TDEHLDataList* source) {
  CopyRecords(source, DEHL);
  // Read after the copy, so that filling the list does not itself count as a change in Changed().
  dehlRevision_ = DEHL.Revision();
}

void TZMRecord::AssignDEQF(const TDEQFDataList* source) {
  CopyRecords(source, DEQF);
  deqfRevision_ = DEQF.Revision();
}

bool TZMRecord::Changed() const {
  return DEHL.Revision() != dehlRevision_ || DEQF.Revision() != deqfRevision_;
}

void TZMRecord::MarkStored() {
  dehlRevision_ = DEHL.Revision();
  deqfRevision_ = DEQF.Revision();
}

// ---- detail bindings --------------------------------------------------------------

TDetailDataControl::~TDetailDataControl() {
  if (Grid()) Grid()->RemoveListener(this);
}

void TDetailDataControl::BindGrid(GridModel& grid, const IniFile& ini) {
  // Leaves the old grid while Grid() still returns it. Listening again only after the base call
  // keeps this binding from reacting to changes made during binding.
  if (Grid()) Grid()->RemoveListener(this);
  TDataControl::BindGrid(grid, ini);
  grid.AddListener(this);
}

void TDetailDataControl::LoadDetailGrid() { FillFromList(); }

bool TDetailDataControl::SaveDetailGrid() {
  if (!HasList() || Grid() == nullptr) return true;
  CheckListUnchanged();
  if (!ValidateForSave()) return false;
  StoreIntoList();
  return true;
}

void TDetailDataControl::DetailDataChanged() {
  // The result is dropped. When a cell fails validation, the attached list keeps what the last
  // successful store wrote, and the next change tries again.
  if (HasList()) SaveDetailGrid();
}

TDEHLDataControl::TDEHLDataControl(std::string_view grid) : TDetailDataControl(grid, {-1, -1}) {}

TDEQFDataControl::TDEQFDataControl(std::string_view grid) : TDetailDataControl(grid, {-1, -1}) {}

// ---- the bill binding -------------------------------------------------------------

TFBFXDataControl::TFBFXDataControl(TFBFXDataList& list, TDEHLDataControl& content,
                                   TDEQFDataControl& charge, std::string_view grid)
    : TDataControl(grid, {0, 0}, &list), content_(content), charge_(charge) {}

TFBFXDataControl::~TFBFXDataControl() {
  if (Grid() == nullptr) return;
  // The copies live on the grid's rows, so without a grid there is nothing to free. Freeing them
  // calls into both detail bindings, which is why those must still exist here.
  FreeRowCopies();
  Grid()->RemoveListener(this);
}

void TFBFXDataControl::BindGrid(GridModel& grid, const IniFile& ini) {
  if (Grid()) Grid()->RemoveListener(this);
  TDataControl::BindGrid(grid, ini);
  grid.AddListener(this);
}

void TFBFXDataControl::LoadToGrid() { FillFromList(); }

// Returns the first problem found, asking the bill grid, then the contents, then the charges; a
// later grid is not asked once a problem is known.
std::string TFBFXDataControl::SaveProblem() const {
  std::string problem = TDataControl::SaveProblem();
  if (problem.empty()) problem = content_.SaveProblem();
  if (problem.empty()) problem = charge_.SaveProblem();
  return problem;
}

bool TFBFXDataControl::SaveFromGrid() {
  CheckListUnchanged();
  if (!ValidateForSave()) return false;
  StoreIntoList();
  return true;
}

void TFBFXDataControl::RowStored(int row, TDataItem& item) {
  auto* holder = dynamic_cast<TZMRecord*>(Grid()->Payload(row));
  // A row that never had the focus has no holder, and one whose copies were not stored into has
  // nothing new. In both cases the bill item's sub-lists stay untouched.
  if (holder == nullptr || !holder->Changed()) return;
  auto& bill = static_cast<TFBFXDataItem&>(item);  // the bill list makes only bill items
  CopyRecords(&holder->DEHL, bill.DEHL());
  CopyRecords(&holder->DEQF, bill.DEQF());
  // Takes the current revisions as the new baseline, so the next store skips this row unless a
  // detail grid stores into it again.
  holder->MarkStored();
}

void TFBFXDataControl::BillRowFocused(int row) {
  GridModel* grid = Grid();
  if (grid == nullptr || row < 0) return;
  auto* holder = dynamic_cast<TZMRecord*>(grid->Payload(row));
  if (holder == nullptr) {
    TDataItem* item = grid->RowItem(row);
    if (item != nullptr) CheckListUnchanged();  // the item must still be the list's
    auto made = std::make_unique<TZMRecord>();
    const auto* bill = static_cast<const TFBFXDataItem*>(item);
    made->AssignDEHL(bill ? &bill->DEHL() : nullptr);
    made->AssignDEQF(bill ? &bill->DEQF() : nullptr);
    // Taken before the move, which leaves `made` null. The row owns the copies from then on, and
    // this pointer is good only while the row keeps them.
    holder = made.get();
    grid->SetPayload(row, std::move(made));
  }
  // The detail grids already show these copies, so focusing the same row again does not refill
  // them.
  if (holder == attached_) return;
  attached_ = holder;
  // Until the loads below, the detail grids still show the previous row while the new lists are
  // attached. Nothing may trigger a store in between, or the old rows would be written into the
  // new copies.
  content_.SetList(&holder->DEHL);
  charge_.SetList(&holder->DEQF);
  content_.LoadDetailGrid();
  charge_.LoadDetailGrid();
}

void TFBFXDataControl::Detach() {
  attached_ = nullptr;
  // The lists go before the grids are emptied. DetailDataChanged does nothing without a list, so
  // the emptying cannot be stored into the copies as a deletion of all their records.
  content_.SetList(nullptr);
  charge_.SetList(nullptr);
  content_.LoadDetailGrid();
  charge_.LoadDetailGrid();
}

void TFBFXDataControl::OnRowsAboutToBeRemoved(int first, int last) {
  if (attached_ == nullptr) return;
  // Runs while the rows still have their payloads, and includes `last`. If rows 3 to 5 go and row
  // 4's copies are attached, the match at 4 detaches and ends the search. Copies of other rows
  // need no care, since the detail bindings do not point to them.
  for (int r = first; r <= last; ++r)
    if (Grid()->Payload(r) == attached_) return Detach();
}

void TFBFXDataControl::FreeRowCopies() {
  if (Grid() == nullptr) return;
  // Must come before Clear, which drops the rows' payloads; otherwise the detail bindings would be
  // left pointing at freed lists.
  Detach();
  Grid()->Clear();
}

}  // namespace morvex
