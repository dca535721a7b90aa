// The project side of the exchange benchmark: a data push over a project whose bill,
// summary, main-material and owner-supplied rows match about half of a file's keys.
#pragma once

#include "bench/exchange/exchange_file_generator.h"
#include "shared/data_exchange.h"

namespace morvex::bench {

// A new push (one reference, owned by the caller) over a project made from every
// second key of `keys`. The project lives as long as the push.
IDataPush* NewBenchPush(const ExchangeFileKeys& keys, const std::string& folder);

}  // namespace morvex::bench
