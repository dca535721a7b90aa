// Which project table each filling operation of the data provider reads, and which
// record fields it hands over, in order (after "Handle" and "UID").
#pragma once

#include <span>
#include <string_view>

namespace morvex {

enum class ProviderTable {
  JBXX, JZBF, JDBF, JSBF, CSXM, QTXM, LXXM, GCHZ, ZYCL, CJHZ, JGCL, JGJX, PHB, JXTB,
  FDJ, SDJ, DDJ, SSL, SSLGX,
};

struct ProviderFill {
  ProviderTable table;
  std::string_view projectTable;     // the project's table key ("JZGC" for JZBF)
  std::span<const char* const> fields;  // record fields named like the data set fields
};

const ProviderFill& ProviderFillOf(ProviderTable table);

}  // namespace morvex
