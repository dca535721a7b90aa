// JXTB and PHB with their price data sets.
#include "reports/kinds/machine_mix_reports.h"

#include <unordered_map>

#include "data/mx_database.h"
#include "reports/kinds/kind_fields.h"

namespace morvex {
namespace {

using namespace kinds;

// Fills a main data set and a price data set for each of two reports, machine shifts and mix
// ratios. Columns that name a record field are copied by a RowFiller; the few without one are set
// by hand. Each fill function copies its own list first and then passes the matching price list to
// FillPrice, which takes the names from CJHZ. The report classes bind both data sets before
// filling them.
const FieldSpec kMachine[] = {
    Uid(), FlagLock(), Text("序号", "OrdCode"), Text("编码"), Text("机械名称", "Name"),
    Text("型号规格", "Spe"), Float("一类费用", "FirstKindCost"), Float("人工", "Labour"),
    Float("汽油", "Gasoline"), Float("柴油", "Diesel"), Float("电", "Electricity"), Float("风", "Wind"),
    Float("水", "Water"), Float("煤", "Coal"), Float("木柴", "Firewood"),
    Float("二类费用", "SecondKindCost"), Float("合计", "Total"), Float("补差", "MachineBC"),
    Text("备注", "Remark"), Float("人工费用", "LabourTotal"), Float("汽油费用", "GasolineTotal"),
    Float("柴油费用", "DieselTotal"), Float("电费用", "ElectricityTotal"), Float("风费用", "WindTotal"),
    Float("水费用", "WaterTotal"), Float("煤费用", "CoalTotal"), Float("木柴费用", "FirewoodTotal"),
};
// "名称" has no source because FillPrice looks it up by code; the same holds in kMixPrice.
const FieldSpec kMachinePrice[] = {
    Uid(), FlagLock(), Text("编码", "Code"), Text("名称"), Text("单位", "Unit"),
    Float("限价", "LimitedPrice"),
};
const FieldSpec kMix[] = {
    Uid(), FlagLock(), Text("序号", "OrdCode"), Text("编码", "Code"),
    Text("混凝土强度", "ConcreteStrength"), Text("水泥强度", "CementStrength"), Text("级配", "Grading"),
    Text("水灰比", "WaterCementRatio"), Float("水泥", "Cement"), Float("砂", "Sand"),
    Float("石", "Pebble"), Float("水", "Water"), Float("粉煤灰", "Admixture"),
    Float("外加剂", "Additive"), Float("单价", "Price"), Float("补差", "ConcreteBC"),
    Text("备注", "Remark"), Float("水泥费用", "CementTotal"), Float("砂费用", "SandTotal"),
    Float("石费用", "PebbleTotal"), Float("水费用", "WaterTotal"), Float("粉煤灰费用", "AdmixtureTotal"),
    Float("外加剂费用", "AdditiveTotal"),
};
const FieldSpec kMixPrice[] = {
    Uid(), FlagLock(), Text("编码", "Code"), Text("名称"), Text("单位", "Unit"),
    Float("限价", "LimitedPrice"), Float("补差", "MaterialsBC"),
};

// The CJHZ "Name" of the first row of each "Code" (exact, case-sensitive codes).
std::unordered_map<std::string, std::string> SummaryNames(TRCJUnitDataList& cjhz) {
  std::unordered_map<std::string, std::string> names;
  for (int i = 0; i < cjhz.Count(); ++i) {
    const TRCJUnitRecord& r = *cjhz.Items(i)->Data();
    // emplace leaves an existing key untouched, which is what keeps the first row's name when a
    // code repeats. Assigning through the index operator would keep the last one.
    names.emplace(DecodeWhole(r.Code.Gbk()), DecodeWhole(r.Name.Gbk()));
  }
  return names;
}

// Appends the price rows of `list`, "名称" looked up in CJHZ by code.
template <class List>
void FillPrice(TMXDataBase& project, List& list, const RecordLayout& layout,
               std::span<const FieldSpec> table, rpt::ReportDataSet& price) {
  // The fields must exist before the filler is built and before the index of "名称" is taken.
  DefineFields(price, table);
  const RowFiller filler(price, layout, table);
  const int name = price.fieldIndex("名称");
  const auto names = SummaryNames(project.CJHZ());
  for (int i = 0; i < list.Count(); ++i) {
    const auto& item = *list.Items(i);
    price.append();
    filler.Fill(price, item);
    // The code is decoded the same way as the map's keys; otherwise equal codes might not match.
    const auto found = names.find(DecodeWhole(item.Data()->Code.Gbk()));
    // A code that CJHZ lacks keeps its row and gets an empty name.
    price.setValue(name, rpt::Value(found == names.end() ? std::string() : found->second));
    price.post();
  }
}

}  // namespace

void FillMachineShiftReport(TMXDataBase& project, rpt::ReportDataSet& main,
                            rpt::ReportDataSet& price) {
  DefineFields(main, kMachine);
  const RowFiller filler(main, kTConstructRecordLayout, kMachine);
  // "编码" is the one column of kMachine without a source, as the code is shortened before it is
  // shown.
  const int code = main.fieldIndex("编码");
  TConstructDataList& list = project.JXTB();
  for (int i = 0; i < list.Count(); ++i) {
    const TConstructDataItem& item = *list.Items(i);
    main.append();
    filler.Fill(main, item);
    const std::string whole = DecodeWhole(item.Data()->Code.Gbk());
    // Keeps the part before the first '#': "1001#2" gives "1001". Without a '#', find returns npos
    // and substr keeps the whole code.
    main.setValue(code, rpt::Value(whole.substr(0, whole.find('#'))));
    main.post();
  }
  // Only the main data set gets blank rows; an empty price list leaves the price data set without
  // rows.
  if (list.Count() == 0) AppendBlankRows(main, 20);
  FillPrice(project, project.JXTBCL(), kTConstructCLRecordLayout, kMachinePrice, price);
}

// Works like FillMachineShiftReport, but every column of kMix has a source, so the filler sets the
// whole row and the code is shown uncut.
void FillMixRatioReport(TMXDataBase& project, rpt::ReportDataSet& main, rpt::ReportDataSet& price) {
  DefineFields(main, kMix);
  const RowFiller filler(main, kTPHBRecordLayout, kMix);
  TPHBCalDataList& list = project.PHB();
  for (int i = 0; i < list.Count(); ++i) {
    main.append();
    filler.Fill(main, *list.Items(i));
    main.post();
  }
  if (list.Count() == 0) AppendBlankRows(main, 18);
  FillPrice(project, project.PHBCL(), kTPHBCLRecordLayout, kMixPrice, price);
}

void TOthersReport::BindDataSets() {
  // The report is given the addresses of these members, and the names must match those used in the
  // templates.
  frxReport.bindDataSet("Dataset", &ClientDataSet);
  frxReport.bindDataSet("frxDatasetPrice", &ClientDataSetPrice);
}

void TConstructReport::FillData() {
  BindDataSets();
  FillMachineShiftReport(*FData, ClientDataSet, ClientDataSetPrice);
}

void TPHBReport::FillData() {
  BindDataSets();
  FillMixRatioReport(*FData, ClientDataSet, ClientDataSetPrice);
}

}  // namespace morvex
