// Size accounting of the display lists and the count of live pages.
#include "reports/engine/display_list.h"

#include <set>

#include <QTextDocument>

namespace rpt {

// Keeps the count and peak of live pages and estimates the memory of a prepared report. Add raises
// the peak in a retry loop: a failed exchange reloads the current peak, and the loop ends once
// that is at least n. displayListBytes counts vector capacities, so reserved space is included.
void LivePages::Add() noexcept {
  int n = live_.fetch_add(1, std::memory_order_relaxed) + 1;
  int seen = peak_.load(std::memory_order_relaxed);
  while (n > seen && !peak_.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
  }
}

std::size_t PreparedReport::displayListBytes() const {
  std::size_t bytes = sizeof(*this) + title.capacity() + fonts.capacity() * sizeof(QFont) +
                      pages.capacity() * sizeof(PreparedPage);
  std::set<qint64> images;
  std::set<const QTextDocument*> docs;
  for (const PreparedPage& p : pages) {
    bytes += p.items.capacity() * sizeof(DLItem);
    for (const DLItem& item : p.items) {
      if (const auto* t = std::get_if<DLText>(&item)) {
        bytes += static_cast<std::size_t>(t->text.capacity()) * sizeof(QChar) + 24;  // text and its header
      } else if (const auto* i = std::get_if<DLImage>(&item)) {
        // Copies of a QImage share a cache key, so a picture repeated on many pages adds its bytes
        // once.
        if (images.insert(i->image.cacheKey()).second) bytes += static_cast<std::size_t>(i->image.sizeInBytes());
      } else if (const auto* r = std::get_if<DLRichText>(&item)) {
        // Slices of one document share its pointer and count once, by object size without its
        // contents.
        docs.insert(r->document.get());
      }
    }
  }
  return bytes + docs.size() * sizeof(QTextDocument);
}

}  // namespace rpt
