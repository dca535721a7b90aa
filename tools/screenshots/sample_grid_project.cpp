// The project the screenshots show.
#include "tools/screenshots/sample_grid_project.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/record_fields.h"
#include "data/uMXData.h"
#include "platform/text/number_format.h"
#include "tests/support/project_builder.h"
#include "tests/support/sample_project.h"

namespace morvex::screenshots {
namespace {

using testsupport::AddContent;
using testsupport::AddSampleCharges;
using testsupport::AddSampleMaterial;
using testsupport::AddSampleQuota;
using testsupport::AddSampleRow;

// One field of a sample record, by its name in the record layout, and its value as
// text: numbers in the program's own form, flags "1" or "0".
struct FieldValue {
  // Both members are views and own no text. The string literals used in the tables below live for
  // the whole program, so nothing dangles.
  std::string_view field;
  std::string_view value;
};
using SampleRecord = std::initializer_list<FieldValue>;

// Looks the field up by name in the item's own layout and lets the kind found there decide how the
// text is stored, so the same table syntax serves each record type.
void SetField(TDataItem& item, const FieldValue& v) {
  const FieldDesc& f = FieldByName(item.Layout(), v.field);
  switch (f.kind) {
    case FieldKind::Float:
    case FieldKind::Int32: {
      double number = 0;
      // Both number kinds are parsed as a double, so "12.5" arrives as 12.5. Text that does not
      // parse throws, which stops a mistyped sample value from ending up in a picture as some
      // other number.
      if (!TryStrToFloat(v.value, number))
        throw std::invalid_argument("sample value is no number: " + std::string(v.value));
      SetFieldNumber(f, item.Buffer(), number);
      break;
    }
    // Just the exact text "1" sets the flag; other text, such as "是", clears it.
    case FieldKind::Flag: SetFieldFlag(f, item.Buffer(), v.value == "1"); break;
    default: SetFieldText(f, item.Buffer(), v.value);
  }
}

// Appends one record per row, after those already in the list. Fields a row leaves out keep what
// the new record came with, and ZeroEmptyNumbers later turns the empty numbers among them into 0.
void AddRows(TDataList& list, std::initializer_list<SampleRecord> rows) {
  for (const SampleRecord& row : rows) {
    TDataItem& item = *list.Items(list.Add());
    for (const FieldValue& v : row) SetField(item, v);
  }
}

void AddContents(TFBFXDataItem& bill, std::initializer_list<SampleRecord> rows) {
  AddRows(bill.DEHL(), rows);
}

// A number field still holding the empty number of a new record becomes 0, FlagLock
// excepted, so that the grids show values rather than -2147483648.
void ZeroEmptyNumbers(TDataList& list) {
  // The empty number is the smallest 32-bit integer, which a double holds exactly, so comparing
  // with == is reliable. Text and flag fields are passed over, and a second run changes nothing.
  for (int i = 0; i < list.Count(); ++i) {
    TDataItem& item = *list.Items(i);
    for (const FieldDesc& f : item.Layout().fields) {
      if (f.name == "FlagLock") continue;
      if ((f.kind == FieldKind::Float || f.kind == FieldKind::Int32) &&
          GetFieldNumber(f, item.Buffer()) == std::numeric_limits<std::int32_t>::min())
        SetFieldNumber(f, item.Buffer(), 0);
    }
  }
}

// Each row gives its FlagLock explicitly, because ZeroEmptyNumbers skips that field and would
// leave an unset one as it was.
void AddBasicInformation(TMXDataBase& db) {
  AddRows(db.JBXX(), {
      {{"OrdCode", "1"}, {"Name", "工程名称"}, {"Content", "某水库除险加固工程"},
       {"Variable", "JBXX_GCSX_GCMC"}, {"Btx", "是"}, {"FlagLock", "1"}},
      {{"OrdCode", "2"}, {"Name", "建设单位"}, {"Content", "某市水利局"},
       {"Variable", "JBXX_GCSX_JSDW"}, {"Btx", "是"}, {"FlagLock", "1"}},
      {{"OrdCode", "3"}, {"Name", "投标人名称"}, {"Content", "某水利水电工程有限公司"},
       {"Variable", "JBXX_TBR_MC"}, {"Btx", "是"}, {"FlagLock", "2"}},
      {{"OrdCode", "4"}, {"Name", "投标总价"}, {"Unit", "元"}, {"Content", "379950"},
       {"Remark", "大写见投标函"}, {"Variable", "YSST_GCHZ_HJ"}, {"Btx", "否"}, {"FlagLock", "2"}},
  });
}

// Relies on rows that are already there: JZGC needs at least five and JDGC at least four, since
// kDetailRows points at indexes 4 and 3. That is why the clean sample has to be built first.
void AddBillDetails(TMXDataBase& db) {
  // Quota contents of the building-works and electromechanical quota rows.
  AddContents(*db.JZGC().Items(kDetailRows[0]), {
      {{"OrdCode", "1"}, {"Code", "R001"}, {"Name", "人工"}, {"Unit", "工日"},
       {"Quantity", "12.5"}, {"Price", "85.6"}, {"LimitedPrice", "90"}, {"ResourceType", "人工"}},
      {{"OrdCode", "2"}, {"Code", "J001"}, {"Name", "单斗挖掘机"}, {"Spe", "液压 1m3"},
       {"Unit", "台时"}, {"Quantity", "0.92"}, {"Price", "210.35"}, {"LimitedPrice", "220"},
       {"ResourceType", "机械"}},
      {{"OrdCode", "3"}, {"Code", "J002"}, {"Name", "自卸汽车"}, {"Spe", "8t"}, {"Unit", "台时"},
       {"Quantity", "3.1"}, {"Price", "120.8"}, {"LimitedPrice", "125"}, {"Remark", "运距1km"},
       {"ResourceType", "机械"}},
  });
  AddContents(*db.JDGC().Items(kDetailRows[1]), {
      {{"OrdCode", "1"}, {"Code", "R001"}, {"Name", "人工"}, {"Unit", "工日"},
       {"Quantity", "8"}, {"Price", "85.6"}, {"LimitedPrice", "90"}, {"ResourceType", "人工"}},
      {{"OrdCode", "2"}, {"Code", "C101"}, {"Name", "钢板"}, {"Spe", "Q235 δ10"}, {"Unit", "kg"},
       {"Quantity", "15.2"}, {"Price", "4.8"}, {"LimitedPrice", "5"}, {"ResourceType", "材料"}},
  });

  // A metal-structure bill with one quota row.
  TFBFXDataList& js = db.JSGC();
  // With JSGC empty on entry, these three rows take the indexes 0 to 2 and the quota after them
  // lands on 3, which is kDetailRows[2]. Adding or removing a row here means changing that
  // constant as well.
  AddSampleRow(js, {"1", "", "金属结构设备及安装工程", "", "", 0, 0, 0, 2500, 0, 10000});
  AddSampleRow(js, {"2", "", "闸门安装", "", "", 0, 0, 0, 2500, 0, 10000});
  AddSampleRow(js, {"8", "500401001001", "平板闸门安装", "t", "1", 0, 1, 2500, 2500, 10000, 10000});
  TFBFXDataItem& gate = AddSampleQuota(js, "40001", "平板闸门安装", "t", 2500, 2, 10000);
  AddContents(gate, {
      {{"OrdCode", "1"}, {"Code", "R001"}, {"Name", "人工"}, {"Unit", "工日"},
       {"Quantity", "10"}, {"Price", "85.6"}, {"LimitedPrice", "90"}, {"ResourceType", "人工"}},
      {{"OrdCode", "2"}, {"Code", "J010"}, {"Name", "门式起重机"}, {"Spe", "10t"},
       {"Unit", "台时"}, {"Quantity", "1.5"}, {"Price", "180"}, {"LimitedPrice", "185"},
       {"ResourceType", "机械"}},
  });

  // A measures quota under the diversion works.
  TFBFXDataList& cs = db.CSXM();
  // Index 3 is kDetailRows[3]. Inserting there, rather than appending, puts the quota on the row
  // the detail grids are meant to show and moves the rows from 3 on down by one, so CSXM must
  // already hold at least three.
  TFBFXDataItem& diversion = *cs.Items(cs.Insert(3));
  diversion.Data()->Type.Set("10");
  diversion.Data()->Code.Set("30101");
  diversion.Data()->Name.Set("围堰填筑");
  diversion.Data()->Unit.Set("m3");
  diversion.Data()->Ratio = 1;
  diversion.Data()->Quantity = 1;
  // With a quantity of 1 the rate and the total are the same amount, so one value serves both.
  diversion.Data()->Rate = diversion.Data()->Total = 12000;
  AddSampleCharges(diversion, {{"措施费", 10, "12000"}, {"管理费", 5, "12000"}});
  AddContent(diversion, "C201", "土工膜", 800);
}

// Adds to the summary list and fills the owner-supplied tables, then finishes the rows of ZYCL and
// CJHZ together. The ZYCL rows are not made here but must already exist.
void AddResources(TMXDataBase& db) {
  TRCJUnitDataList& cjhz = db.CJHZ();
  AddSampleMaterial(cjhz, "R001", "人工", "工日", 1250, 85.6, 90);
  AddSampleMaterial(cjhz, "C001", "水泥", "t", 100, 450, 400);
  AddSampleMaterial(cjhz, "J001", "单斗挖掘机", "台时", 92, 210.35, 220);
  AddRows(db.JGCL(), {
      {{"OrdCode", "1"}, {"Code", "JG001"}, {"Name", "钢闸门"}, {"Spe", "平板 6×5m"},
       {"Unit", "t"}, {"Quantity", "12"}, {"SupplyPrice", "9800"}, {"YSPrice", "10000"},
       {"SupplyCondition", "工地仓库交货"}, {"TC", "是"}},
      {{"OrdCode", "2"}, {"Code", "JG002"}, {"Name", "启闭机"}, {"Spe", "QPQ-2×250kN"},
       {"Unit", "台"}, {"Quantity", "2"}, {"SupplyPrice", "56000"}, {"YSPrice", "58000"},
       {"SupplyCondition", "车上交货"}},
  });
  AddRows(db.JGJX(), {
      {{"OrdCode", "1"}, {"Code", "JX001"}, {"Name", "履带起重机"}, {"Spe", "50t"},
       {"Unit", "台班"}, {"Quantity", "6"}, {"Price", "2600"}, {"LimitedPrice", "2800"}},
  });
  // Runs after the additions above so that it covers those rows too. It numbers each list from 1
  // on its own and overwrites any OrdCode set before.
  for (TRCJUnitDataList* list : {&db.ZYCL(), &cjhz})
    for (int i = 0; i < list->Count(); ++i) {
      TRCJUnitRecord& r = *list->Items(i)->Data();
      r.OrdCode.Set(std::to_string(i + 1));
      // The difference is rounded to two decimals and may be negative: a price of 450 against a
      // limit of 400 gives 50, and 85.6 against 90 gives -4.4. The test for a positive limit
      // yields 0 for a limit of zero and also for one still holding the empty number, which is
      // negative and is not zeroed until later.
      r.MaterialsBC = r.LimitedPrice > 0 ? std::round((r.Price - r.LimitedPrice) * 100) / 100 : 0;
      // The type follows the position in the list, not the code or name: the first row gets one
      // value and the rest the other.
      r.ResourceType.Set(i == 0 ? "材料" : "其他");
    }
  // Needs at least two rows in ZYCL. The flags are spread over two rows, so the pictures show a
  // row with ZBCL set and another with PS and PSCL set.
  db.ZYCL().Items(0)->Data()->ZBCL.Set(true);
  db.ZYCL().Items(1)->Data()->PS.Set(true);
  db.ZYCL().Items(1)->Data()->PSCL.Set(true);
}

void AddUnitPrices(TMXDataBase& db) {
  // The amounts are literals that nothing here recomputes. In PB001 the part totals add up to the
  // price, 130.05 + 44.1 + 72.9 + 0.6 + 0 + 64.81 = 312.46, so a change to one part needs a change
  // to the price.
  AddRows(db.PHB(), {
      {{"OrdCode", "1"}, {"Code", "PB001"}, {"ConcreteStrength", "C25"},
       {"CementStrength", "42.5"}, {"Grading", "二"}, {"WaterCementRatio", "0.5"},
       {"Cement", "289"}, {"Sand", "0.49"}, {"Pebble", "0.81"}, {"Water", "0.15"},
       {"Admixture", "0"}, {"Additive", "0.58"}, {"Price", "312.46"}, {"ConcreteBC", "18.2"},
       {"CementTotal", "130.05"}, {"SandTotal", "44.1"}, {"PebbleTotal", "72.9"},
       {"WaterTotal", "0.6"}, {"AdmixtureTotal", "0"}, {"AdditiveTotal", "64.81"}},
      {{"OrdCode", "2"}, {"Code", "PB002"}, {"ConcreteStrength", "M10"},
       {"CementStrength", "32.5"}, {"Grading", ""}, {"WaterCementRatio", "0.8"},
       {"Cement", "262"}, {"Sand", "1.11"}, {"Pebble", "0"}, {"Water", "0.16"},
       {"Price", "215.3"}, {"CementTotal", "104.8"}, {"SandTotal", "99.9"},
       {"WaterTotal", "0.64"}, {"Remark", "砌筑砂浆"}},
  });
  // The two cost kinds add up to the total: 63.54 + 146.81 = 210.35 for J001 and 30.16 + 90.64 =
  // 120.8 for J002. These totals are also the prices of the same machines in the quota contents
  // above, so keep them in step.
  AddRows(db.JXTB(), {
      {{"OrdCode", "1"}, {"Code", "J001"}, {"Name", "单斗挖掘机"}, {"Spe", "液压 1m3"},
       {"FirstKindCost", "63.54"}, {"Labour", "2.7"}, {"Diesel", "14.9"},
       {"SecondKindCost", "146.81"}, {"Total", "210.35"}, {"MachineBC", "12.4"},
       {"LabourTotal", "231.12"}, {"DieselTotal", "115.62"}},
      {{"OrdCode", "2"}, {"Code", "J002"}, {"Name", "自卸汽车"}, {"Spe", "8t"},
       {"FirstKindCost", "30.16"}, {"Labour", "1.3"}, {"Gasoline", "10.2"},
       {"SecondKindCost", "90.64"}, {"Total", "120.8"}, {"LabourTotal", "111.28"},
       {"GasolineTotal", "79.36"}},
  });
  // "Fomulas" has to be spelled as in the record layout, because SetField finds the field by this
  // name.
  AddRows(db.FDJ(), {
      {{"Code", "1"}, {"Name", "施工用风"}, {"Unit", "m3"}, {"Fomulas", "台时总费用/台时产量"},
       {"Total", "0.18"}, {"Remark", "空压机供风"}},
  });
  AddRows(db.SDJ(), {
      {{"Code", "1"}, {"Name", "施工用水"}, {"Unit", "m3"}, {"Fomulas", "台时总费用/台时产量"},
       {"Total", "0.85"}},
  });
  AddRows(db.DDJ(), {
      {{"Code", "1"}, {"Name", "施工用电"}, {"Unit", "kW·h"}, {"Fomulas", "电网供电价格×(1+损耗)"},
       {"Total", "0.92"}},
  });
  // Total is Price times Ratio rounded to two decimals, worked out by hand: 42.5 × 1.05 = 44.625
  // gives 44.63, and 55.2 × 1.02 = 56.304 gives 56.3.
  AddRows(db.SSL(), {
      {{"Code", "1"}, {"Name", "砂"}, {"Unit", "m3"}, {"Fomulas", "开采+运输"}, {"Price", "42.5"},
       {"Ratio", "1.05"}, {"Total", "44.63"}},
      {{"Code", "2"}, {"Name", "碎石"}, {"Unit", "m3"}, {"Fomulas", "开采+破碎+运输"},
       {"Price", "55.2"}, {"Ratio", "1.02"}, {"Total", "56.3"}, {"Remark", "粒径5~40mm"}},
  });
  AddRows(db.SSLGX(), {
      {{"Code", "1"}, {"Name", "覆盖层清除"}, {"Fomulas", "人工+机械"}, {"Price", "3.2"}},
      {{"Code", "2"}, {"Name", "毛料开采运输"}, {"Fomulas", "挖装+运输"}, {"Price", "18.6"}},
  });
}

}  // namespace

// The order counts: the clean sample supplies the rows that the next steps index into, and the
// zeroing comes last so that it reaches the records all of them added.
void BuildScreenshotProject(TMXDataBase& db) {
  testsupport::BuildCleanSample(db);
  AddBasicInformation(db);
  AddBillDetails(db);
  AddResources(db);
  AddUnitPrices(db);
  for (const TTableInfo& table : TMXDataBase::TableOrder()) {
    // The result is dereferenced unchecked, so each key in the table order must have a list in
    // `db`.
    TDataList& list = *db.ListByKey(table.key);
    ZeroEmptyNumbers(list);
    // Comparing addresses picks out the four bill lists, which is what makes the downcast below
    // valid.
    if (&list == &db.JZGC() || &list == &db.JDGC() || &list == &db.JSGC() || &list == &db.CSXM()) {
      auto& bills = static_cast<TFBFXDataList&>(list);
      for (int i = 0; i < bills.Count(); ++i) {
        // The charges and contents are lists held by each bill row, so zeroing the bill list
        // itself does not touch them.
        ZeroEmptyNumbers(bills.Items(i)->DEQF());
        ZeroEmptyNumbers(bills.Items(i)->DEHL());
      }
    }
  }
}

}  // namespace morvex::screenshots
