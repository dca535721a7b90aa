// The calculation modules of the bill sections and of the three summary tables.
#include "checks/calc_modules.h"

#include "checks/check_text.h"
#include "checks/number_text.h"
#include "checks/u_ExpressionParser.h"
#include "data/uMXData.h"

namespace morvex {
namespace {

// Reads amounts from the bill and summary tables and publishes them through CalculatorManager as
// variables named group, dot, field. The four bill sections share one Calculate, driven by their
// entry in this table, while each summary table has its own. Where a field exists both plain and
// with a trailing "~", the plain one carries a stored amount and the other a sum added up from
// rows, so the two can be compared. The fee bases of QTXM are expressions over the JAHJ and SBHJ
// variables of the bill sections.
const TBillSection kBillSections[] = {
    {"JZBF", [](TMXDataBase& d) -> TFBFXDataList& { return d.JZGC(); }, "建筑工程模块计算"},
    {"JDBF", [](TMXDataBase& d) -> TFBFXDataList& { return d.JDGC(); }, "机电工程模块计算"},
    {"JSBF", [](TMXDataBase& d) -> TFBFXDataList& { return d.JSGC(); }, "金属结构工程模块计算"},
    {"LSBF", [](TMXDataBase& d) -> TFBFXDataList& { return d.CSXM(); }, "措施项目工程模块计算"},
};

// Publishes one variable of `group` through CalculatorManager.
void Publish(std::string_view group, std::string_view field, double value, TDataItem* row,
             const Guid& uid) {
  // Group "JZBF" and field "JAHJ" give the name "JZBF.JAHJ". CalculatorManager is used without a
  // null test, so it must be set before a module calculates.
  CalculatorManager->AddVariable(std::string(group), std::string(group) + "." + std::string(field),
                                 NumberText(value), row, uid);
}

// True when a length-prefixed code field holds exactly `code` (codes are ASCII, so the
// GBK bytes compare directly).
template <class Field>
bool CodeIs(const Field& field, std::string_view code) {
  // The match is exact, with no trimming or case folding; the insurance rows in TQTXM depend on a
  // longer code not matching its prefix.
  return field.Gbk() == code;
}

// The value of a fee row's base text.
double BaseValue(const TOOUnitRecord& rec) {
  TExpressionParser parser;
  // A new parser for each row keeps one row's result out of the next.
  parser.EvaluateExpression(TQTXM::RewriteBaseExpression(rec.Quantity.Get()));
  return parser.GetValue();
}

// The rate of a fee row: Price, in hundredths when the unit is "%".
double RateOf(const TOOUnitRecord& rec) {
  // A Price of 5 gives a rate of 0.05 with unit "%" and 5 with another unit.
  return TrimControl(rec.Unit.Get()) == "%" ? rec.Price / 100 : rec.Price;
}

}  // namespace

// These constructors pick their section by position, so reordering kBillSections would hand a
// class the list and group of another one.
TFBFXJZGC::TFBFXJZGC() : TFBFXCalculator(kBillSections[0]) {}
TFBFXJDGC::TFBFXJDGC() : TFBFXCalculator(kBillSections[1]) {}
TFBFXJSGC::TFBFXJSGC() : TFBFXCalculator(kBillSections[2]) {}
TFBFXLSGC::TFBFXLSGC() : TFBFXCalculator(kBillSections[3]) {}

// Row 0 supplies the stored totals, and the later rows of Type "2" supply the sums. With 300 in
// row 0 and Type "2" rows of 100 and 200, JAHJ and JAHJ~ both come out as 300. Without a database
// or rows, the four variables are still published, as 0 with a null row.
bool TFBFXCalculator::Calculate() {
  double total = 0, equipment = 0, totalSum = 0, equipmentSum = 0;
  TDataItem* first = nullptr;
  Guid uid{};
  if (DataBase() != nullptr) {
    const TFBFXDataList& list = section_.list(*DataBase());
    const int count = list.Count();
    const std::string text(section_.progressText);
    for (int i = 0; i < count; ++i) {
      Report(i, count, text);
      TFBFXDataItem* item = list.Items(i);
      const TFBFXRecord& rec = *item->Data();
      // Row 0 never enters the sums, whatever its Type, since the Type test sits in the else
      // branch.
      if (i == 0) {
        uid = rec.UID;
        total = rec.Total;
        equipment = rec.EquipmentTotal;
        first = item;
      } else if (CodeIs(rec.Type, "2")) {
        totalSum += rec.Total;
        equipmentSum += rec.EquipmentTotal;
      }
    }
  }
  Publish(section_.group, "JAHJ", total, first, uid);
  Publish(section_.group, "SBHJ", equipment, first, uid);
  Publish(section_.group, "JAHJ~", totalSum, first, uid);
  Publish(section_.group, "SBHJ~", equipmentSum, first, uid);
  return true;
}

// Publishes a variable only for a code that occurs in the table, unlike the other modules, which
// publish zeros. The "Expression22" check reads LSBFHJ and JZBFHJ from here and reports nothing
// when either cannot be found.
bool TGCHZ::Calculate() {
  static constexpr struct {
    std::string_view code, field;
  } kCodes[] = {{"YSST_GCHZ_HJ", "GCZZJ"}, {"YSST_JZBF_HJ", "JZBFHJ"}, {"YSST_SBGZ_HJ", "SBGZHJ"},
                {"YSST_JDBF_HJ", "JDBFHJ"}, {"YSST_JSBF_HJ", "JSBFHJ"}, {"YSST_LSBF_HJ", "LSBFHJ"},
                {"YSST_QTXM_HJ", "QTXMHJ"}, {"YSST_JRG_HJ", "JRGHJ"}};
  if (DataBase() == nullptr) return true;
  const TOOUnitDataList& list = DataBase()->GCHZ();
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    Report(i, count, "工程汇总模块计算");
    TOOUnitDataItem* item = list.Items(i);
    const TOOUnitRecord& rec = *item->Data();
    for (const auto& c : kCodes) {
      if (!CodeIs(rec.Variable, c.code)) continue;
      Publish("GCHZ", c.field, rec.Total, item, rec.UID);
      break;
    }
  }
  return true;
}

