// Generator of large exchange files (GB2312 characters only, so that xmllint reads them).
#include "bench/exchange/exchange_file_generator.h"

#include "platform/fs/atomic_file.h"
#include "platform/text/gbk.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

std::string N(double v) { return FormatGeneral(v); }
// Takes the same path as N, so counters and decimals come out in one number format. The cast to
// double keeps a count exact up to 2^53.
std::string I(std::size_t v) { return FormatGeneral(static_cast<double>(v)); }

// Appends one attribute with its leading space, so it can follow an element name or another
// attribute directly. The value goes in as it is, without escaping, so a caller must pass text
// that is already valid inside double quotes.
void Attr(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

// Serves as both the length of the catalogue and the modulus for the codes in quota rows, so each
// resource code a quota names has a catalogue row.
constexpr std::size_t kResources = 2000;

}  // namespace

// Each section grows in its own string, because one pass of the main loop adds rows to nearly all
// of them while the file needs them one after another. The keys are collected as the rows are
// written, so each list is in file order.
ExchangeFileKeys WriteExchangeFile(const std::string& path, std::size_t targetBytes) {
  ExchangeFileKeys keys;
  std::string basic, bill, norms, other, sporadic, cost, primary, sums, bidMat, bidMac, concrete,
      concreteMat, machinery, cmmpu, wind, water, power, ballast, ballastList;

  // The catalogue has a fixed length whatever the target size, and is built first so that its
  // bytes count towards the target. Codes run from R0 to R1999, while OrdCode starts at 1.
  for (std::size_t r = 0; r < kResources; ++r) {
    sums += "<ResourceSumItem";
    Attr(sums, "OrdCode", I(r + 1));
    Attr(sums, "Code", "R" + I(r));
    Attr(sums, "Name", "资源名称" + I(r));
    Attr(sums, "Spe", "规格型号" + I(r % 50));
    Attr(sums, "Unit", "工日");
    Attr(sums, "Quantity", N(r * 1.5));
    Attr(sums, "Price", N(8.5 + r % 100));
    Attr(sums, "LimitedPrice", N(9.25 + r % 100));
    Attr(sums, "MaterialsBC", "0");
    Attr(sums, "ResourceType", I(1 + r % 3));
    Attr(sums, "ResourceMark", r % 2 ? "true" : "false");
    sums += "/>\n";
  }

  // These counters run on through the whole file and are not reset per group. item starts at 0 and
  // quota is raised before use, so item 0 carries quota 1 and item 10, the first of group 2,
  // carries quota 11.
  std::size_t item = 0, quota = 0, group = 0;
  // Counts the section rows only, not the wrapper tags added at the end. It is checked before each
  // group, so the last group may overshoot: for a target of 50,000,000 the loop stops at the first
  // total of 52,000,000 or more.
  auto size = [&] {
    return basic.size() + bill.size() + norms.size() + other.size() + sporadic.size() + cost.size() +
           primary.size() + sums.size() + bidMat.size() + bidMac.size() + concrete.size() +
           concreteMat.size() + machinery.size() + cmmpu.size() + wind.size() + water.size() +
           power.size() + ballast.size() + ballastList.size();
  };
  // The UTF-8 text of these rows is about 1.04 times their GBK bytes.
  while (size() < targetBytes * 104 / 100) {
    ++group;
    std::string g = I(group);
    // One title of kind 1 every 20 groups, one of kind 2 per group, 10 items with a quota row each.
    if (group % 20 == 1) {
      // The title of kind 1 stays open across its 20 groups, so groups 21, 41 and so on must close
      // the previous one before opening their own.
      if (group > 1) bill += "</ConstrucTitle>\n";
      bill += "<ConstrucTitle";
      // Integer division numbers these titles in sequence: group 1 gives 1, group 21 gives 2.
      Attr(bill, "OrdCode", I(group / 20 + 1));
      Attr(bill, "Name", "建筑工程" + g);
      keys.billVariables.push_back("T" + g);
      Attr(bill, "Variable", keys.billVariables.back());
      bill += ">\n";
    }
    bill += " <ConstrucTitle";
    Attr(bill, "OrdCode", g);
    Attr(bill, "Name", "土方工程" + g);
    // The prefixes T, S, V and N keep Variables unique although their numbers overlap. Their order
    // also decides what a project built from every second key matches: in group 1 that is T1 and
    // V0 to V9, in group 2 it is S2 and N11 to N20.
    keys.billVariables.push_back("S" + g);
    Attr(bill, "Variable", keys.billVariables.back());
    bill += ">\n";
    for (int k = 0; k < 10; ++k, ++item) {
      std::string n = I(item);
      bill += "  <ConstructList Type=\"8\"";
      Attr(bill, "OrdCode", I(k + 1));
      // The added number always has five digits, so the code has twelve: item 0 gives
      // 500101010000. Codes repeat after 90,000 items, so only Variable identifies a row.
      Attr(bill, "Code", "5001010" + I(10000 + item % 90000));
      Attr(bill, "Name", "土方开挖项目" + n);
      // The line break is a character reference because an XML parser turns a literal newline
      // inside an attribute into a space.
      Attr(bill, "Attr", "1.土类别：三类土&#10;2.挖土深度：2米以内");
      Attr(bill, "Unit", "m3");
      Attr(bill, "Formulas", "10+2.5*" + I(k));
      Attr(bill, "Quantity", N(12.5 + k));
      Attr(bill, "Rate", N(5.25 + item % 100));
      // Repeats the Quantity and Rate expressions above, so the three must change together. Item
      // 13 has k = 3 and gives 15.5 * 18.25 = 282.875.
      Attr(bill, "Total", N((12.5 + k) * (5.25 + item % 100)));
      Attr(bill, "EquipmentRate", "0");
      Attr(bill, "EquipmentTotal", "0");
      Attr(bill, "RateClass", I(item % 5));
      // All eleven fields of an item share one value, which cycles from 0.5 to 2 over seven items.
      for (const char* f : {"Labor", "Machine", "Material", "Other", "Measures", "Overhead", "Fees",
                            "Profit", "LaborReserve", "Materialreserve", "Taxes"})
        Attr(bill, f, N(0.5 + (item % 7) * 0.25));
      Attr(bill, "Remark", "备注");
      keys.billVariables.push_back("V" + n);
      Attr(bill, "Variable", keys.billVariables.back());
      Attr(bill, "Mainflag", item % 3 ? "0" : "1");
      Attr(bill, "RateGroup", "人工费+材料费");
      Attr(bill, "TechnicalTerm", "JS" + I(item % 100));
      Attr(bill, "BRate", N(6 + item % 10));
      bill += ">\n";
      // The quota row and its quota.
      std::string q = I(++quota);
      bill += "   <ConstructNorm Type=\"10\"";
      Attr(bill, "Name", "定额子目" + q);
      // DEID links this row to the Norm element of the same number, which goes into a separate
      // section below.
      Attr(bill, "DEID", q);
      Attr(bill, "Quantity", "1");
      keys.billVariables.push_back("N" + q);
      Attr(bill, "Variable", keys.billVariables.back());
      bill += "/>\n  </ConstructList>\n";
      norms += "<Norm";
      Attr(norms, "DEID", q);
      norms += ">";
      for (int r = 0; r < 3; ++r) {
        norms += "<NormResourceItem";
        // The steps of 13 give each quota three different codes, and the modulus wraps them into
        // the catalogue: quota 1 uses R7, R20 and R33, quota 285 uses R1995, R8 and R21.
        Attr(norms, "Code", "R" + I((quota * 7 + r * 13) % kResources));
        Attr(norms, "Quantity", N(0.5 + r));
        Attr(norms, "Remark", "含量");
        norms += "/>";
      }
      for (int r = 0; r < 2; ++r) {
        norms += "<NormRateItem";
        Attr(norms, "OrdCode", I(r + 1));
        Attr(norms, "Name", r ? "利润" : "其他直接费");
        Attr(norms, "Unit", "%");
        Attr(norms, "Rate", N(2.5 + r));
        Attr(norms, "Total", N(3.75 + r));
        Attr(norms, "Formula", "A*B");
        Attr(norms, "FeeID", I(r + 1));
        norms += "/>";
      }
      norms += "</Norm>\n";
    }
    // Closes the group's own title only; the enclosing title of kind 1 stays open for the next
    // group.
    bill += " </ConstrucTitle>\n";

    // The other sections: a few rows per group.
    keys.basicVariables.push_back("JB" + g);
    basic += "<BasicInforItem OrdCode=\"" + g + "\" Name=\"基本信息" + g + "\" Content=\"内容" + g +
             "\" Variable=\"" + keys.basicVariables.back() + "\"/>\n";
    keys.otherNames.push_back("其他项目" + g);
    // Reads the name back from the key list, so the row and the key a project is filled with
    // cannot differ.
    other += "<OtherProjectsItem Name=\"" + keys.otherNames.back() + "\" Quantity=\"1\" Price=\"2.5\" Total=\"2.5\" Level=\"" +
             I(1 + group % 3) + "\"/>\n";
    sporadic += "<SporadicWorkProjectTitle Name=\"零星工作" + g + "\" Spe=\"规格\" Quantity=\"3\" Price=\"1.5\"/>\n";
    keys.summaryNames.push_back("汇总项目" + g);
    cost += "<CostItem Name=\"" + keys.summaryNames.back() + "\" OrdCode=\"" + g + "\" Total=\"" + N(group * 10.5) +
            "\" Level=\"" + I(group % 3) + "\"/>\n";
    keys.materialCodes.push_back("M" + g);
    primary += "<PrimaryMaterialsItem Code=\"" + keys.materialCodes.back() + "\" Name=\"主要材料" + g +
               "\" Spe=\"规格\" Unit=\"t\" Quantity=\"12\" Price=\"3500\" LimitedPrice=\"3600\" MaterialsBC=\"0\"/>\n";
    keys.suppliedMaterials.push_back("甲供材料" + g);
    bidMat += "<BiddingMaterialsItem Name=\"" + keys.suppliedMaterials.back() +
              "\" Code=\"J" + g + "\" Unit=\"t\" Quantity=\"2\" SupplyPrice=\"10\" Price=\"11\" SupplyConditions=\"现场交货\"/>\n";
    keys.suppliedMachines.push_back("甲供机械" + g);
    bidMac += "<BiddingMachineItem Name=\"" + keys.suppliedMachines.back() +
              "\" Code=\"K" + g + "\" Unit=\"台时\" Quantity=\"2\" Price=\"100\" LimitedPrice=\"110\"/>\n";
    concrete += "<ConcreteListItem OrdCode=\"" + g + "\" Code=\"P" + g +
                "\" ConcreteStrength=\"C25\" CementStrength=\"42.5\" Grading=\"二\" WaterCementRatio=\"0.5\" Cement=\"300\" "
                "Sand=\"0.5\" Pebble=\"0.8\" Water=\"0.17\" Price=\"250\" ConcreteBC=\"0\"/>\n";
    // Shares the code P plus group number with the concrete row above; the machinery and CMMPU
    // rows below pair up through JX in the same way.
    concreteMat += "<ConcreteMaterialItem Code=\"P" + g + "\" Unit=\"t\" LimitedPrice=\"300\" MaterialsBC=\"1\"/>\n";
    machinery += "<ConstructionMachineryListItem OrdCode=\"" + g + "\" Code=\"JX" + g +
                 "\" Name=\"挖掘机\" Spe=\"1m3\" FirstKindCost=\"100\" Labour=\"2\" Diesel=\"10\" SecondKindCost=\"50\" Total=\"150\"/>\n";
    cmmpu += "<CMMPUItem Code=\"JX" + g + "\" Unit=\"台时\" LimitedPrice=\"120\"/>\n";
    wind += "<WindPriceItem Code=\"" + g + "\" Name=\"施工用风\" Unit=\"m3\" Formulas=\"a+b\" Total=\"0.15\"/>\n";
    water += "<WaterPriceItem Code=\"" + g + "\" Name=\"施工用水\" Unit=\"m3\" Formulas=\"a+b\" Total=\"0.5\"/>\n";
    power += "<ElectrovalenceItem Code=\"" + g + "\" Name=\"施工用电\" Unit=\"kwh\" Formulas=\"a+b\" Total=\"0.8\"/>\n";
    ballast += "<BallastPriceItem Code=\"" + g + "\" Name=\"砂石料\" Unit=\"m3\" Formulas=\"a\" Price=\"50\" Ratio=\"1\" Total=\"50\"/>\n";
    ballastList += "<BallastListItem Code=\"" + g + "\" Name=\"工序\" Formulas=\"a\" Price=\"5\"/>\n";
  }
  // Closes the last title of kind 1, which the loop leaves open because a later group would
  // normally close it.
  bill += "</ConstrucTitle>\n";

  // The text is still UTF-8 here; the declared encoding becomes true only through the conversion
  // at the end, and only while the rows keep to GB2312 characters.
  std::string doc = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Project>\n";
  doc += "<AttributeTable><AttributeItem Guid=\"{0A1B2C3D-0000-4000-8000-000000000001}\" SerialNumber=\"SN\"/></AttributeTable>\n";
  doc += "<BasicInforTable>\n" + basic + "</BasicInforTable>\n";
  doc += "<ConstructionTable><ConstrucTable>\n" + bill + "</ConstrucTable></ConstructionTable>\n";
  doc += "<NormTable>\n" + norms + "</NormTable>\n";
  doc += "<OtherProjectTable>\n" + other + "</OtherProjectTable>\n";
  doc += "<SporadicWorkProjectTable>\n" + sporadic + "</SporadicWorkProjectTable>\n";
  doc += "<CostTable>\n" + cost + "</CostTable>\n";
  // ResourceTable opens here and encloses all the tables that follow, up to its closing tag just
  // before the end of Project.
  doc += "<ResourceTable>\n<PrimaryMaterialTable>\n" + primary + "</PrimaryMaterialTable>\n";
  doc += "<ResourceSumTable>\n" + sums + "</ResourceSumTable>\n";
  doc += "<BiddingMaterialTable>\n" + bidMat + "</BiddingMaterialTable>\n";
  doc += "<BiddingMachineTable>\n" + bidMac + "</BiddingMachineTable>\n";
  doc += "<ConcreteTable><ConcreteList>\n" + concrete + "</ConcreteList><ConcreteMaterial>\n" + concreteMat +
         "</ConcreteMaterial></ConcreteTable>\n";
  doc += "<ConstructionMachineryTable><ConstructionMachineryList>\n" + machinery +
         "</ConstructionMachineryList><CMMPU>\n" + cmmpu + "</CMMPU></ConstructionMachineryTable>\n";
  doc += "<EWWBBTable><WindPriceTable>\n" + wind + "</WindPriceTable><WaterPriceTable>\n" + water +
         "</WaterPriceTable><ElectrovalenceTable>\n" + power + "</ElectrovalenceTable><BallastPriceTable>\n" +
         ballast + "</BallastPriceTable><BallastListTable>\n" + ballastList + "</BallastListTable></EWWBBTable>\n";
  doc += "</ResourceTable>\n</Project>\n";
  // Only the file is converted to GBK; the returned keys stay in the encoding of the program's own
  // strings.
  WriteFileAtomic(path, ToGbk(doc));
  return keys;
}

}  // namespace morvex::bench
