// Lays a report out into its prepared pages.
#pragma once

#include "reports/engine/display_list.h"

namespace rpt {

class Report;

// The most pages one preparation may give; more is an error, never a hang.
inline constexpr int kMaxPages = 100000;

// Lays `report` out: bands over its data sets, page breaks, stretching, master-detail
// links, aggregates and the page count. Throws ReportError on failure.
PreparedReport LayOut(const Report& report);

}  // namespace rpt