// Brings a fee base to bracketed variable names: "[jzbf.hj]*0.02" becomes "([JZBF.JAHJ] +
// [JZBF.SBHJ])*0.02". Old brackets go first, so bracketed and plain input end up alike and no name
// is bracketed twice.
std::string TQTXM::RewriteBaseExpression(std::string_view base) {
  static constexpr std::string_view kGroups[] = {"JZBF", "JDBF", "JSBF", "LSBF"};
  std::string text = UpperCaseAscii(base);
  text = ReplaceAll(text, "[", "");
  text = ReplaceAll(text, "]", "");
  for (std::string_view g : kGroups) {
    const std::string G(g);
    text = ReplaceAll(text, G + ".HJ", "(" + G + ".JAHJ + " + G + ".SBHJ)");
  }
  // AZHJ is another spelling of JAHJ and must be replaced before the next loop adds the brackets.
  for (std::string_view g : kGroups) text = ReplaceAll(text, std::string(g) + ".AZHJ", std::string(g) + ".JAHJ");
  for (std::string_view g : kGroups)
    text = ReplaceAll(text, std::string(g) + ".JAHJ", "[" + std::string(g) + ".JAHJ]");
  for (std::string_view g : kGroups)
    text = ReplaceAll(text, std::string(g) + ".SBHJ", "[" + std::string(g) + ".SBHJ]");
  return text;
}

bool TQTXM::Calculate() {
  // A fee row's values and row.
  struct Fee {
    double total = 0, rate = 0, base = 0;
    TDataItem* row = nullptr;
    Guid uid{};
    // Overwrites every field, so the last row with the code wins.
    void Take(TOOUnitDataItem* item) {
      const TOOUnitRecord& rec = *item->Data();
      total = rec.Total;
      rate = RateOf(rec);
      base = BaseValue(rec);
      row = item;
      uid = rec.UID;
    }
  } safety, insurance;
  double stored = 0, sum = 0, insuranceSum = 0;
  TDataItem* totalRow = nullptr;
  Guid totalUid{};
  if (DataBase() != nullptr) {
    const TOOUnitDataList& list = DataBase()->QTXM();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
      Report(i, count, "其他项目模块计算");
      TOOUnitDataItem* item = list.Items(i);
      const TOOUnitRecord& rec = *item->Data();
      if (CodeIs(rec.Variable, "YSST_QTXM_HH")) {
        stored = rec.Total;
        totalRow = item;
        totalUid = rec.UID;
        // Skipping the rest keeps the stored total out of the sum it is compared with.
        continue;
      }
      sum += rec.Total;
      if (CodeIs(rec.Variable, "YSST_QTXM_AQSGF")) {
        safety.Take(item);
      } else if (CodeIs(rec.Variable, "YSST_QTXM_BXF")) {
        insurance.Take(item);
      } else if (rec.Variable.Gbk().find("YSST_QTXM_BXF") != std::string_view::npos) {
        // Codes that merely contain the insurance code, such as "YSST_QTXM_BXF1", are summed here.
        // The exact match has to be tested earlier, because this search would find it too.
        insuranceSum += rec.Total;
      }
    }
  }
  Publish("QTXM", "HJ", stored, totalRow, totalUid);
  Publish("QTXM", "HJ~", sum, totalRow, totalUid);
  Publish("QTXM", "AQSGFHJ", safety.total, safety.row, safety.uid);
  Publish("QTXM", "AQSGFDJ", safety.rate, safety.row, safety.uid);
  Publish("QTXM", "AQSGFSL", safety.base, safety.row, safety.uid);
  Publish("QTXM", "BXFHJ", insurance.total, insurance.row, insurance.uid);
  Publish("QTXM", "BXFHJ~", insuranceSum, insurance.row, insurance.uid);
  Publish("QTXM", "BXFDJ", insurance.rate, insurance.row, insurance.uid);
  Publish("QTXM", "BXFSL", insurance.base, insurance.row, insurance.uid);
  return true;
}

