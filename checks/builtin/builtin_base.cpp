// The shared routines of the built-in checks.
#include "checks/builtin/builtin_base.h"

#include <cfloat>
#include <cmath>

#include "checks/check_copy.h"
#include "checks/check_text.h"
#include "checks/number_text.h"
#include "data/ut_Global.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex {

TRowKind RowKind(const TFBFXRecord& record) {
  std::int32_t n = 0;
  // Text that is not a whole number leaves here as None, as do numbers outside 1 to 11 through the
  // default case.
  if (!TryStrToInt(StoredBytes(record.Type), n)) return TRowKind::None;
  switch (n) {
    case 1: return TRowKind::Root;
    // The five section depths share one kind; RowLevel gives the number itself where a check must
    // tell them apart.
    case 2: case 3: case 4: case 5: case 6: return TRowKind::Section;
    case 7: return TRowKind::Provisional;
    case 8: return TRowKind::Bill;
    case 9: return TRowKind::BillFee;
    case 10: return TRowKind::Quota;
    case 11: return TRowKind::QuotaFee;
    default: return TRowKind::None;
  }
}

bool RowLevel(const TFBFXRecord& record, std::int32_t& level) {
  return TryStrToInt(StoredBytes(record.Type), level);
}

bool IsBlankText(std::string_view text) {
  // The cast to unsigned matters: where char is signed, GBK and UTF-8 bytes from 0x80 up would be
  // negative and count as blank.
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

std::string_view TrimBytes(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  // The result is a view into the caller's bytes, so it must not outlive them. For all-blank text
  // the first loop has moved begin to the end, and the view is empty.
  return text.substr(begin, end - begin);
}

std::int32_t LeadingNumber(std::string_view unit) {
  std::size_t end = 0;
  bool point = false;
  while (end < unit.size() && ((unit[end] >= '0' && unit[end] <= '9') || unit[end] == '.')) {
    point = point || unit[end] == '.';
    ++end;
  }
  // A point anywhere in the run rejects it whole, even a trailing one: "100.m" gives 1, not 100.
  if (end == 0 || point) return 1;
  std::int64_t value = 0;
  for (std::size_t k = 0; k < end; ++k) {
    value = value * 10 + (unit[k] - '0');
    // Testing after every digit keeps the 64-bit value from overflowing on a long run;
    // "3000000000" passes 2147483647 at its last digit and gives 1.
    if (value > INT32_MAX) return 1;
  }
  return value == 0 ? 1 : static_cast<std::int32_t>(value);
}

void FindFeeRow(const TDEQFDataList* charges, std::string_view name, std::string& baseText,
                double& rate) {
  // The name is converted on every call, so a walk over many rows converts it once and calls
  // FindFeeRowGbk directly.
  FindFeeRowGbk(charges, ToGbk(name), baseText, rate);
  baseText = FromGbk(baseText);
}

void FindFeeRowGbk(const TDEQFDataList* charges, std::string_view gbkName, std::string& baseText,
                   double& rate) {
  // Both results are set before the null test, so a caller that reuses its variables never keeps
  // the charge of an earlier row.
  baseText = "0";
  rate = 0;
  if (charges == nullptr) return;
  const std::string_view wanted = TrimBytes(gbkName);
  for (int i = 0; i < charges->Count(); ++i) {
    const TDEQFRecord& charge = *charges->Items(i)->Data();
    if (TrimBytes(StoredBytes(charge.Name)) == wanted) {
      baseText = StoredBytes(charge.Formula);
      // Rate is held in percent: a Rate of 9 becomes 0.09, which CheckFeeAmount multiplies by the
      // base, so 1000 gives 90.
      rate = charge.Rate / 100;
      return;
    }
  }
}

void PrefetchBillRow(const TFBFXDataList& list, int index) {
  // WalkRows passes i + kPrefetchDistance unchecked, so the last rows of every table arrive here
  // out of range.
  if (index < 0 || index >= list.Count()) return;
  const TFBFXRecord* r = list.Items(index)->Data();
  __builtin_prefetch(&r->Type);
  __builtin_prefetch(&r->Ratio);
}

void PrefetchCharges(const TFBFXDataList& list, int i) {
  const int count = list.Count();
  // Row 20 has its list head fetched at i = 12, its item array at i = 16 and its charges at i =
  // 18. Rows 0 and 1 get none of these stages.
  if (i + 8 < count) list.Items(i + 8)->DEQF().PrefetchHead();
  if (i + 4 < count) list.Items(i + 4)->DEQF().PrefetchItemArray();
  if (i + 2 < count) {
    const TFBFXRecord* r = list.Items(i + 2)->Data();
    __builtin_prefetch(&r->Measures);
    __builtin_prefetch(&r->RatePrivilege);
    const TDEQFDataList& charges = list.Items(i + 2)->DEQF();
    // This loop really reads the item pointers, so it would itself wait for memory if the two
    // earlier stages had not run.
    for (int k = 0; k < charges.Count(); ++k) {
      const TDEQFRecord* charge = charges.Items(k)->Data();
      __builtin_prefetch(&charge->Name);
      __builtin_prefetch(&charge->Rate);
      __builtin_prefetch(&charge->Formula);
    }
  }
}

TFeeCalDataItem* FindFeeRateRow(TMXDataBase& data, std::int32_t rateClass) {
  TFeeCalDataList& rates = data.FLSZ();
  for (int i = 0; i < rates.Count(); ++i)
    if (rates.Items(i)->Data()->FLID == rateClass) return rates.Items(i);
  return nullptr;
}

bool IsTenderSide() { return g_SetInfo != nullptr && g_SetInfo->MakSide == 1; }

std::string NumberValueText(double value) { return NumberText(value); }
std::string NumberValueText(long double value) {
  // A value that a double holds exactly has the same text either way; the double form
  // is several times faster to make, which counts when thousands of rows are found.
  if (std::isfinite(value) && std::fabs(value) <= static_cast<long double>(DBL_MAX)) {
    // The range test above keeps this cast defined. 0.5 survives the round trip and takes the
    // double form; a value with more digits than a double holds does not, and keeps its long
    // double text.
    const double narrow = static_cast<double>(value);
    if (static_cast<long double>(narrow) == value) return NumberText(narrow);
  }
  return NumberText(value);
}

bool DiffersByMoreThanHalf(long double stored, long double recomputed) {
  // The limit itself is no difference: 100 against 100.5 passes, 100 against 100.51 is reported.
  return std::fabs(stored - recomputed) > 0.5L;
}

bool StoreRecomputed(double& field, long double value) {
  // Converting a value beyond the double range is undefined; test before converting.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<long double>(DBL_MAX)) return false;
  const double stored = static_cast<double>(value);
  if (!std::isfinite(stored)) return false;
  WriteCheckCopyValue(field, stored);
  return true;
}

double RoundedToCents(double value) {
  double rounded = 0;
  // Rounding goes through the text, so the result is the very double that the two-decimal text
  // reads back as: 12.346 gives "12.35", then 12.35.
  if (std::isfinite(value) && TryStrToFloat(FormatFixed2(value), rounded)) return rounded;
  return value;
}

std::string TBuiltinCheck::WalkText(std::string_view key) const {
  return "正在" + ConfigItem().Description + "[" + std::string(key) + "]...";
}

namespace {

// The key of a stored text in a seen-list: trimmed, letter case folded as
// SameTextIgnoringCase folds it (ASCII texts directly, others through UTF-8).
std::string SeenKey(std::string_view gbk) {
  const std::string_view trimmed = TrimBytes(gbk);
  std::string key(trimmed);
  for (char& c : key) {
    // The second byte of a GBK character can fall in the range a to z, so folding byte by byte
    // would corrupt it. The first high byte therefore drops the partly folded key and starts again
    // from the trimmed text.
    if (static_cast<unsigned char>(c) >= 0x80) return UpperCaseUtf8(TrimControl(FromGbk(trimmed)));
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

bool TBuiltinCheck::IsDuplicateName(TSeenList& seen, std::string_view key,
                                    std::string_view gbkName, TFBFXDataItem* item, int index,
                                    std::string& value) {
  // try_emplace leaves an existing entry alone, so with one name on rows 3, 7 and 9, rows 7 and 9
  // each record a finding on row 3. The entry keeps only a view of the table key, whose characters
  // must outlive the list. Blank names share the empty key and do count as repeats.
  auto [it, added] = seen.try_emplace(SeenKey(gbkName), TSeenRow{item, key, index});
  if (added) return false;
  value = FromGbk(gbkName);
  Found(it->second.key, it->second.item, it->second.index, value);
  return true;
}

bool TBuiltinCheck::IsDuplicateCode(TSeenList& seen, std::string_view key,
                                    std::string_view gbkCode, TFBFXDataItem* item, int index,
                                    std::string& value) {
  std::string folded = SeenKey(gbkCode);
  // Emptiness is read before the key is moved into the list, after which the string's content is
  // unspecified.
  const bool empty = folded.empty();
  auto [it, added] = seen.try_emplace(std::move(folded), TSeenRow{item, key, index});
  if (added || empty) return false;
  value = FromGbk(gbkCode);
  Found(it->second.key, it->second.item, it->second.index, value);
  return true;
}

}  // namespace morvex
