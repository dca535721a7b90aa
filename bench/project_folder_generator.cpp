// Generates the benchmark's working folder.
#include "bench/project_folder_generator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::bench {

namespace {

// Each member of the folder is built as one byte string in memory and handed whole to
// WriteFileAtomic. One Random, with its fixed starting state, runs through the bill item records
// of ATemp.dat, so adding, dropping or moving a single draw changes the bytes of everything after
// it. The other members take no random numbers. Numbers and lengths are copied in the machine's
// own byte order.
std::string Num(std::uint32_t v) { return FormatGeneral(static_cast<double>(v)); }

// A small deterministic generator (64-bit LCG), so runs compare.
class Random {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the upper 31 bits, because the low bits of such a generator repeat after short
    // periods.
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // `n` must not be 0, since it is the divisor.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

// Appends a length-prefixed text of fixed capacity: one length byte, the GBK bytes,
// zero padding up to `capacity`.
void PutText(std::string& rec, const std::string& gbk, std::size_t capacity) {
  // Longer text is cut by bytes. Capacities must stay below 256 for the length byte to hold n; the
  // callers use 20, 100 and 10.
  const std::size_t n = std::min(gbk.size(), capacity);
  rec.push_back(static_cast<char>(n));
  rec.append(gbk, 0, n);
  rec.append(capacity - n, '\0');
}

void PutDouble(std::string& rec, double v) {
  char bytes[8];
  std::memcpy(bytes, &v, 8);
  rec.append(bytes, 8);
}

void PutGuid(std::string& rec, Random& random) {
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t v = random.Next();
    rec.append(reinterpret_cast<const char*>(&v), 4);
  }
}

std::string BillItemRecord(Random& random, std::uint32_t index, const std::vector<std::string>& names,
                           const std::vector<std::string>& units) {
  // The parts add up to 525 bytes: 32 of keys, 21 + 101 + 11 of texts, 96 of doubles, 8 of
  // integers and 256 of attribute. The final resize adds the last 3.
  constexpr std::size_t kRecordSize = 528;
  std::string rec;
  rec.reserve(kRecordSize);
  PutGuid(rec, random);                                           // row key
  PutGuid(rec, random);                                           // parent row key
  PutText(rec, "50010" + Num(100 + index % 900) + Num(index % 97), 20);
  PutText(rec, names[random.Below(static_cast<std::uint32_t>(names.size()))], 100);
  PutText(rec, units[random.Below(static_cast<std::uint32_t>(units.size()))], 10);
  // Whole hundredths, from 0.00 to 9999.99; the price below runs to 4999.99.
  const double quantity = std::round(random.Below(1000000) * 1.0) / 100.0;
  const double price = std::round(random.Below(500000) * 1.0) / 100.0;
  const double values[12] = {quantity, price, std::round(quantity * price * 100) / 100, 0, 0, 0,
                             random.Below(4) == 0 ? price * 0.3 : 0, 0, 1, 0, 0, quantity};
  for (double v : values) PutDouble(rec, v);
  const std::int32_t type = static_cast<std::int32_t>(1 + random.Below(11));
  rec.append(reinterpret_cast<const char*>(&type), 4);
  rec.append(reinterpret_cast<const char*>(&index), 4);
  // The second draw happens only when the first gives 0, so records use differing numbers of
  // draws. Unlike the PutText fields, this one has no length byte.
  std::string attr = random.Below(3) == 0 ? names[random.Below(static_cast<std::uint32_t>(names.size()))] : "";
  attr.resize(256, '\0');
  rec += attr;
  rec.resize(kRecordSize, '\0');
  return rec;
}

}  // namespace

void GenerateWorkingFolder(const std::string& folder, std::size_t datBytes) {
  const std::vector<std::string> names = {
      ToGbk("土方开挖"), ToGbk("石方明挖"), ToGbk("混凝土浇筑"), ToGbk("钢筋制作与安装"),
      ToGbk("砌石护坡"), ToGbk("帷幕灌浆"), ToGbk("闸门安装"), ToGbk("围堰填筑"),
      ToGbk("排水孔"), ToGbk("施工导流"), ToGbk("模板"), ToGbk("土工膜铺设")};
  const std::vector<std::string> units = {ToGbk("m3"), ToGbk("t"), ToGbk("m2"), ToGbk("m"),
                                          ToGbk("项"), ToGbk("个")};
  Random random;
  std::string dat = "MORVEXDAT";
  dat.resize(512, '\0');  // a header block
  // Whole records are added until the size is reached or passed, and the resize then cuts the
  // surplus. For 2000 bytes, three records give 512 + 3 * 528 = 2096, and the third loses its last
  // 96 bytes.
  for (std::uint32_t i = 0; dat.size() < datBytes; ++i) dat += BillItemRecord(random, i, names, units);
  dat.resize(datBytes);
  WriteFileAtomic(folder + "ATemp.dat", dat);

  WriteFileAtomic(folder + "ATemp.zb", ToGbk("{\\rtf1\\ansi 招标说明：本工程为水利工程施工招标。\\par}"));
  WriteFileAtomic(folder + "ATemp.tb", ToGbk("{\\rtf1\\ansi 填表须知：请按清单填写单价。\\par}"));
  WriteFileAtomic(folder + "FLSZ.ini", ToGbk("[FL]\r\n费率类型=1\r\n地区=2\r\n工程类别=3\r\n"));
  std::string arr(2, '\0');
  const std::vector<std::string> texts = {"", "", ToGbk("某水库除险加固工程"), ToGbk("招标"), "", "", ""};
  for (const std::string& text : texts) {
    // The length counts GBK bytes, not characters: 招标 gives 4.
    const auto n = static_cast<std::uint32_t>(text.size());
    arr.append(reinterpret_cast<const char*>(&n), 4);
    arr += text;
  }
  WriteFileAtomic(folder + "ATemp.arr", arr);
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<ZB>\r\n";
  // Names and units are already GBK, so the text needs no conversion before writing. As 6 divides
  // 12, a name keeps the same unit throughout.
  for (int i = 0; i < 2000; ++i)
    xml += "  <QD BM=\"50010" + Num(1000 + i) + "\" MC=\"" + names[i % names.size()] +
           "\" DW=\"" + units[i % units.size()] + "\" GCL=\"" + Num(i * 7 % 1000) + "\"/>\r\n";
  xml += "</ZB>\r\n";
  WriteFileAtomic(folder + "ZB.xml", xml);
}

}  // namespace morvex::bench