// Rows belong to the section whose heading code came last. For RG 100, two rows of 60 and 40, then
// CL 30 and a row of 30, RG and RG~ are 100 and CL and CL~ are 30. Rows ahead of the first heading
// count in no section.
bool TLXGZ::Calculate() {
  // The stored total and row of one code, and the sum of its section.
  struct Part {
    double stored = 0, sum = 0;
    TDataItem* row = nullptr;
    Guid uid{};
    bool on = false;
    void Take(TOOUnitDataItem* item) {
      stored = item->Data()->Total;
      row = item;
      uid = item->Data()->UID;
    }
  } total, labour, material, machine;
  struct Section {
    std::string_view code;
    Part& part;
  } sections[] = {{"YSST_LXGZ_RG", labour}, {"YSST_LXGZ_CL", material}, {"YSST_LXGZ_JX", machine}};
  if (DataBase() != nullptr) {
    const TOOUnitDataList& list = DataBase()->LXXM();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
      Report(i, count, "零星工程模块计算");
      TOOUnitDataItem* item = list.Items(i);
      const TOOUnitRecord& rec = *item->Data();
      if (CodeIs(rec.Variable, "YSST_LXGZ_HJ")) {
        total.Take(item);
        // The total row is left out of the sums but does not end the current section.
        continue;
      }
      for (const Section& s : sections) {
        if (!CodeIs(rec.Variable, s.code)) continue;
        s.part.Take(item);
        // Comparing addresses switches the found part on and the other two off, so at most one
        // section collects a row.
        for (const Section& other : sections) other.part.on = &other.part == &s.part;
      }
      // In the order CL, RG, JX, as the sums were always added.
      for (const Section* s : {&sections[1], &sections[0], &sections[2]})
        if (s->part.on && !CodeIs(rec.Variable, s->code)) s->part.sum += rec.Total;
    }
  }
  Publish("LXGZ", "HJ", total.stored, total.row, total.uid);
  Publish("LXGZ", "RG", labour.stored, labour.row, labour.uid);
  Publish("LXGZ", "RG~", labour.sum, labour.row, labour.uid);
  Publish("LXGZ", "CL", material.stored, material.row, material.uid);
  Publish("LXGZ", "CL~", material.sum, material.row, material.uid);
  Publish("LXGZ", "JX", machine.stored, machine.row, machine.uid);
  Publish("LXGZ", "JX~", machine.sum, machine.row, machine.uid);
  return true;
}

// Each key equals the group its module publishes under.
void RegisterCalculators(ICalculatorManager& manager) {
  manager.RegisterCalculator("JZBF", &MakeCalculator<TFBFXJZGC>);
  manager.RegisterCalculator("JDBF", &MakeCalculator<TFBFXJDGC>);
  manager.RegisterCalculator("JSBF", &MakeCalculator<TFBFXJSGC>);
  manager.RegisterCalculator("LSBF", &MakeCalculator<TFBFXLSGC>);
  manager.RegisterCalculator("GCHZ", &MakeCalculator<TGCHZ>);
  manager.RegisterCalculator("QTXM", &MakeCalculator<TQTXM>);
  manager.RegisterCalculator("LXGZ", &MakeCalculator<TLXGZ>);
}

}  // namespace morvex
