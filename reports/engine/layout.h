// Lays a report out into its prepared pages.
#pragma once

#include <string>

#include "reports/engine/display_list.h"

namespace rpt {

class Report;

// The most pages one preparation may give; more is an error, never a hang.
inline constexpr int kMaxPages = 100000;

// Lays `report` out: bands over its data sets, page breaks, stretching, master-detail
// links, aggregates and the page count. Throws ReportError on failure.
PreparedReport LayOut(const Report& report);

// Checks `report` without laying anything out: compiles its bands against the bound
// data sets (data sets, key and master fields), its texts and its filters, as a
// preparation would first. Returns the message of the first error, or "" when there
// is none. Errors that only the data can show (a division by zero) are not found.
std::string CheckTemplate(const Report& report);

// Receives the pages of a report as they are laid out, one at a time and in order.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Takes page `index` (from 0), complete with its page numbers; its texts index
  // `fonts`. The page is let go when the call returns.
  virtual void take(const PreparedPage& page, int index, const std::vector<QFont>& fonts) = 0;
};

// Lays `report` out as LayOut does but lets each page go as soon as it is complete;
// returns the page count. Throws as LayOut does.
int CountPages(const Report& report);

// Lays `report` out as LayOut does and hands each page to `sink` as soon as it is
// complete, keeping none, so that memory holds one page whatever the page count.
// `pageCount` is what CountPages gave for the report as it is now: the texts show it
// as the total pages.
void LayOutPages(const Report& report, int pageCount, PageSink& sink);

}  // namespace rpt
