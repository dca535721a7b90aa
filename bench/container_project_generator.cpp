// Benchmark input: a large project in memory for the container file benchmark.
#include "bench/container_project_generator.h"

#include <string>

#include "data/uMXData.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {
// Builds a project whose values come from the row indexes alone, so equal counts give equal rows,
// and computes the size of its file from those counts. The filler and the formula must change
// together: the save benchmark ends the run when the file's size differs.
std::string N(int v) { return FormatGeneral(static_cast<double>(v)); }
// `prefix` followed by the number.
std::string Label(const char* prefix, int v) {
  std::string s(prefix);
  s += N(v);
  return s;
}
}  // namespace

void FillContainerBenchProject(TMXDataBase& db, int billItems, int charges, int contents,
                               int resourceRows) {
  for (int i = 0; i < billItems; ++i) {
    // Add returns the new row's index for Items; no other bill item is added while this reference
    // is in use.
    TFBFXDataItem& bill = *db.JZGC().Items(db.JZGC().Add());
    TFBFXRecord& r = *bill.Data();
    r.FlagLock = 11;
    r.OrdCode.Set(N(i + 1));
    // Codes repeat every 100 items, while OrdCode and Name stay distinct.
    r.Code.Set(Label("5001010010", i % 100));
    r.Type.Set("8");
    r.Name.Set(Label("土方开挖 第", i) + "项");
    r.Attr.Set("1.土类级别：III类\n2.开挖深度：2m以内");
    r.Unit.Set("m3");
    r.Quantity = 1000.0 + i;
    r.Rate = 12.5;
    r.Total = r.Quantity * r.Rate;
    for (int k = 0; k < charges; ++k) {
      TDEQFRecord& c = *bill.DEQF().Items(bill.DEQF().Add())->Data();
      c.OrdCode.Set(N(k + 1));
      c.Name.Set("直接费");
      c.Rate = 0.05 * k;
      c.Total = 100.0 * k;
    }
    for (int k = 0; k < contents; ++k) {
      TDEHLRecord& c = *bill.DEHL().Items(bill.DEHL().Add())->Data();
      c.Code.Set(Label("R", k));
      c.Name.Set("人工");
      c.Unit.Set("工时");
      c.Quantity = 2.5 * k;
      c.Price = 8.9;
    }
  }
  for (TRCJUnitDataList* list : {&db.ZYCL(), &db.CJHZ()}) {
    for (int i = 0; i < resourceRows; ++i) {
      TRCJUnitRecord& r = *list->Items(list->Add())->Data();
      r.Code.Set(Label("M", i));
      r.Name.Set("水泥 42.5");
      r.Unit.Set("t");
      r.Quantity = i;
      r.Price = 450.0;
    }
  }
}

std::int64_t ContainerBenchFileSize(int billItems, int charges, int contents, int resourceRows) {
  // With the defaults a bill item takes 5520 + 64 + 5184 + 64 + 2816 = 13,648 bytes.
  const std::int64_t bill = 5520 + 64 + std::int64_t{charges} * 864 + 64 + std::int64_t{contents} * 704;
  // 136,480,000 for the bill items, 4,096,000 for both resource tables and 1,436 for header and
  // directory make 140,577,436.
  return std::int64_t{billItems} * bill + 2 * std::int64_t{resourceRows} * 1024 + 28 + 22 * 64;
}

}  // namespace morvex::bench
