// Which project table each filling operation of the data provider reads, and which
// record fields it hands over, in order (after "Handle" and "UID"): the exchange
// schema's record fields of the exchange table it fills.
#pragma once

#include <span>
#include <string_view>

#include "shared/exchange_schema.h"

namespace morvex {

struct ProviderFill {
  ExchangeTable table;
  std::string_view projectTable;        // the project's table key ("JZGC" for JZBF)
  std::span<const char* const> fields;  // record fields named like the data set fields
};

// The fill of exchange table `table`: JBXX, the four bill tables, QTXM, LXXM, GCHZ, ZYCL,
// CJHZ, JGCL, JGJX, PHB, JXTB, FDJ, SDJ, DDJ, SSL or SSLGX. Raises std::logic_error for
// a table the provider does not fill.
ProviderFill ProviderFillOf(ExchangeTable table);

}  // namespace morvex
