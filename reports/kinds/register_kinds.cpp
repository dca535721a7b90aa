// The report kinds in registration order.
#include "reports/kinds/register_kinds.h"

#include <memory>

#include "reports/kinds/basic_info_reports.h"
#include "reports/kinds/bill_item_reports.h"
#include "reports/kinds/bill_list_reports.h"
#include "reports/kinds/joined_reports.h"
#include "reports/kinds/machine_mix_reports.h"
#include "reports/kinds/materials_reports.h"
#include "reports/kinds/summary_reports.h"
#include "reports/kinds/unit_price_reports.h"
#include "reports/runtime/ut_reportfactory.h"

namespace morvex {
namespace {

// Pairs each report key with a function that builds its report object and hands the whole table to
// a factory in one pass. Make turns a class into a plain function, so that a table row can hold it
// as an ordinary pointer. The table itself is constant data: registering passes the pointers on,
// and a report object comes into being when a row's function is called. The order of the rows is
// the order the factory receives them in.
template <class T>
std::unique_ptr<TReportBase> Make() {
  return std::make_unique<T>();
}

struct Kind {
  const char* key;
  // Takes no arguments, so a class named in the table must be default-constructible and derive
  // from TReportBase.
  std::unique_ptr<TReportBase> (*make)();
  const char* description;
};

// Keys may share a class: RCJ_ZYCL and ZYCLHZ both build TZYCLReport, and the object is not told
// which key it was made for.
constexpr Kind kKinds[] = {
    {"JBXX", Make<TJBXXReport>, "工程信息数据集"},
    {"JBXXEX", Make<TJBXXEXReport>, "招标说明、投标说明"},
    {"RCJ_ZYCL", Make<TZYCLReport>, "人材机.主要材料"},
    {"RCJ_CJHZ", Make<TCJHZReport>, "人材机.人材机汇总"},
    {"RCJ_JGCL", Make<TJGCLReport>, "人材机.甲供材料"},
    {"RCJ_JGJX", Make<TJGJXReport>, "人材机.甲供机械"},
    {"GCHZ", Make<TGCHZReport>, "工程汇总"},
    {"QTXM", Make<TQTXMReport>, "其他项目"},
    {"LXXM", Make<TLXXMReport>, "零星项目"},
    {"FDJ", Make<TFDReport>, "风单价"},
    {"SDJ", Make<TSDReport>, "水单价"},
    {"DDJ", Make<TDDReport>, "电单价"},
    {"SSL", Make<TSSLReport>, "砂石料"},
    {"SSLGX", Make<TSSLGXReport>, "砂石料工序"},
    {"PHB", Make<TPHBReport>, "配合比"},
    {"JXTB", Make<TConstructReport>, "机械台班"},
    {"JZGC", Make<TJZGCReport>, "建筑工程"},
    {"JDGC", Make<TJDGCReport>, "机电工程"},
    {"JSGC", Make<TJSGCReport>, "金属工程"},
    {"CSXM", Make<TCSXMReport>, "措施项目"},
    {"ZYCLHZ", Make<TZYCLReport>, "主要材料用量汇总表"},
    {"GCLQD", Make<TGCLQDReport>, "工程量清单单价组织表"},
    {"GCLQDEX", Make<TGCLQDEXReport>, "定额.单价计算表"},
    {"ZBCLHZ", Make<TJGCLANDJGJX>, "自定义.招标人发出的甲供"},
    {"JOINPSQD", Make<TJOINPSQDItemsReport>, "自定义.参与评审的清单条目"},
    {"GCHZ_SPECIAL", Make<TGCHZ_SpecialReport>, "自定义.建筑工程中取工程汇总"},
};

}  // namespace

void RegisterReportKinds(TReportFactory& factory) {
  for (const Kind& k : kKinds) factory.RegisterReport(k.key, k.make, k.description);
}

}  // namespace morvex
