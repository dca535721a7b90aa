// Pages kept by a preparation or laid out while they are painted.
#include "reports/engine/page_source.h"

#include "reports/engine/report.h"

namespace rpt {

// Hands pages to a sink, either kept ones or ones laid out afresh on each run. StreamedPages
// counts the pages on construction, and its runs reuse that count.
StreamedPages::StreamedPages(const Report& report)
    : report_(report), pageCount_(CountPages(report)) {}

const std::string& StreamedPages::title() const { return report_.model().title; }

void StreamedPages::run(PageSink& sink) const { LayOutPages(report_, pageCount_, sink); }

const std::string& PageSource::title() const {
  return prepared_ ? prepared_->title : streamed_->title();
}

void PageSource::run(PageSink& sink) const {
  // Each constructor sets one of the two pointers, so prepared_ is valid whenever streamed_ is
  // null.
  if (streamed_ != nullptr) {
    streamed_->run(sink);
    return;
  }
  for (std::size_t i = 0; i < prepared_->pages.size(); ++i)
    sink.take(prepared_->pages[i], static_cast<int>(i), prepared_->fonts);
}

}  // namespace rpt
