// The project side of the exchange benchmark: a project (TMXDataBase) whose rows carry
// every second key of the file, behind the program's real data push.
#include "bench/exchange/bench_project.h"

#include <map>
#include <memory>

#include "data/mx_database.h"
#include "import/u_mxDataProvider.h"
#include "platform/text/number_format.h"

namespace morvex::bench {
namespace {

// One project per key set, kept for the whole run (a push does not own its project).
std::map<const ExchangeFileKeys*, std::unique_ptr<TMXDataBase>>& Projects() {
  static std::map<const ExchangeFileKeys*, std::unique_ptr<TMXDataBase>> projects;
  return projects;
}

void Fill(TDataList& list, const char* keyField, const std::vector<std::string>& keys, bool bill) {
  for (std::size_t i = 0; i < keys.size(); i += 2) {
    TDataItem* item = list.Items(list.Add());
    item->SetText(keyField, keys[i]);
    item->SetText("Name", "项目名称" + keys[i]);
    if (bill) {
      item->SetText("Type", "8");
      item->SetText("Attr", "1.土类别：三类土\n2.挖土深度：2米以内");
      item->SetText("Code", "500101001001");
      item->SetNumber("Quantity", 12.5);
      item->SetNumber("Rate", 5.25);
    }
  }
}

}  // namespace

IDataPush* NewBenchPush(const ExchangeFileKeys& keys, const std::string& folder) {
  auto& project = Projects()[&keys];
  if (!project) {
    project = std::make_unique<TMXDataBase>(folder + "project" +
                                            FormatGeneral(static_cast<double>(Projects().size())) +
                                            "/ATemp.dat");
    Fill(project->JBXX(), "Variable", keys.basicVariables, false);
    Fill(project->JZGC(), "Variable", keys.billVariables, true);
    Fill(project->QTXM(), "Name", keys.otherNames, false);
    Fill(project->GCHZ(), "Name", keys.summaryNames, false);
    Fill(project->ZYCL(), "Code", keys.materialCodes, false);
    Fill(project->JGCL(), "Name", keys.suppliedMaterials, false);
    Fill(project->JGJX(), "Name", keys.suppliedMachines, false);
    project->SaveAll();
  }
  return NewDataPush(*project);
}

}  // namespace morvex::bench
