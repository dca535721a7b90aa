// The project tables of the data provider's 19 filling operations. A record field and the
// data-set field that receives it bear the same name; the kind of value follows the
// record field (text, text up to NUL, float, integer, flag).
#include "import/provider_fields.h"

#include <stdexcept>

namespace morvex {
namespace {

using E = ExchangeTable;

// The project table each filled exchange table comes from; nothing for the others.
std::string_view ProjectTableOf(E table) {
  switch (table) {
    case E::JBXX: return "JBXX";
    case E::JZBF: return "JZGC";
    case E::JDBF: return "JDGC";
    case E::JSBF: return "JSGC";
    case E::CSXM: return "CSXM";
    case E::QTXM: return "QTXM";
    case E::LXXM: return "LXXM";
    case E::GCHZ: return "GCHZ";
    case E::ZYCL: return "ZYCL";
    case E::CJHZ: return "CJHZ";
    case E::JGCL: return "JGCL";
    case E::JGJX: return "JGJX";
    case E::PHB: return "PHB";
    case E::JXTB: return "JXTB";
    case E::FDJ: return "FDJ";
    case E::SDJ: return "SDJ";
    case E::DDJ: return "DDJ";
    case E::SSL: return "SSL";
    case E::SSLGX: return "SSLGX";
    default: return {};
  }
}

}  // namespace

ProviderFill ProviderFillOf(ExchangeTable table) {
  const std::string_view projectTable = ProjectTableOf(table);
  if (projectTable.empty())
    throw std::logic_error(std::string("the provider fills no exchange table ") +
                           ExchangeTableDef(table).name);
  return {table, projectTable, ProvidedRecordFields(table)};
}

}  // namespace morvex
