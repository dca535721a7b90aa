// The pages an output paints: those a preparation keeps, or a report laid out again
// page by page while it is painted, so that printing and PDF export of any length hold
// one page at a time.
#pragma once

#include <string>

#include "reports/engine/display_list.h"
#include "reports/engine/layout.h"

namespace rpt {

class Report;

// A report checked and counted, whose pages are laid out one at a time while an output
// takes them. The report must stay as it is while this is used.
class StreamedPages {
 public:
  // Lays `report` out once to check it and count its pages, keeping none. Throws
  // ReportError as Report::prepare does, before any output has begun.
  explicit StreamedPages(const Report& report);

  int pageCount() const { return pageCount_; }
  const std::string& title() const;
  // Lays the report out again, handing every page to `sink` with the page count in
  // place.
  void run(PageSink& sink) const;

 private:
  const Report& report_;
  int pageCount_ = 0;
};

// What an output paints. Either kind of pages converts to it where an output is called;
// it borrows them.
class PageSource {
 public:
  PageSource(const PreparedReport& prepared) : prepared_(&prepared) {}
  PageSource(const StreamedPages& streamed) : streamed_(&streamed) {}

  // The report's title, written into PDFs.
  const std::string& title() const;
  // Hands every page to `sink`, in order.
  void run(PageSink& sink) const;

 private:
  const PreparedReport* prepared_ = nullptr;
  const StreamedPages* streamed_ = nullptr;
};

}  // namespace rpt
